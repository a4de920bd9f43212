// SPDX-License-Identifier: GPL-3.0-or-later
// Replays the fuzzer's seed corpus and every input that ever broke an invariant.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "parameter_checks.h"

namespace {

namespace fs = std::filesystem;

// Runs modal::fuzz::CheckAll over the stored files of two folders under MODAL_FUZZ_DIR, one test
// instance per folder. Each file is read whole as raw bytes, and an exception fails the test with
// the file's path while the loop goes on to the next file.
std::vector<fs::path> inputsIn(const char* folder) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(fs::path(MODAL_FUZZ_DIR) / folder)) {
        if (entry.is_regular_file()) paths.push_back(entry.path());
    }
    return paths;
}

class FuzzInputs : public ::testing::TestWithParam<const char*> {};

TEST_P(FuzzInputs, KeepEveryInvariant) {
    const auto paths = inputsIn(GetParam());
    // Without this an empty folder would pass with no input checked.
    ASSERT_FALSE(paths.empty());
    for (const fs::path& path : paths) {
        std::ifstream file(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>()};
        EXPECT_NO_THROW(modal::fuzz::CheckAll(bytes)) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, FuzzInputs, ::testing::Values("corpus", "regressions"));

}  // namespace
