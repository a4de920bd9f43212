// SPDX-License-Identifier: GPL-3.0-or-later
// The step figures of a response against a computation of the same definitions written
// differently here (forward searches and a suffix test), on tables of trajectories.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "model/response.h"
#include "synthesis/analysis/degree_analysis.h"
#include "synthesis/analysis/step_figures.h"

namespace {

using modal::Response;
using modal::ResponseRow;

// PrintTo is a friend so that GoogleTest reports a failing case by its name. A completed case
// needs at least three values, because the test reads rows[3].
struct Trajectory {
    const char* name;
    std::vector<float> x;  // one value per row after row 0 (t = 0.5 i)
    bool completed;
    friend void PrintTo(const Trajectory& c, std::ostream* out) { *out << c.name; }
};

// Row 0 is at rest at t = 0, so even a short table has a starting point.
Response responseOf(const Trajectory& c) {
    Response r;
    r.rows.push_back({0, 0, 0});
    for (std::size_t i = 0; i < c.x.size(); ++i) {
        const float t = 0.5f * float(i + 1);
        // A control that peaks (in magnitude, negative) at the third row.
        const float u = i == 2 ? -3.0f : 1.0f / float(i + 1);
        // x[i] lands in row i + 1, so the control's peak at i = 2 is in rows[3], at t = 1.5.
        r.rows.push_back({t, c.x[i], u});
    }
    r.completed = c.completed;
    // Set by hand, not integrated from the rows: the figures must carry e over as given. uMax is
    // the magnitude of the -3 above, without its sign.
    r.result.e = 1.25f;
    r.result.uMax = 3.0f;
    return r;
}

// Settling into a band: the first row from which every later row lies inside it.
std::optional<double> referenceSettling(const Response& r, double band) {
    // In "overshoot" the 5% band is entered for good at t = 3.0 (0.97), but the 2% band only at t
    // = 4.0 (1.01), since 1.03 still lies outside it.
    for (std::size_t k = 0; k < r.rows.size(); ++k) {
        const bool inside = std::all_of(
            r.rows.begin() + long(k), r.rows.end(),
            [&](const ResponseRow& row) { return std::fabs(1 - double(row.x)) <= band; });
        if (inside) return double(r.rows[k].t);
    }
    // Reached when the last row itself is outside the band, as in "never_settles", which ends at
    // 1.3.
    return std::nullopt;
}

// Takes whole rows, with no interpolation between them. The float 0.9f widens to slightly less
// than the double 0.9, so a row of 0.9f does not reach the 90% level: "settles_to_5_not_2" gets
// there only at 1.04, t = 1.5.
std::optional<double> firstTimeAtLeast(const Response& r, double level) {
    const auto it = std::find_if(r.rows.begin(), r.rows.end(),
                                 [&](const ResponseRow& row) { return double(row.x) >= level; });
    if (it == r.rows.end()) return std::nullopt;
    return double(it->t);
}

class StepFiguresTest : public ::testing::TestWithParam<Trajectory> {};

TEST_P(StepFiguresTest, MatchTheDefinitions) {
    const Response r = responseOf(GetParam());
    const modal::StepFigures f = modal::ComputeStepFigures(r);
    ASSERT_EQ(f.completed, GetParam().completed);
    EXPECT_EQ(f.lastT, double(r.rows.back().t));
    // For an abandoned run only the flag and the last time are compared.
    if (!f.completed) return;

    // In "equal_peaks" this picks t = 1.0, not the equal maximum at t = 2.0.
    const auto peak = std::max_element(r.rows.begin(), r.rows.end(), [](auto& a, auto& b) {
        return a.x < b.x;  // the first of equal maxima
    });
    EXPECT_EQ(f.peakX, double(peak->x));
    EXPECT_EQ(f.peakT, double(peak->t));
    EXPECT_DOUBLE_EQ(f.overshootPercent, peak->x > 1 ? (double(peak->x) - 1) * 100 : 0);
    EXPECT_EQ(f.uMax, 3.0);
    // The peak is judged by magnitude: the largest signed control would be 1, at t = 0.5.
    EXPECT_EQ(f.uMaxT, double(r.rows[3].t));
    EXPECT_EQ(f.e, 1.25);

    const auto t10 = firstTimeAtLeast(r, 0.1), t90 = firstTimeAtLeast(r, 0.9);
    ASSERT_EQ(f.riseTime.has_value(), t90.has_value());
    // A row at or above 0.9 is also at or above 0.1, so t10 is set whenever t90 is and can be
    // dereferenced here.
    if (t90) {
        EXPECT_DOUBLE_EQ(*f.riseTime, *t90 - *t10);
    }
    // The rise's ends, which the response chart marks.
    EXPECT_EQ(f.riseStartT, t10);
    // In "never_reaches_0_9" the end is empty while the start is still set, at t = 1.0.
    EXPECT_EQ(f.riseEndT, t90);
    // Comparing optionals also checks absence: an empty value equals only another empty one.
    EXPECT_EQ(f.settling5, referenceSettling(r, 0.05));
    EXPECT_EQ(f.settling2, referenceSettling(r, 0.02));
    EXPECT_DOUBLE_EQ(f.finalError, std::fabs(1 - double(r.rows.back().x)));
    EXPECT_EQ(f.finalT, double(r.rows.back().t));
}

// Each table aims at one edge: a missing rise, no settling, one band without the other, a tie for
// the peak, a broken-off run.
INSTANTIATE_TEST_SUITE_P(
    Trajectories, StepFiguresTest,
    ::testing::Values(
        Trajectory{"overshoot", {0.05f, 0.3f, 0.8f, 1.2f, 1.1f, 0.97f, 1.03f, 1.01f, 1.0f}, true},
        Trajectory{"no_overshoot", {0.2f, 0.5f, 0.85f, 0.96f, 0.99f, 0.995f}, true},
        Trajectory{"never_reaches_0_9", {0.05f, 0.2f, 0.4f, 0.6f, 0.7f, 0.75f}, true},
        Trajectory{"never_settles", {0.5f, 1.5f, 0.5f, 1.5f, 0.5f, 1.3f}, true},
        Trajectory{"settles_to_5_not_2", {0.5f, 0.9f, 1.04f, 0.97f, 1.03f}, true},
        Trajectory{"equal_peaks", {0.5f, 1.1f, 1.0f, 1.1f, 1.0f}, true},
        Trajectory{"abandoned", {0.5f, 2.0f, 4.0f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StepFigureLines, TellEachFigureOrItsAbsence) {
    modal::DegreeAnalysis a;
    a.alfa = 1.6f;
    a.step = modal::ComputeStepFigures(
        responseOf({"x", {0.05f, 0.3f, 0.8f, 1.2f, 1.1f, 0.97f, 1.03f, 1.01f, 1.0f}, true}));
    // The rise runs from t = 1.0, where x = 0.3 first passes 0.1, to t = 2.0, where 1.2 first
    // passes 0.9: 1.000 in all.
    EXPECT_EQ(modal::StepFigureLines(a),
              (std::vector<std::string>{
                  "Переходный процесс при alfa=1.600: e=1.250, max(u)=3.000 при t=1.500 сек",
                  "Перерегулирование 20.00%, максимум x=1.2000 при t=2.000 сек",
                  "Время нарастания 10-90%: 1.000 сек; время регулирования 5%: 3.000 сек, 2%: "
                  "4.000 сек",
                  "Ошибка в конце расчета |1-x|=0.00000 при t=4.500 сек"}));

    // Ends at 0.7, below 0.9 and outside both bands, so all three figures of the third line are
    // absent at once.
    a.step = modal::ComputeStepFigures(responseOf({"x", {0.05f, 0.5f, 0.6f, 0.7f}, true}));
    EXPECT_EQ(modal::StepFigureLines(a)[2],
              "Время нарастания 10-90%: не достигнуто; время регулирования 5%: не достигнуто, "
              "2%: не достигнуто");

    // A broken-off run gives one line in place of the four; its time is that of the last row, 3 *
    // 0.5 = 1.5.
    a.step = modal::ComputeStepFigures(responseOf({"x", {0.5f, 2.0f, 4.0f}, false}));
    EXPECT_EQ(
        modal::StepFigureLines(a),
        (std::vector<std::string>{"При t=1.500 сек интеграл ошибки превысил 10: расчет прерван"}));
}

TEST(StepFigureLines, AddTheExactRunWhenChecked) {
    const Response r = responseOf({"x", {0.5f, 0.9f, 1.1f, 1.0f, 1.0f}, true});
    modal::ExactTrajectory exact;
    exact.run = {true, 2.5, 3.25};
    // Six samples for the six rows of r, which supply the times. The peak 1.08 gives 8%, and 1.06
    // at t = 2.0 is still outside 5%, so settling is at 2.5. The response's own figures, 10% and
    // 2.0, differ, so a mix-up of the two would show.
    for (double x : {0.0, 0.4, 0.8, 1.08, 1.06, 1.01}) exact.samples.push_back({true, x, 0});
    modal::DegreeAnalysis a;
    a.alfa = 1;
    a.step = modal::ComputeStepFigures(r);
    a.hasExact = true;
    a.exact = modal::ComputeExactStepFigures(r, exact);
    EXPECT_EQ(modal::StepFigureLines(a).back(),
              "С точной задержкой: e=2.500, max(u)=3.250, перерегулирование 8.00%, время "
              "регулирования 5%: 2.500 сек");

    // The samples stay as they were: the flag alone must replace the figures with the message.
    exact.run.completed = false;
    a.exact = modal::ComputeExactStepFigures(r, exact);
    EXPECT_EQ(modal::StepFigureLines(a).back(),
              "С точной задержкой интеграл ошибки превысил 10: расчет прерван");
}

}  // namespace
