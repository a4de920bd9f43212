// SPDX-License-Identifier: GPL-3.0-or-later
#include "location/parameter_file_location.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "location/example_parameter_text.h"
#include "params/load_parameters.h"
#include "params/localized_parameter_text.h"
#include "posix/executable_path.h"
#include "posix/file_descriptor.h"
#include "posix/temporary_file.h"
#include "posix/write_all.h"

namespace modal {
namespace {

namespace fs = std::filesystem;

// Picks the parameter file a command reads, finds an example to name or copy, and creates a
// missing parameter file. Creation writes the whole text to a temporary file in the target's
// folder, closes it and only then links it to the final name, with an exclusive create as the
// fallback. Something already at the target counts as success and is left as it is.
const fs::path kFolderName = "modal-synthesis";
const fs::path kFileName = "modal-synthesis.txt";

std::string variable(const char* name) {
    // getenv gives null for an unset variable, which a std::string must not be built from;
    // afterwards unset and empty look the same.
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::runtime_error creationError(const fs::path& target, const std::string& reason) {
    return std::runtime_error("Не удалось создать файл параметров " + target.string() + ": " +
                              reason);
}

// Where hard links are not available (some FUSE and FAT file systems), an exclusive create
// still never replaces a file; only a reader in the same instant could see it half written.
void createExclusively(const fs::path& target, const std::string& text) {
    FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd) {
        // Another process made the file first: its contents stay and the call succeeds.
        if (errno == EEXIST) return;
        throw creationError(target, std::strerror(errno));
    }
    int error = WriteAll(fd.get(), text, nullptr);
    // Closing can report a late write error, but it must not hide an earlier one from WriteAll.
    if (const int closeError = fd.close(); error == 0) error = closeError;
    // A partial file left here would count as existing on the next call and never be completed.
    if (error != 0) {
        ::unlink(target.c_str());
        throw creationError(target, std::strerror(error));
    }
}

}  // namespace

LocationEnvironment ProcessEnvironment() {
    return {variable("HOME"), variable("XDG_CONFIG_HOME")};
}

fs::path UserParameterFile(const LocationEnvironment& environment) {
    const fs::path xdg = environment.xdgConfigHome;
    // An empty path is not absolute, so an unset variable falls through just as a relative one
    // does.
    if (xdg.is_absolute()) return xdg / kFolderName / kFileName;
    const fs::path home = environment.home;
    if (home.is_absolute()) return home / ".config" / kFolderName / kFileName;
    return {};
}

fs::path ParameterFileBeside(const fs::path& executable) {
    fs::path path = executable;
    // Only the last extension goes: "tool.v2" becomes "tool.txt".
    path.replace_extension(".txt");
    return path;
}

fs::path ParameterFileInUse(const std::optional<fs::path>& named, const fs::path& executable,
                            const LocationEnvironment& environment) {
    // Returned without a check that it exists, so a wrong name is not silently replaced by another
    // file.
    if (named) return *named;
    const fs::path beside = ParameterFileBeside(executable);
    std::error_code error;
    // symlink_status: a dangling link beside the program is still the user's choice of file.
    if (fs::exists(fs::symlink_status(beside, error))) return beside;
    fs::path user = UserParameterFile(environment);
    return user.empty() ? beside : user;
}

std::optional<fs::path> InstalledExampleFile(const fs::path& executable) {
    // Worked out on the path text alone: /usr/bin/prog gives /usr, then
    // /usr/share/modal-synthesis/modal-synthesis.txt.
    fs::path installed = executable.parent_path().parent_path() / "share" / kFolderName / kFileName;
    std::error_code error;
    // With an error_code the check does not throw; a failed one counts as no installed example.
    if (!fs::is_regular_file(installed, error)) return std::nullopt;
    return installed;
}

std::string ExampleToName(const fs::path& executable, const fs::path& sourceExample) {
    if (const auto installed = InstalledExampleFile(executable)) {
        return installed->lexically_normal().string();
    }
    std::error_code error;
    if (!sourceExample.empty() && fs::is_regular_file(sourceExample, error)) {
        return sourceExample.string();
    }
    return kExampleInReadme;
}

std::string ExampleToName() {
    return ExampleToName(ExecutablePath("modal-synthesis"), MODAL_SOURCE_EXAMPLE);
}

std::string ExampleParameterText() {
    if (const auto installed = InstalledExampleFile(ExecutablePath("modal-synthesis"))) {
        std::ifstream file(*installed, std::ios::binary);
        std::ostringstream text;
        // Reading through rdbuf() leaves the state of `file` alone, so below `file` tells only
        // whether the open worked, and a copy that yielded nothing shows as empty text.
        text << file.rdbuf();
        // An unreadable or empty installed copy is as good as none.
        if (file && !text.str().empty()) return std::move(text).str();
    }
    return std::string(kBuiltInExampleParameterText);
}

void CreateParameterFileFromExample(const fs::path& target, char decimalSeparator) {
    std::error_code error;
    // Spares reading and converting the example when the file is there; CreateParameterFile checks
    // again.
    if (fs::exists(fs::symlink_status(target, error))) return;
    CreateParameterFile(target, LocalizedParameterText(ExampleParameterText(), decimalSeparator));
}

void CreateParameterFile(const fs::path& target, const std::string& text) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(target, error))) return;
    // A bare file name has an empty parent, which cannot be created or opened as a folder. The
    // temporary file goes in the same folder because hard links cannot cross file systems.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    fs::create_directories(folder, error);
    if (error) throw creationError(target, error.message());

    TemporaryFile temporary;
    int failure = temporary.create(folder);
    if (failure == 0) failure = WriteAll(temporary.descriptor(), text, nullptr);
    // Closed even after a failed write, and before the link, so that a write error reported late
    // still stops the name from appearing.
    if (const int closeError = temporary.close(); failure == 0) failure = closeError;
    if (failure != 0) throw creationError(target, std::strerror(failure));

    // link() refuses an existing name, where rename() would replace it. This settles a race that
    // the check at the top cannot.
    if (::link(temporary.path().c_str(), target.c_str()) == 0 || errno == EEXIST) return;
    // These codes mean that linking itself is not possible here; others, such as a full disk, are
    // reported below.
    if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EXDEV) {
        createExclusively(target, text);
        return;
    }
    throw creationError(target, std::strerror(errno));
}

}  // namespace modal
