#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process_runner.h"

namespace modal::testing {

// Each test gets a folder of its own to run the executable in and to write files to.
class BatchCommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ =
            std::filesystem::temp_directory_path() / ("modal-batch-" + std::string(info->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path writeParams(const std::string& name, const std::string& text) {
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // A copy of the executable in the test's own folder, with no parameter file beside it.
    std::filesystem::path lonelyExecutable() {
        const std::filesystem::path copy = dir_ / "modal-synthesis";
        std::filesystem::copy_file(MODAL_EXECUTABLE, copy);
        return copy;
    }

    ProcessOutcome run(const std::vector<std::string>& arguments,
                       const std::string& locale = "C.UTF-8") {
        return RunProcess(MODAL_EXECUTABLE, arguments, locale, dir_);
    }

    std::filesystem::path dir_;
};

}  // namespace modal::testing
