// SPDX-License-Identifier: GPL-3.0-or-later
// A run that has settled ends without stepping the model: it must end exactly as the full
// loop, step by step, would have ended it.
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "model/command_error.h"
#include "model/delay_line.h"
#include "model/extended.h"
#include "model/gains.h"
#include "model/model_parameters.h"
#include "model/response.h"
#include "model/step_loop.h"
#include "support/exact_example.h"
#include "support/float_bits.h"

namespace modal {
namespace {

using testing::FloatBits;

// Everything a run leaves behind that anyone can see.
struct Outcome {
    std::string ending;  // "completed", "abandoned", or the text of what was thrown
    std::uint32_t e = 0, uMax = 0;
    std::int64_t rows = 0;        // rows observed
    std::uint64_t rowDigest = 0;  // of every bit of every row, in order
    ResponseRow lastRow;
    std::int32_t head = 0;
    std::uint32_t delayed = 0;        // the line's next read
    std::int64_t settledAtStep = -1;  // first step that changed nothing but t (full loop only)
};

void Record(Outcome& outcome, float t, float x, float u) {
    for (float value : {t, x, u})
        outcome.rowDigest = (outcome.rowDigest ^ FloatBits(value)) * 1099511628211u;
    outcome.lastRow = {t, x, u};
    ++outcome.rows;
}

// Ends the run with the stop flag after this step (0: never).
struct RunOptions {
    bool keepRows = true;
    std::int64_t stopAfterStep = 0;
    // Slots of the line beyond factor, as after the parameters were read again; they hold 1
    // before the run, so that the fill of factor zeros leaves them stale.
    std::int32_t extraSlots = 0;
};

void FillWithOnes(DelayLine& line) {
    for (std::int32_t i = 0; i < line.length(); ++i) line.Push(1.0f);
}

std::string Describe(const std::exception& error) {
    return std::string(typeid(error).name()) + ": " + error.what();
}

// The loop as it is written in the model's equations, every step in full: the arithmetic
// of each step, the ring, the abandonment, the clock's fault and refusal, the stop flag.
// It also notes the first step after which nothing but t changed.
Outcome FullRun(ModelParameters state, float alfa, RunOptions options) {
    Outcome outcome;
    DelayLine line(state.factor + options.extraSlots);
    FillWithOnes(line);
    std::atomic<bool> stop{false};
    try {
        const Gains gains = GainsFor(state, alfa);
        const Extended reciprocalA2 = 1.0L / Extended(state.a2);
        const float dt = state.dt;
        float x = 0, dx = 0, ddx = 0, u = 0, E = 0, t = 0, uMax = 0;
        for (std::int32_t i = 0; i < state.factor; ++i) line.Push(0.0f);
        std::int64_t step = 0;
        // Pushes of the value last pushed, in a row, the fill's zeros included.
        std::int64_t samePushes = state.factor;  // stale slots: never enough
        float lastPushed = 0.0f;
        while (t < state.tfinite) {
            const float before[] = {x, dx, ddx, u, E};
            x = StoreSingle(Extended(dx) * dt + x);
            dx = StoreSingle(Extended(ddx) * dt + dx);
            ddx = StoreSingle(
                (((Extended(state.Ku) * u - dx) - Extended(state.a1) * ddx) * reciprocalA2) * dt +
                ddx);
            const float control = StoreSingle(
                (((1.0L - x) - Extended(gains.b1) * dx) - Extended(gains.b2) * ddx) * gains.Ke);
            uMax = std::fmax(uMax, std::fabs(control));
            line.Push(control);
            u = line.Delayed();
            E = StoreSingle(Extended(std::fabs(static_cast<double>(1.0L - x))) * dt + E);
            if (E > 10) {
                outcome.ending = "abandoned";
                break;
            }
            const Extended next = Extended(dt) + t;
            if (!(std::fabs(next) < detail::kSingleOverflow)) detail::ThrowStoreFault(next);
            if (!(static_cast<float>(next) > t)) detail::RefuseStalledTime();
            t = static_cast<float>(next);
            ++step;
            if (options.keepRows) Record(outcome, t, x, control);
            if (step == options.stopAfterStep) stop = true;
            if (stop) throw CommandInterrupted();

            samePushes = FloatBits(control) == FloatBits(lastPushed) ? samePushes + 1 : 1;
            lastPushed = control;
            const float after[] = {x, dx, ddx, u, E};
            bool same = outcome.settledAtStep < 0 && samePushes >= line.length() &&
                        FloatBits(before[3]) == FloatBits(control);
            for (int i = 0; same && i < 5; ++i) same = FloatBits(before[i]) == FloatBits(after[i]);
            if (same) outcome.settledAtStep = step;
        }
        if (outcome.ending.empty()) {
            outcome.ending = "completed";
            outcome.e = FloatBits(StoreSingle(Extended(E) * state.x1));
            outcome.uMax = FloatBits(uMax);
        }
    } catch (const std::exception& error) {
        outcome.ending = Describe(error);
    }
    outcome.head = line.head();
    outcome.delayed = FloatBits(line.Delayed());
    return outcome;
}

// The loop of the program, through the scan's observer or through one that keeps rows.
Outcome ProgramRun(ModelParameters state, float alfa, RunOptions options) {
    Outcome outcome;
    DelayLine line(state.factor + options.extraSlots);
    FillWithOnes(line);
    std::atomic<bool> stop{false};
    RunResult result{123.0f, 456.0f};
    std::int64_t step = 0;
    try {
        bool completed = false;
        const Gains gains = GainsFor(state, alfa);
        if (options.keepRows) {
            completed = detail::IntegrateStepResponse(state, gains, line, result, &stop,
                                                      [&](float t, float x, float u) {
                                                          Record(outcome, t, x, u);
                                                          if (++step == options.stopAfterStep)
                                                              stop = true;
                                                      });
        } else {
            completed = detail::IntegrateStepResponse(state, gains, line, result, &stop,
                                                      detail::NoStepObserver{});
        }
        outcome.ending = completed ? "completed" : "abandoned";
        if (completed) {
            outcome.e = FloatBits(result.e);
            outcome.uMax = FloatBits(result.uMax);
        } else {
            EXPECT_EQ(result.e, 123.0f);  // an abandoned run leaves the record alone
        }
    } catch (const std::exception& error) {
        outcome.ending = Describe(error);
    }
    outcome.head = line.head();
    outcome.delayed = FloatBits(line.Delayed());
    return outcome;
}

// Compares the program's run with the full loop's: with rows, and the scan's way.
::testing::AssertionResult SameAsFullLoop(const ModelParameters& state, float alfa,
                                          const Outcome& full, RunOptions options) {
    for (bool keepRows : {true, false}) {
        if (!keepRows && options.stopAfterStep > 0) continue;  // only an observer can stop it
        RunOptions mode = options;
        mode.keepRows = keepRows;
        const Outcome program = ProgramRun(state, alfa, mode);
        const char* how = keepRows ? "with rows: " : "as the scan: ";
        if (program.ending != full.ending)
            return ::testing::AssertionFailure()
                   << how << "ends \"" << program.ending << "\", not \"" << full.ending << "\"";
        if (program.e != full.e || program.uMax != full.uMax)
            return ::testing::AssertionFailure() << how << "other e or uMax bits";
        if (program.head != full.head || program.delayed != full.delayed)
            return ::testing::AssertionFailure()
                   << how << "line head " << program.head << ", not " << full.head;
        if (!keepRows) continue;
        if (program.rows != full.rows || program.rowDigest != full.rowDigest)
            return ::testing::AssertionFailure()
                   << how << program.rows << " rows, not " << full.rows << ", or other bits";
    }
    return ::testing::AssertionSuccess();
}

// The shipped example's plant and setpoints (examples/modal-synthesis.txt), with its dt.
ModelParameters Example(float tfinite) {
    ModelParameters s = exact_test::Example();
    s.tfinite = tfinite;
    return s;
}

ModelParameters WithFactor(ModelParameters s, std::int32_t factor) {
    s.factor = factor;
    return s;
}

// A plant found to settle on x = 1 with the control value exactly 0.
ModelParameters SettlesOnZeroControl() {
    ModelParameters s;
    s.x1 = 1;
    s.Ku = 0x1.eff1c4p+1f;
    s.a2 = 0x1.422f1ep+0f;
    s.a1 = 0x1.0c9e6p+1f;
    s.factor = 6;
    s.dt = 0x1.277dc2p-3f;
    s.tfinite = 0x1.13b978p+8f;
    return s;
}

// With the smallest subnormal dt, every increment of x'' rounds to 0: x stays 0 and u stays
// Ke, but E (like t) still grows by dt at every step, so the run never settles.
ModelParameters OutputFrozenAtZero() {
    ModelParameters s;
    s.x1 = 1;
    s.Ku = 1;
    s.a2 = 1;
    s.a1 = 1;
    s.factor = 1;
    s.dt = std::numeric_limits<float>::denorm_min();
    s.tfinite = 1000 * s.dt;
    return s;
}

enum class Settles { Never, BeforeTheEnd };
enum class LastControl { Any, Zero, Subnormal };

struct SettledCase {
    const char* name;
    ModelParameters state;
    float alfa;
    std::int64_t stopAfterStep;
    Settles settles;
    LastControl lastControl;
    const char* ending;  // the start of how the run ends
    friend void PrintTo(const SettledCase& c, std::ostream* out) { *out << c.name; }
};

class SettledRunTest : public ::testing::TestWithParam<SettledCase> {};

TEST_P(SettledRunTest, EndsAsTheFullLoop) {
    const auto& c = GetParam();
    const Outcome full = FullRun(c.state, c.alfa, {true, c.stopAfterStep});
    // The case still tests what it names.
    EXPECT_EQ(full.settledAtStep >= 0, c.settles == Settles::BeforeTheEnd);
    if (c.settles == Settles::BeforeTheEnd) {
        EXPECT_LT(full.settledAtStep, full.rows);
    }
    if (c.lastControl == LastControl::Zero) {
        EXPECT_EQ(full.lastRow.u, 0.0f);
    }
    if (c.lastControl == LastControl::Subnormal) {
        EXPECT_NE(full.lastRow.u, 0.0f);
        EXPECT_EQ(std::fpclassify(full.lastRow.u), FP_SUBNORMAL);
    }
    EXPECT_EQ(full.ending.rfind(c.ending, 0), 0u) << full.ending;

    EXPECT_TRUE(SameAsFullLoop(c.state, c.alfa, full, {true, c.stopAfterStep}));
}

const std::string kStalled = typeid(CommandError).name();
const std::string kStopped = typeid(CommandInterrupted).name();

const SettledCase kSettledCases[] = {
    // The example at 1.5 settles at step 5,826 on x = 1 and u = -2.1e-44.
    {"SubnormalControl", Example(400), 1.5f, 0, Settles::BeforeTheEnd, LastControl::Subnormal,
     "completed"},
    {"ZeroControl", SettlesOnZeroControl(), 0x1.0a6b5ap+0f, 0, Settles::BeforeTheEnd,
     LastControl::Zero, "completed"},
    // x settles at 1.0000018: E's increments round away, so the run has settled all the same.
    {"OutputSettledBesideOne", Example(400), 0.8f, 0, Settles::BeforeTheEnd, LastControl::Any,
     "completed"},
    {"OutputFrozenWhileTheErrorGrows", OutputFrozenAtZero(), 0.5f, 0, Settles::Never,
     LastControl::Any, "completed"},
    // dt = 0.025 no longer advances t once t reaches 2^19, 16.8 million steps on.
    {"ClockStallsAfterSettling", Example(1e6f), 0.8f, 0, Settles::BeforeTheEnd, LastControl::Any,
     kStalled.c_str()},
    {"StopAfterSettling", Example(400), 1.5f, 6000, Settles::BeforeTheEnd, LastControl::Any,
     kStopped.c_str()},
    {"StopRightAfterSettling", Example(400), 1.5f, 5826, Settles::BeforeTheEnd, LastControl::Any,
     kStopped.c_str()},
    {"StopBeforeSettling", Example(400), 1.5f, 100, Settles::Never, LastControl::Any,
     kStopped.c_str()},
    {"FactorOne", WithFactor(Example(400), 1), 1.5f, 0, Settles::BeforeTheEnd,
     LastControl::Subnormal, "completed"},
    {"FactorTwo", WithFactor(Example(400), 2), 1.0f, 0, Settles::BeforeTheEnd, LastControl::Any,
     "completed"},
    {"FactorThree", WithFactor(Example(400), 3), 1.0f, 0, Settles::BeforeTheEnd, LastControl::Any,
     "completed"},
    {"Abandoned", Example(400), 2.0f, 0, Settles::Never, LastControl::Any, "abandoned"},
};

INSTANTIATE_TEST_SUITE_P(Table, SettledRunTest, ::testing::ValuesIn(kSettledCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Random plants, dead times, steps, spans and degrees: stable ones that settle, slow ones
// that do not, abandoned ones, and the faults of the gains and of a state beyond range.
TEST(SettledRun, RandomPlantsEndAsTheFullLoop) {
    std::mt19937 random(20240528);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int settled = 0;
    for (int i = 0; i < 3000; ++i) {
        ModelParameters s;
        s.x1 = 0.5f + unit(random);
        s.Ku = 0.2f + 5 * unit(random);
        s.a2 = 0.1f + 3 * unit(random);
        s.a1 = 0.1f + 5 * unit(random);
        s.factor = 1 + static_cast<std::int32_t>(random() % 25);
        s.dt = (0.01f + unit(random)) / static_cast<float>(s.factor);
        s.tfinite = s.dt * static_cast<float>(50 + random() % 4000);
        float alfa = 0.05f + 3 * unit(random);
        if (i % 50 == 0) alfa = -alfa;
        if (i % 50 == 1) alfa *= 1e6f;
        const std::int64_t stopAfterStep = i % 10 == 0 ? random() % 3000 : 0;
        const Outcome full = FullRun(s, alfa, {true, stopAfterStep});
        if (full.settledAtStep >= 0) ++settled;
        ASSERT_TRUE(SameAsFullLoop(s, alfa, full, {true, stopAfterStep}))
            << "plant " << i << ": Ku=" << s.Ku << " a2=" << s.a2 << " a1=" << s.a1
            << " factor=" << s.factor << " dt=" << s.dt << " tfinite=" << s.tfinite
            << " alfa=" << alfa;
    }
    EXPECT_GT(settled, 200) << "too few runs settle to test the shortcut";
}

// A line longer than the fill (the parameters read again after it was made) holds stale
// slots: the run is not settled until its own pushes have covered them.
TEST(SettledRun, StaleSlotsOfALongerLineAreCoveredFirst) {
    const ModelParameters state = Example(400);
    const RunOptions longerLine{true, 0, 7};
    const Outcome full = FullRun(state, 0.8f, longerLine);
    EXPECT_GE(full.settledAtStep, 0);
    EXPECT_TRUE(SameAsFullLoop(state, 0.8f, full, longerLine));
}

}  // namespace
}  // namespace modal
