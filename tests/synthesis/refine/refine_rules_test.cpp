// SPDX-License-Identifier: GPL-3.0-or-later
// The sequential rules of the refinement on functions of the test's choosing: the golden
// section's rounds and answer, the bisection's answer and its invariant, abandoned degrees
// inside either bracket, and the bounds on the number of runs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "model/extended.h"
#include "synthesis/refine/refine_rules.h"

namespace modal {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Degrees run through a function of the test; records every degree in order.
class FunctionRuns : public DegreeEvaluator {
  public:
    explicit FunctionRuns(std::function<DegreeOutcome(float)> outcome)
        : outcome_(std::move(outcome)) {}
    DegreeOutcome run(float alfa) override {
        degrees.push_back(alfa);
        return outcome_(alfa);
    }
    std::vector<float> degrees;

  private:
    std::function<DegreeOutcome(float)> outcome_;
};

DegreeOutcome Completed(float e, float uMax = 0) {
    return {true, e, uMax};
}

// e = (alfa − centre)², computed in double and stored: unimodal with its minimum at centre.
FunctionRuns Parabola(float centre) {
    return FunctionRuns([centre](float alfa) {
        const double d = double(alfa) - centre;
        return Completed(float(d * d));
    });
}

TEST(RefineMinimum, FindsTheMinimumOfAUnimodalFunctionToAFewUlps) {
    FunctionRuns runs = Parabola(1.6855f);
    const RefinedMinimum found = RefineMinimum(1.6f, 1.8f, 1.7f, runs.run(1.7f).e, runs);
    EXPECT_NEAR(found.alfa, 1.6855f, 4e-4);  // e is flat to float precision near the minimum
    EXPECT_EQ(found.e, runs.run(found.alfa).e);
}

TEST(RefineMinimum, FollowsTheRoundsAsWrittenAndStopsWhenCAndDMeet) {
    FunctionRuns runs = Parabola(1.6855f);
    RefineMinimum(1.6f, 1.8f, 1.7f, 0.0002f, runs);
    // Each round runs c then d, both from the bracket the previous round left.
    ASSERT_EQ(runs.degrees.size() % 2, 0u);
    ASSERT_LE(runs.degrees.size(), 2u * kMaxRefineRounds);
    float a = 1.6f, b = 1.8f;
    for (std::size_t i = 0; i < runs.degrees.size(); i += 2) {
        const Extended span = Extended(b) - a;
        const float c = StoreSingle(Extended(b) - span * 0.6180339887498949L);
        const float d = StoreSingle(Extended(a) + span * 0.6180339887498949L);
        ASSERT_EQ(runs.degrees[i], c) << "round " << i / 2;
        ASSERT_EQ(runs.degrees[i + 1], d) << "round " << i / 2;
        ASSERT_LT(c, d);
        const double ec = (double(c) - 1.6855f) * (double(c) - 1.6855f);
        const double ed = (double(d) - 1.6855f) * (double(d) - 1.6855f);
        if (float(ec) <= float(ed)) {
            b = d;
        } else {
            a = c;
        }
    }
    // It stopped because the next c and d no longer differ, not because rounds ran out.
    const Extended span = Extended(b) - a;
    EXPECT_FALSE(StoreSingle(Extended(b) - span * kInverseGoldenRatio) <
                 StoreSingle(Extended(a) + span * kInverseGoldenRatio));
}

TEST(RefineMinimum, KeepsAlfaStarWhenNothingRunIsBetterAndTakesTheSmallerDegreeOnATie) {
    FunctionRuns flat([](float) { return Completed(1.0f); });
    const RefinedMinimum kept = RefineMinimum(1.6f, 1.8f, 1.7f, 0.5f, flat);
    EXPECT_EQ(kept.alfa, 1.7f);
    EXPECT_EQ(kept.e, 0.5f);

    FunctionRuns same([](float) { return Completed(0.5f); });
    const RefinedMinimum tie = RefineMinimum(1.6f, 1.8f, 1.7f, 0.5f, same);
    ASSERT_FALSE(same.degrees.empty());
    float smallest = 1.7f;
    for (float alfa : same.degrees) smallest = std::fmin(smallest, alfa);
    EXPECT_EQ(tie.alfa, smallest);
    EXPECT_EQ(tie.e, 0.5f);
}

TEST(RefineMinimum, AnEmptyBracketRunsNothing) {
    FunctionRuns runs = Parabola(1);
    const RefinedMinimum found = RefineMinimum(1.7f, 1.7f, 1.7f, 0.25f, runs);
    EXPECT_TRUE(runs.degrees.empty());
    EXPECT_EQ(found.alfa, 1.7f);
    EXPECT_EQ(found.e, 0.25f);
}

TEST(RefineMinimum, AlfaStarAtEitherEndOfTheBracket) {
    // At the first plotted degree the bracket is [alfa*, next]; at the last, [previous,
    // alfa*]. The minimum outside the bracket pulls the answer to its near end.
    FunctionRuns below = Parabola(0.5f);
    const RefinedMinimum first = RefineMinimum(1.0f, 1.1f, 1.0f, 0.25f, below);
    EXPECT_EQ(first.alfa, 1.0f);
    for (float alfa : below.degrees) EXPECT_TRUE(alfa >= 1.0f && alfa <= 1.1f) << alfa;

    FunctionRuns above = Parabola(2.0f);
    const RefinedMinimum last = RefineMinimum(1.4f, 1.5f, 1.5f, 0.25f, above);
    EXPECT_NEAR(last.alfa, 1.5f, 1e-4);
    EXPECT_LE(last.e, 0.25f);
    for (float alfa : above.degrees) EXPECT_TRUE(alfa >= 1.4f && alfa <= 1.5f) << alfa;
}

TEST(RefineMinimum, AbandonedDegreesCountAsInfiniteError) {
    // Abandoned above 1.75: the bracket [1.6, 1.9] has its minimum at the edge of the
    // abandoned region, and the answer is never an abandoned degree.
    FunctionRuns runs([](float alfa) {
        if (alfa > 1.75f) return DegreeOutcome{};
        return Completed(float(2.0 - alfa));
    });
    const RefinedMinimum found = RefineMinimum(1.6f, 1.9f, 1.7f, 0.3f, runs);
    EXPECT_LE(found.alfa, 1.75f);
    EXPECT_GT(found.alfa, 1.749f);
    EXPECT_EQ(found.e, float(2.0 - found.alfa));
    EXPECT_NE(found.e, kInfinity);
}

TEST(RefineMinimum, RunsAtMostSixtyRoundsOnAWideBracket) {
    FunctionRuns runs = Parabola(1e-30f);
    RefineMinimum(1e-38f, 1e30f, 1e30f, 1e30f, runs);
    EXPECT_EQ(runs.degrees.size(), 2u * kMaxRefineRounds);
}

// The peak control as a step at `limit`: within u0 = 2 up to it, beyond it above.
FunctionRuns StepAt(float limit) {
    return FunctionRuns([limit](float alfa) { return Completed(1, alfa <= limit ? 2.0f : 2.5f); });
}

TEST(RefineLimit, FindsTheLastDegreeWithinTheLimit) {
    FunctionRuns runs = StepAt(1.587401f);
    const RefinedLimit found = RefineLimit(1.5f, 1.7f, 1.6f, 2.0f, runs);
    EXPECT_EQ(found.alfa, 1.587401f);
    EXPECT_EQ(found.uMax, 2.0f);
    EXPECT_LE(runs.degrees.size(), std::size_t(kMaxRefineRounds));
}

TEST(RefineLimit, AbandonedDegreesCountAsBeyondTheLimit) {
    // Abandoned from 1.55: the answer is the last completed degree within u0 below them.
    FunctionRuns runs([](float alfa) {
        if (alfa >= 1.55f) return DegreeOutcome{};
        return Completed(1, 1.0f);
    });
    const RefinedLimit found = RefineLimit(1.5f, 1.0f, 1.6f, 2.0f, runs);
    EXPECT_EQ(std::nextafter(found.alfa, kInfinity), 1.55f);
    EXPECT_EQ(found.uMax, 1.0f);
}

TEST(RefineLimit, KeepsLoWhenItsNeighbourIsTheLimit) {
    FunctionRuns runs = StepAt(1);
    const float hi = std::nextafter(1.5f, kInfinity);
    const RefinedLimit found = RefineLimit(1.5f, 1.25f, hi, 2.0f, runs);
    EXPECT_TRUE(runs.degrees.empty());
    EXPECT_EQ(found.alfa, 1.5f);
    EXPECT_EQ(found.uMax, 1.25f);
}

TEST(RefineLimit, RunsAtMostSixtyDegreesOnAWideBracket) {
    FunctionRuns runs = StepAt(1e-35f);
    RefineLimit(1e-38f, 1, 1e30f, 2.0f, runs);
    EXPECT_EQ(runs.degrees.size(), std::size_t(kMaxRefineRounds));
}

}  // namespace
}  // namespace modal
