#pragma once

#include <string_view>

namespace modal {

// Owns an open file descriptor and closes it once.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) noexcept : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Closes now: 0, or the errno of a failed close (some file systems report a failed
    // write only there).
    int close();

  private:
    int fd_;
};

// Writes all of `content` to `fd`: 0, or the errno of the write that failed. A write
// interrupted by a signal goes on unless TerminationFlag() asks to stop.
int WriteAll(int fd, std::string_view content);

}  // namespace modal
