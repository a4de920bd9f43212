// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_degree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synthesis/robust/robust_report.h"
#include "synthesis/robust/worst_case.h"
#include "synthesis/analysis/degree_analysis.h"

namespace modal {
namespace {

// Checks ComputeReportedDegree against the same analysis steps run one by one on the same
// parameters and alfa. Both tests start from plant(): one repeats the gains, response, exact
// trajectory and analysis and compares the results, the other changes a single coefficient so that
// the loop has no margins. joined() puts the step lines before the loop lines, the order in which
// the expected list is built.
ModelParameters plant() {
    ModelParameters p;
    p.x1 = 1;
    p.Ku = 2;
    p.part = 0.5f;
    p.u0 = 2;
    p.a2 = 1;
    p.a1 = 3;
    p.factor = 20;
    p.tfinite = 30;
    p.dt = 0.025f;
    return p;
}

std::vector<std::string> joined(const ReportedDegree& degree) {
    std::vector<std::string> lines = degree.stepLines;
    lines.insert(lines.end(), degree.loopLines.begin(), degree.loopLines.end());
    return lines;
}

// The report tells the same lines as --response logs after the gains: the analysis's, then the
// worst case's when the Robust section is active.
TEST(ReportedDegree, TellsTheLinesTheResponseCommandLogs) {
    for (const bool robust : {false, true}) {
        ModelParameters p = plant();
        // This field is all that differs between the two passes, and it must add exactly one line,
        // the worst case's, at the end.
        if (robust) p.robust.dKu = 10;
        const ReportedDegree degree = ComputeReportedDegree(p, 1.6f, true);
        const Gains gains = GainsFor(p, 1.6f);
        const Response response = ComputeResponse(p, gains);
        const ExactTrajectory exact = ExactTrajectoryAtRows(p, gains, response);
        const DegreeAnalysis analysis = AnalyzeDegree(p, 1.6f, gains, response, &exact);
        std::vector<std::string> expected = DegreeAnalysisLines(analysis);
        if (robust) {
            const MarginsAndPoles loop{analysis.margins, analysis.poles};
            expected.push_back(WorstCaseLine(ComputeWorstCase(p, gains, &loop)));
        }
        EXPECT_EQ(joined(degree), expected) << (robust ? "robust" : "plain");
        // The joined list does not show where it was split, so the step part is compared by
        // itself.
        EXPECT_EQ(degree.stepLines, StepFigureLines(analysis));
        EXPECT_EQ(degree.response.rows.size(), response.rows.size());
        ASSERT_TRUE(degree.exact.has_value());
        EXPECT_FALSE(degree.frequency.points.empty());
        EXPECT_FALSE(degree.nyquist.points.empty());
        EXPECT_TRUE(degree.nyquist.gainCrossing.has_value());
        EXPECT_EQ(degree.gains.b2, gains.b2);
    }
}

TEST(ReportedDegree, LoopWithoutMarginsHasNoFrequencyResponse) {
    ModelParameters p = plant();
    // At alfa=1.6 this gives K = 4.096·(-1) = -4.096.
    p.a2 = -1;  // K = Ku·Ke = alfa³·a2 < 0: no margins to take
    const ReportedDegree degree = ComputeReportedDegree(p, 1.6f, false);
    EXPECT_TRUE(degree.frequency.points.empty());
    EXPECT_TRUE(degree.nyquist.points.empty());
    // The call passes false as its last argument, where the test above passes true and gets a
    // trajectory.
    EXPECT_FALSE(degree.exact.has_value());
    EXPECT_EQ(degree.loopLines.size(), 2u);
}

}  // namespace
}  // namespace modal
