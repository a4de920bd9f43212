// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/temp_dir.h"

namespace modal {

// A fresh folder per test for exports, removed after it, and what the test looks at there:
// the names in it (a temporary left behind shows) and a file's bytes.
class ExportFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = MakeUniqueFolder("export-" + CurrentTestName()); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    static std::string read(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;
};

}  // namespace modal
