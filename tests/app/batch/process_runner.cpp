/*
 * Runs a program as a child process and hands back its exit status and everything it wrote. The
 * child sends its two output streams to temporary files, sets its folder and locale, and then
 * replaces itself with the program. The parent waits for it to end, reads both files and deletes
 * them. A separate check asks the C library whether a locale can be loaded, so that callers can
 * skip what depends on it.
 */
#include "process_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <locale.h>
#include <clocale>
#include <fstream>
#include <iterator>

namespace modal::testing {
namespace {

std::string readWhole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

ProcessOutcome RunProcess(const std::filesystem::path& program,
                          const std::vector<std::string>& arguments, const std::string& locale,
                          const std::filesystem::path& workingDirectory) {
    // Output goes to files rather than pipes so that a chatty child can never block.
    const auto stem = std::filesystem::temp_directory_path() /
                      ("modal-batch-" + std::to_string(getpid()) + "-" +
                       std::to_string(reinterpret_cast<std::uintptr_t>(&arguments)));
    const auto outPath = stem.string() + ".out";
    const auto errPath = stem.string() + ".err";

    const pid_t child = fork();
    if (child == 0) {
        const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(outFd, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        // These steps run in the child, so the caller's folder and environment stay as they are. A
        // relative program path is resolved after this change of folder.
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
        setenv("LC_ALL", locale.c_str(), 1);
        unsetenv("LANG");
        unsetenv("LC_NUMERIC");
        std::vector<char*> argv;
        std::string programText = program.string();
        argv.push_back(programText.data());
        // execv takes pointers to writable characters, so the copies must own the text and live
        // until the call.
        std::vector<std::string> copies = arguments;
        for (auto& argument : copies) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(programText.c_str(), argv.data());
        // Reached only when execv fails; the caller sees it as exit status 127.
        _exit(127);
    }
    ProcessOutcome outcome;
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status and gives -1.
    outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = readWhole(outPath);
    outcome.err = readWhole(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return outcome;
}

bool LocaleAvailable(const std::string& name) {
    locale_t locale = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return false;
    freelocale(locale);
    return true;
}

}  // namespace modal::testing
