// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace modal {

// A new folder "modal-<name>-XXXXXX" in the temporary folder, made by mkdtemp: two runs of
// the same test on one machine (two build trees, ctest -j with repeats) never share it.
// It is world-traversable and readable so that a case run as an unprivileged user (see
// unprivileged.h) reaches what the test put there.
inline std::filesystem::path MakeUniqueFolder(std::string_view name) {
    std::string stem(name);
    // Parameterized names hold "/"; a long name must leave room for the file names inside.
    std::replace(stem.begin(), stem.end(), '/', '-');
    if (stem.size() > 100) stem.resize(100);
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("modal-" + stem + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
    }
    const std::filesystem::path folder(buffer.data());
    ::chmod(folder.c_str(), 0755);
    return folder;
}

// The running test's suite and name, for a folder's name.
inline std::string CurrentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr) return "test";
    return std::string(info->test_suite_name()) + "-" + info->name();
}

// A fresh folder for one test, removed with everything in it.
class TempDir {
  public:
    explicit TempDir(std::string_view name = "params-test") : path_(MakeUniqueFolder(name)) {}
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes `contents` byte for byte (no line-end translation) and returns the path.
    std::filesystem::path Write(const std::string& name, std::string_view contents) const {
        const auto file = path_ / name;
        std::ofstream out(file, std::ios::binary);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        EXPECT_TRUE(out.good()) << "cannot write " << file;
        return file;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace modal
