// SPDX-License-Identifier: GPL-3.0-or-later
// The refinement's runs: the very outcome of the scan's run function, the same on one
// thread and on two, failures in the order of the sequence, and a stop that ends a pair
// without waiting for its runs.
#include "synthesis/refine/refine_runs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "model/command_error.h"
#include "model/extended.h"
#include "model/step_response.h"
#include "support/exact_example.h"

namespace modal {
namespace {

// The shipped example's parameters, with a run of `tfinite` seconds.
ModelParameters Example(float tfinite = 30) {
    ModelParameters state = exact_test::Example();
    state.tfinite = tfinite;
    return state;
}

DegreeOutcome ScanRun(const ModelParameters& parameters, float alfa) {
    ModelParameters state = parameters;
    DelayLine line(state.factor);
    RunResult result;
    DegreeOutcome outcome;
    outcome.completed = SimulateRun(state, line, alfa, result);
    if (outcome.completed) outcome = {true, result.e, result.uMax};
    return outcome;
}

void ExpectSame(const DegreeOutcome& got, const DegreeOutcome& expected, float alfa) {
    EXPECT_EQ(got.completed, expected.completed) << alfa;
    EXPECT_EQ(got.e, expected.e) << alfa;
    EXPECT_EQ(got.uMax, expected.uMax) << alfa;
}

class RefineRunsOnJobs : public ::testing::TestWithParam<int> {};

TEST_P(RefineRunsOnJobs, GiveTheScansOutcomesInTheOrderOfTheSequence) {
    const ModelParameters parameters = Example();
    std::vector<float> started;
    RefineRuns runs(parameters, GetParam(), nullptr, [&](float alfa) { started.push_back(alfa); });
    EXPECT_EQ(runs.parallel(), GetParam() >= 2);
    // 2.1 is abandoned: an outcome without e or peak.
    const std::vector<std::pair<float, float>> pairs = {
        {1.6f, 1.7f}, {1.5874010f, 2.1f}, {2.1f, 0.4f}, {1.6855f, 1.6855f}};
    std::vector<float> expectedOrder;
    for (const auto& [c, d] : pairs) {
        const auto [atC, atD] = runs.runPair(c, d);
        ExpectSame(atC, ScanRun(parameters, c), c);
        ExpectSame(atD, ScanRun(parameters, d), d);
        expectedOrder.insert(expectedOrder.end(), {c, d});
    }
    ExpectSame(runs.run(1.587401f), ScanRun(parameters, 1.587401f), 1.587401f);
    expectedOrder.push_back(1.587401f);
    EXPECT_EQ(started, expectedOrder);
    EXPECT_FALSE(ScanRun(parameters, 2.1f).completed);
}

TEST_P(RefineRunsOnJobs, AFailureOfCComesFirstAndDIsGivenUp) {
    // Ke overflows at 1e13: c fails at once. d is a run of 2 million steps that nobody
    // waits for; then the runs go on.
    const ModelParameters parameters = Example(50000);
    RefineRuns runs(parameters, GetParam(), nullptr, {});
    EXPECT_THROW(runs.runPair(1e13f, 1.6f), FloatingPointFault);
    EXPECT_THROW(runs.runPair(1.6f, 1e13f), FloatingPointFault);
    ExpectSame(runs.run(1.6f), ScanRun(parameters, 1.6f), 1.6f);
}

TEST_P(RefineRunsOnJobs, AStopEndsAPairWhereverItsRunsAre) {
    const ModelParameters parameters = Example(50000);
    for (int stopAt : {0, 1}) {
        std::atomic<bool> stop{false};
        int started = 0;
        RefineRuns runs(parameters, GetParam(), &stop, [&](float) {
            if (started++ == stopAt) stop = true;
        });
        EXPECT_THROW(runs.runPair(1.6f, 1.7f), CommandInterrupted) << stopAt;
        // Stopped, it starts nothing more.
        EXPECT_THROW(runs.run(1.6f), CommandInterrupted);
        EXPECT_EQ(started, stopAt + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Jobs, RefineRunsOnJobs, ::testing::Values(1, 2, 4));

}  // namespace
}  // namespace modal
