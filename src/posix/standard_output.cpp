#include "posix/standard_output.h"

#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

namespace modal {
namespace {

// The system's text for `errorNumber` in the language of the user's LC_MESSAGES, encoded
// in UTF-8 like the rest of the program's output.
std::string systemReason(int errorNumber) {
    if (errorNumber == 0) return "причина неизвестна";
    const locale_t messages = newlocale(LC_MESSAGES_MASK, "", static_cast<locale_t>(nullptr));
    if (messages == static_cast<locale_t>(nullptr)) return std::strerror(errorNumber);
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", messages);
    const locale_t chosen = utf8 != static_cast<locale_t>(nullptr) ? utf8 : messages;
    std::string reason = strerror_l(errorNumber, chosen);
    freelocale(chosen);  // newlocale took `messages` over when it succeeded
    return reason;
}

}  // namespace

OutputError::OutputError(int errorNumber)
    : std::runtime_error("Ошибка записи в стандартный вывод: " + systemReason(errorNumber)) {}

void WriteFlushed(std::ostream& out, std::string_view text) {
    // Standard output writes through the C library, which leaves the reason in errno.
    errno = 0;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) throw OutputError(errno);
}

void IgnoreBrokenPipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

void ReserveClosedStandardDescriptors() {
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is the closed one, as the lower ones are open by now.
        const int reserved = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (reserved != -1 && reserved != descriptor) close(reserved);
    }
}

}  // namespace modal
