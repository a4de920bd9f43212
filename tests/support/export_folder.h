// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/folder_files.h"
#include "support/temp_dir.h"

namespace modal {

// A fresh folder per test for exports, removed after it, and what the test looks at there:
// the names in it (a temporary left behind shows) and a file's bytes.
class ExportFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = MakeUniqueFolder("export-" + CurrentTestName()); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::set<std::string> entries() const { return testing::FolderEntries(dir_); }
    static std::string read(const std::filesystem::path& path) {
        return testing::ReadBytes(path);
    }

    std::filesystem::path dir_;
};

}  // namespace modal
