// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/faults/fault_injection.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Puts itself in front of the C library's file calls and makes chosen ones fail. Each wrapper
// works out the path its call concerns, asks failNow whether a fault applies, and then either
// returns -1 with errno set or passes the call on to the real function found by next. The faults,
// their counts and the number of hits live in one State shared by all threads, and failNow and
// modal_fault_arm change it under its mutex. The faults come from MODAL_FAULT at the first check,
// unless modal_fault_arm was called before it.
struct Fault {
    std::string call;
    long when = 0;
    int error = 0;
    std::string prefix;
    long seen = 0;  // the matching calls so far
};

struct State {
    std::mutex mutex;
    std::vector<Fault> faults;
    // Atomic because modal_fault_hits reads it without taking the mutex.
    std::atomic<int> hits = 0;
    bool fromEnvironment = false;
};

// Built on first use, since a wrapper may be called before this library's own global objects would
// have been constructed.
State& state() {
    static State s;
    return s;
}

// A null text gives no faults. An entry that lacks one of its four fields, or has a word where a
// number belongs, is dropped silently. The prefix ends at the first blank, and it is never empty
// in a fault that is kept.
std::vector<Fault> parse(const char* text) {
    std::vector<Fault> faults;
    if (text == nullptr) return faults;
    std::istringstream list(text);
    std::string one;
    while (std::getline(list, one, ';')) {
        std::istringstream fields(one);
        Fault fault;
        if (fields >> fault.call >> fault.when >> fault.error >> fault.prefix) {
            faults.push_back(fault);
        }
    }
    return faults;
}

// The caller holds the mutex. The flag is set even when the variable is absent, so the environment
// is read at most once.
void loadEnvironmentOnce(State& s) {
    if (s.fromEnvironment) return;
    s.fromEnvironment = true;
    s.faults = parse(std::getenv("MODAL_FAULT"));
}

// Asks /proc which file the descriptor stands for. A failure gives an empty string, which matches
// no fault because a parsed prefix has at least one character.
std::string descriptorPath(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    // readlink does not end the text with a null, so the length it returns sets the size of the
    // string.
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

// Whether this call of `call` on `path` is to fail; sets errno when it is.
bool failNow(const char* call, const std::string& path) {
    State& s = state();
    // Reading the environment and parsing may change errno, which a call that is let through
    // should not show to the program.
    const int saved = errno;
    std::lock_guard lock(s.mutex);
    loadEnvironmentOnce(s);
    errno = saved;
    // Every fault counts the calls it matches, so that several can fail one run in turn.
    const Fault* firing = nullptr;
    for (Fault& fault : s.faults) {
        // Searching backwards from position 0 can match only at the start, so this is a plain text
        // prefix test: "/tmp/a" also matches "/tmp/ab".
        if (fault.call != call || path.rfind(fault.prefix, 0) != 0) continue;
        ++fault.seen;
        // The first fault that is due decides the errno, but the loop goes on so that later faults
        // still count this call. With "write 1 5 /t;write 2 28 /t" the first write under /t fails
        // with 5 and brings both counts to 1; the second brings them to 2 and fails with 28; the
        // third passes.
        if (firing == nullptr && (fault.when == 0 || fault.seen == fault.when)) firing = &fault;
    }
    if (firing == nullptr) return false;
    ++s.hits;
    errno = firing->error;
    return true;
}

template <typename Function>
Function next(const char* name) {
    // RTLD_NEXT searches the libraries after this one; a plain lookup could find the wrapper
    // itself and recurse without end.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool wantsMode(int flags) {
    // O_TMPFILE includes the O_DIRECTORY bit, so all its bits are compared; testing for any common
    // bit would take a plain folder open for an unnamed file.
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

// Puts the folder in front of a relative name, as "out" in "/tmp/t" becomes "/tmp/t/out". Nothing
// is normalised: ".." and symbolic links stay as written, and a fault's prefix has to match that
// form.
std::string absolute(int dirfd, const char* path) {
    if (path == nullptr || path[0] == '/') return path == nullptr ? std::string() : path;
    if (dirfd != AT_FDCWD) return descriptorPath(dirfd) + "/" + path;
    char cwd[4096];
    return ::getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) + "/" + path : path;
}

bool openFails(int dirfd, const char* path, int flags) {
    const std::string name = absolute(dirfd, path);
    // An unnamed-file open is checked as "tmpfile" first and then as "open" too; when the first
    // check fails it, the "open" faults do not count it.
    if ((flags & O_TMPFILE) == O_TMPFILE && failNow("tmpfile", name)) return true;
    return failNow("open", name);
}

using OpenAt = int (*)(int, const char*, int, ...);

int openAtThrough(int dirfd, const char* path, int flags, mode_t mode) {
    if (openFails(dirfd, path, flags)) return -1;
    // Looked up once, at the first open that is let through.
    static const OpenAt real = next<OpenAt>("openat");
    return real(dirfd, path, flags, mode);
}

}  // namespace

extern "C" {

void modal_fault_arm(const char* fault) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Marks the environment as already read, so that MODAL_FAULT cannot replace what is armed here
    // at the next check.
    s.fromEnvironment = true;
    s.faults = parse(fault);
    s.hits = 0;
}

int modal_fault_hits() {
    return state().hits.load();
}

int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    // The mode may be read only when the flags say the caller passed one; reading an absent
    // variadic argument is undefined.
    if (wantsMode(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    return openAtThrough(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (wantsMode(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    return openAtThrough(AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
    mode_t mode = 0;
    if (wantsMode(flags)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    return openAtThrough(dirfd, path, flags, mode);
}

// What a build with checked C library calls (_FORTIFY_SOURCE) calls for an open whose flags
// the compiler cannot see.
int __open_2(const char* path, int flags) {
    return openAtThrough(AT_FDCWD, path, flags, 0);
}
int __openat_2(int dirfd, const char* path, int flags) {
    return openAtThrough(dirfd, path, flags, 0);
}

ssize_t write(int fd, const void* buffer, size_t count) {
    // Standard input, output and error are left alone, so a fault on write cannot silence the
    // program's own messages.
    if (fd > 2 && failNow("write", descriptorPath(fd))) return -1;
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    return real(fd, buffer, count);
}

int fsync(int fd) {
    struct stat status {};
    // When fstat fails the call counts as a file's; a bad descriptor also has no path, so no fault
    // matches and the real fsync reports the error.
    const bool folder = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    if (failNow(folder ? "dirsync" : "fsync", descriptorPath(fd))) return -1;
    static const auto real = next<int (*)(int)>("fsync");
    return real(fd);
}

int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags) {
    // The check comes before the real call, so a failed link leaves no new name behind.
    if (failNow("linkat", absolute(newdirfd, newpath))) return -1;
    static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return real(olddirfd, oldpath, newdirfd, newpath, flags);
}

int rename(const char* oldpath, const char* newpath) {
    if (failNow("rename", absolute(AT_FDCWD, newpath))) return -1;
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    return real(oldpath, newpath);
}

int renameat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath) {
    // Shares the "rename" count with rename, so a fault's WHEN runs over both calls together.
    if (failNow("rename", absolute(newdirfd, newpath))) return -1;
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    return real(olddirfd, oldpath, newdirfd, newpath);
}

int fchown(int fd, uid_t owner, gid_t group) {
    if (failNow("fchown", descriptorPath(fd))) return -1;
    static const auto real = next<int (*)(int, uid_t, gid_t)>("fchown");
    return real(fd, owner, group);
}

}  // extern "C"
