// SPDX-License-Identifier: GPL-3.0-or-later
// The loader against the program's own library and against files it must refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gui_loader/loaded_gui_library.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using modal::GuiLibraryError;
using modal::LoadedGuiLibrary;

TEST(LoadedGuiLibrary, GivesEveryFunctionOfTheProgramsLibrary) {
    const LoadedGuiLibrary library{fs::path(MODAL_GUI_LIBRARY)};
    const modal::GuiLibrary& functions = library.functions();
    EXPECT_EQ(functions.version, modal::kGuiLibraryVersion);
    EXPECT_NE(functions.renderPlot, nullptr);
    EXPECT_NE(functions.renderResponsePlot, nullptr);
    EXPECT_NE(functions.renderReport, nullptr);
    EXPECT_NE(functions.renderFitPlot, nullptr);
    EXPECT_NE(functions.runWindow, nullptr);
    EXPECT_NE(functions.runWindowWithQtOptions, nullptr);
}

struct RefusedCase {
    const char* name;
    const char* source;   // the file copied under the library's name; null: a text
    std::string message;  // "@" stands for the file
};

class RefusedLibrary : public ::testing::TestWithParam<RefusedCase> {};

// Under the library's own name in a folder of the test's, so that the file is the test's own.
TEST_P(RefusedLibrary, IsAnErrorNamingTheFile) {
    const RefusedCase& c = GetParam();
    const modal::TempDir dir("gui-library-" + modal::CurrentTestName());
    const fs::path file = dir.path() / MODAL_GUI_LIBRARY_FILE_NAME;
    if (c.source == nullptr) {
        dir.Write(MODAL_GUI_LIBRARY_FILE_NAME, "not a library\n");
    } else {
        fs::copy_file(c.source, file);
    }
    std::string expected = c.message;
    expected.replace(expected.find('@'), 1, file.string());
    try {
        const LoadedGuiLibrary library(file);
        FAIL() << "loaded";
    } catch (const GuiLibraryError& error) {
        const std::string message = error.what();
        if (expected.ends_with(": ")) {
            // The system loader's reason follows, without the file's name a second time.
            EXPECT_EQ(message.rfind(expected, 0), 0u) << message;
            EXPECT_GT(message.size(), expected.size()) << message;
            EXPECT_EQ(message.find(file.string(), expected.size()), std::string::npos) << message;
        } else {
            EXPECT_EQ(message, expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedLibrary,
    ::testing::Values(
        RefusedCase{"NotALibrary", nullptr, "не загружается библиотека окна и графиков @: "},
        RefusedCase{"WithoutTheEntryPoint", MODAL_NO_ENTRY_LIBRARY,
                    "в библиотеке окна и графиков @ нет точки входа modal_gui_library"},
        RefusedCase{"OfAnotherVersion", MODAL_OTHER_VERSION_LIBRARY,
                    "библиотека окна и графиков @ не подходит программе: она версии " +
                        std::to_string(modal::kGuiLibraryVersion + 1) + ", нужна версии " +
                        std::to_string(modal::kGuiLibraryVersion)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
