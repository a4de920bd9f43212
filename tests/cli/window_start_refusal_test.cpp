// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the program for its window where no display can show one: a message of the
// program's own and status 2, never Qt's abort; and the batch's note when it found no
// parameter file, with standard output as before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch_command_line.h"
#include "cli/window_command_line.h"
#include "location/parameter_file_location.h"
#include "support/batch_fixture.h"

namespace {

namespace fs = std::filesystem;
using modal::testing::BatchCommandLine;
using modal::testing::ProcessOutcome;

// Sets or unsets the display variables of this process (which the child inherits) for the
// length of a test, and puts them back.
class DisplayVariables {
  public:
    DisplayVariables() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    ~DisplayVariables() {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) {
                ::setenv(kNames[i], saved_[i]->c_str(), 1);
            } else {
                ::unsetenv(kNames[i]);
            }
        }
    }
    DisplayVariables(const DisplayVariables&) = delete;
    DisplayVariables& operator=(const DisplayVariables&) = delete;

  private:
    static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    std::vector<std::optional<std::string>> saved_;
};

#ifdef MODAL_HAVE_WINDOW
struct NoDisplayCase {
    const char* name;
    const char* platform;  // QT_QPA_PLATFORM, or null for none
    const char* display;   // DISPLAY, or null for none
};

class NoDisplay : public BatchCommandLine, public ::testing::WithParamInterface<NoDisplayCase> {};

TEST_P(NoDisplay, SaysSoWithStatusTwoAndCreatesNoFile) {
    const DisplayVariables cleared;
    if (GetParam().platform) ::setenv("QT_QPA_PLATFORM", GetParam().platform, 1);
    if (GetParam().display) ::setenv("DISPLAY", GetParam().display, 1);
    const ProcessOutcome outcome = runAlone({});
    EXPECT_EQ(outcome.signal, 0) << "no abort, no core dump";
    EXPECT_EQ(outcome.exitStatus, 2);
    // Compared as two views: GCC 12 at -O1 warns falsely (-Warray-bounds) on the temporary
    // string a concatenation would build.
    const std::string_view err = outcome.err;
    EXPECT_TRUE(err.ends_with('\n')) << err;
    EXPECT_EQ(err.substr(0, err.size() - 1), std::string_view(modal::kNoDisplayMessage));
    EXPECT_EQ(outcome.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Environments, NoDisplay,
    ::testing::Values(NoDisplayCase{"NothingSet", nullptr, nullptr},
                      NoDisplayCase{"XcbWithoutDisplay", "xcb", nullptr},
                      NoDisplayCase{"EmptyDisplay", nullptr, ""},
                      NoDisplayCase{"WaylandWithoutItsDisplay", "wayland;xcb", nullptr}),
    [](const ::testing::TestParamInfo<NoDisplayCase>& info) { return info.param.name; });

// A named file is still judged first, as in the batch.
TEST_F(BatchCommandLine, NoDisplayRefusesAMissingNamedFileAsTheBatchDoes) {
    const DisplayVariables cleared;
    const fs::path missing = dir_ / "missing.txt";
    const ProcessOutcome outcome = run({"--params", missing.string()});
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.err.find(modal::kNoDisplayMessage), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(missing.string()), std::string::npos) << outcome.err;
}

// The platform override is respected: offscreen needs no display and opens the window
// (which the test ends once it is up; it only must not be refused).
TEST(QtMayOpenAWindow, FollowsThePlatformOverride) {
    const DisplayVariables cleared;
    EXPECT_FALSE(modal::QtMayOpenAWindow({}));
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    EXPECT_TRUE(modal::QtMayOpenAWindow({}));
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    EXPECT_FALSE(modal::QtMayOpenAWindow({}));
    ::setenv("DISPLAY", ":5", 1);
    EXPECT_TRUE(modal::QtMayOpenAWindow({}));
    ::unsetenv("QT_QPA_PLATFORM");
    EXPECT_TRUE(modal::QtMayOpenAWindow({}));
    ::unsetenv("DISPLAY");
    const char* platformArgument[] = {"-platform", "offscreen"};
    EXPECT_TRUE(modal::QtMayOpenAWindow(platformArgument));
}
#endif

// No parameter file anywhere: the batch says so on standard error, naming the example, and
// prints on standard output exactly what it printed before.
TEST_F(BatchCommandLine, BatchWithoutAnyParameterFileSaysDefaultsAreUsed) {
    const ProcessOutcome outcome = runAlone({"--batch", "--alfa", "1"});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.err, std::string(modal::kParameterFileNotFoundStart) +
                               modal::ExampleToName() + modal::kParameterFileNotFoundEnd + "\n");
    EXPECT_EQ(outcome.out, modal::testing::kDefaultEcho +
                               "Для степени устойчивости alfa=1.00000 Ke=1.00000 b2=2.00000 "
                               "b1=-7.00000\n");
}

// A file found says nothing more.
TEST_F(BatchCommandLine, BatchWithAFileFoundAddsNoNote) {
    fs::copy_file(exampleParams(), dir_ / "modal-synthesis.txt");
    const ProcessOutcome outcome = runAlone({"--batch", "--alfa", "1"});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.err, "");
}

}  // namespace
