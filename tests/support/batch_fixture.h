// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/process_runner.h"
#include "support/temp_dir.h"

namespace modal::testing {

// The four echo lines of a missing parameter file: every key at its default.
inline const std::string kDefaultEcho =
    "Расчет будет выполнен для следующих исходных данных:\n"
    "x1=0.100 f0=0.100 Ku=0.100 Kf=0.100 part=0.100 u0=0.100 a2=0.100 a1=0.100\n"
    "Параметры интегрирования:\n"
    "Кратность dt=10 dt=0.0100 сек tfinite=10.00 сек\n";

// The shipped example's scan as the log shows it.
inline const std::string kExampleScanLog =
    "Расчет будет выполнен для следующих исходных данных:\n"
    "x1=1.000 f0=0.000 Ku=2.000 Kf=0.000 part=0.500 u0=2.000 a2=1.000 a1=3.000\n"
    "Параметры интегрирования:\n"
    "Кратность dt=20 dt=0.0250 сек tfinite=30.00 сек\n"
    "Выполняю расчет...\n"
    "При alfa=1.600 max(u)=2.048 стал больше чем u0=2.000\n"
    "Также при alfa=1.600 e=1.897\n"
    "При alfa=2.000 интеграл ошибки превысил 10: расчет прерван\n"
    "Минимум e=1.861 достигнут при alfa=1.700\n"
    "Результаты синтеза:\n"
    "alfa**=1.600 < alfa*=1.700, значит aопт=1.600\n"
    "Минимально возможная ошибка e(1.600)=1.897\n"
    "Для оптимальной степени устойчивости alfaопт=1.60000 Ke=2.04800 b2=0.4394531250 "
    "b1=1.6308591366\n";

// Each test gets a folder of its own to run the executable in and to write files to.
class BatchCommandLine : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = MakeUniqueFolder("batch-" + CurrentTestName()); }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path writeParams(const std::string& name, const std::string& text) {
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

#ifdef MODAL_EXAMPLE_PARAMS
    // The shipped example, named on the command line: never the file beside the built
    // program, which its users are invited to edit.
    static std::string exampleParams() {
        return MODAL_EXAMPLE_PARAMS;
    }

    // A copy of the shipped example in the test's own folder, for a case run as an
    // unprivileged user (see unprivileged.h): the checkout may lie in a folder that only its
    // owner may enter, the test's folder is open to everyone.
    std::string exampleParamsCopy() {
        const std::filesystem::path copy = dir_ / "example.txt";
        if (!std::filesystem::exists(copy)) std::filesystem::copy_file(MODAL_EXAMPLE_PARAMS, copy);
        return copy.string();
    }
#endif

    // A copy of the executable in the test's own folder, with no parameter file beside it.
    // Unlike the build tree, which may lie in a folder that only its owner may enter, the
    // test's folder is open to everyone: a case run as an unprivileged user runs this copy.
    std::filesystem::path lonelyExecutable() {
        const std::filesystem::path copy = dir_ / "modal-synthesis";
        if (!std::filesystem::exists(copy)) std::filesystem::copy_file(MODAL_EXECUTABLE, copy);
        return copy;
    }

    // The lonely copy run in the test's folder: for a command line that names no parameter
    // file and must not pick up the one beside the built program, and for a case run as an
    // unprivileged user.
    ProcessOutcome runAlone(const std::vector<std::string>& arguments) {
        return RunProcess(lonelyExecutable(), arguments, "C.UTF-8", dir_);
    }

    ProcessOutcome run(const std::vector<std::string>& arguments,
                       const std::string& locale = "C.UTF-8") {
        return RunProcess(MODAL_EXECUTABLE, arguments, locale, dir_);
    }

    std::filesystem::path dir_;
};

}  // namespace modal::testing
