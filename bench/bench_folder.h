// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace modal::bench {

// A fresh temporary folder holding the parameter file "scan.txt" for a program run as a
// child; removed with everything in it.
class BenchFolder {
  public:
    BenchFolder(const char* name, const char* parameters) {
        std::string pattern = (std::filesystem::temp_directory_path() /
                               (std::string("modal-bench-") + name + "-XXXXXX"))
                                  .string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
        std::ofstream(path_ / "scan.txt") << parameters;
    }
    ~BenchFolder() { std::filesystem::remove_all(path_); }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace modal::bench
