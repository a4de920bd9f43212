// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a scan's progress and the rule that shows it at most ten times a second.
#include "presentation/scan_progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace modal {
namespace {

TEST(ScanProgressText, ReadsAsTheBatchProgressLine) {
    EXPECT_EQ(ScanProgressText(123, 1.23f, 4.2), "Расчет: степень 123, alfa=1.230, прошло 4.2 с");
    EXPECT_EQ(ScanProgressText(1, 0.4f, 0), "Расчет: степень 1, alfa=0.400, прошло 0.0 с");
    EXPECT_EQ(ScanProgressText(10000000000, 12.3456f, 3725.04),
              "Расчет: степень 10000000000, alfa=12.346, прошло 3725.0 с");
}

// Reports at given milliseconds after the start, and whether each is shown.
struct PaceCase {
    const char* name;
    std::vector<int> at;
    std::vector<bool> shown;
};

TEST(ProgressPace, ShowsTheFirstAtOnceThenOnlyATenthOfASecondAfterTheLastShown) {
    const std::vector<PaceCase> cases = {
        {"one report", {0}, {true}},
        {"a burst", {0, 1, 50, 99}, {true, false, false, false}},
        {"exactly a tenth later", {0, 100, 200}, {true, true, true}},
        // The tenth counts from the last report shown, not from the last one made.
        {"from the last shown", {0, 60, 120, 180, 230}, {true, false, true, false, true}},
        {"a long pause", {0, 5000, 5001}, {true, true, false}},
    };
    for (const PaceCase& paceCase : cases) {
        SCOPED_TRACE(paceCase.name);
        ProgressPace pace;
        const std::chrono::steady_clock::time_point start{std::chrono::seconds(1000)};
        for (std::size_t i = 0; i < paceCase.at.size(); ++i) {
            EXPECT_EQ(pace.due(start + std::chrono::milliseconds(paceCase.at[i])),
                      paceCase.shown[i])
                << "report at " << paceCase.at[i] << " ms";
        }
    }
}

TEST(ProgressPace, AResetShowsTheNextAtOnce) {
    ProgressPace pace;
    const std::chrono::steady_clock::time_point start{};
    EXPECT_TRUE(pace.due(start));
    EXPECT_FALSE(pace.due(start + std::chrono::milliseconds(10)));
    pace.reset();
    EXPECT_TRUE(pace.due(start + std::chrono::milliseconds(20)));
}

}  // namespace
}  // namespace modal
