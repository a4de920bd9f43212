// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace modal {

// A FIFO at `path` and a thread that writes `text` into it once a reader opens it. A
// reader that never comes makes the writer give up after a while instead of hanging the
// test; a reader that stops early costs the writer its remaining bytes, not the process.
class FifoWriter {
  public:
    FifoWriter(std::filesystem::path path, std::string text)
        : path_(std::move(path)), text_(std::move(text)) {
        EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0) << "cannot make the FIFO " << path_;
        thread_ = std::thread([this] { written_ = write(); });
    }
    ~FifoWriter() { Finish(); }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Waits for the writer; the count of bytes the reader was given.
    std::size_t Finish() {
        if (thread_.joinable()) thread_.join();
        return written_;
    }

  private:
    std::size_t write() const {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);  // EPIPE instead of the signal

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int descriptor = -1;
        // Opening without waiting fails with ENXIO until a reader has the FIFO open.
        while ((descriptor = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
            if (errno != ENXIO || std::chrono::steady_clock::now() > deadline) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        std::size_t done = 0;
        while (done < text_.size()) {
            const ssize_t count = ::write(descriptor, text_.data() + done, text_.size() - done);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) break;
            done += static_cast<std::size_t>(count);
        }
        ::close(descriptor);
        return done;
    }

    std::filesystem::path path_;
    std::string text_;
    std::size_t written_ = 0;
    std::thread thread_;
};

}  // namespace modal
