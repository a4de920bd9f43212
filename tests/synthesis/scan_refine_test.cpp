// SPDX-License-Identifier: GPL-3.0-or-later
// The scan with the refinement of its optimum: the two lines it adds and where, the refined
// degrees of the example checked against a step loop of the test's own, the cases without
// a refinable alfa**, alfa* at either end, abandoned runs inside the brackets, the same
// lines on any number of threads, and a stop during the refinement.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "log/log_line.h"
#include "model/command_error.h"
#include "model/gains.h"
#include "params/load_parameters.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "synthesis/refine/refine_optimum.h"
#include "synthesis/scan.h"

namespace modal {
namespace {

namespace fs = std::filesystem;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

std::string Example(const std::string& alfa1 = "0.4", const std::string& alfa2 = "3",
                    const std::string& u0 = "2") {
    return "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=" + u0 +
           "\n[L1P]\na2=1\na1=3\n[alfa]\nalfa1=" + alfa1 + "\nalfa2=" + alfa2 +
           "\nalfastep=0.1\n[Model]\nfactor=20\ntfinite=30\n";
}

const char* const kSummaryStart = "Для оптимальной степени устойчивости";

// A run of the closed loop written out here, apart from the program's step loop: the same
// stores and operations, its own record of the delayed control.
struct LoopRun {
    bool completed = false;
    float e = 0;
    float uMax = 0;
};

LoopRun IndependentRun(const ModelParameters& state, float alfa) {
    using L = long double;
    const Gains gains = GainsFor(state, alfa);
    const L reciprocalA2 = 1.0L / L(state.a2);
    const float dt = state.dt;
    // The control the plant gets is the one computed factor − 2 steps before (none for a
    // line of one or two slots); it starts at rest.
    std::vector<float> sent(static_cast<std::size_t>(state.factor), 0.0f);
    const std::size_t lag = state.factor >= 3 ? std::size_t(state.factor - 2) : 0;
    float x = 0, dx = 0, ddx = 0, u = 0, error = 0, t = 0, uMax = 0;
    while (t < state.tfinite) {
        x = float(L(dx) * dt + x);
        dx = float(L(ddx) * dt + dx);
        ddx = float((((L(state.Ku) * u - dx) - L(state.a1) * ddx) * reciprocalA2) * dt + ddx);
        const float control =
            float((((1.0L - x) - L(gains.b1) * dx) - L(gains.b2) * ddx) * gains.Ke);
        uMax = std::fmax(uMax, std::fabs(control));
        sent.push_back(control);
        u = sent[sent.size() - 1 - lag];
        error = float(L(std::fabs(double(1.0L - x))) * dt + error);
        if (error > 10) return {};
        t = float(L(dt) + t);
    }
    return {true, float(L(error) * state.x1), uMax};
}

// Parameters as a scan reads them.
ModelState Loaded(const fs::path& file) {
    ModelState state;
    RecordingHost quiet;
    LoadParameters(state, {file, '.'}, quiet);
    return state;
}

// Sets the stop flag once the refinement asks for its first degree: the first progress
// after the summary's gains line.
class StoppingHost : public RecordingHost {
  public:
    void scanProgress(std::int64_t degree, float alfa) override {
        RecordingHost::scanProgress(degree, alfa);
        if (!lines.empty() && lines.back().starts_with(kSummaryStart)) stop = true;
    }
    std::atomic<bool> stop{false};
};

struct Scanned {
    RecordingHost host;
    ScanSummary summary;
    ModelState state;
};

class ScanRefine : public ::testing::Test {
  protected:
    fs::path write(const std::string& text) { return dir_.Write("p.txt", text); }
    Scanned scan(const std::string& text, bool refine = true, int jobs = 1,
                 bool exactDelay = false) {
        Scanned scanned;
        scanned.summary = ScanStabilityDegrees(scanned.state, {write(text), '.'}, scanned.host,
                                               ScanOptions{jobs, exactDelay, refine});
        return scanned;
    }
    TempDir dir_;
};

// The degree logged with "%.6f" after `key` in `line`.
float Logged(const std::string& line, const std::string& key) {
    const std::size_t at = line.find(key);
    if (at == std::string::npos) return std::nanf("");
    return std::strtof(line.c_str() + at + key.size(), nullptr);
}

TEST_F(ScanRefine, TheExampleReachesTheLimitExactlyAndTheMinimumBetweenTheGridPoints) {
    const Scanned plain = scan(Example(), false);
    const Scanned refined = scan(Example());
    // The scan's lines stay as they are; two follow its gains line.
    ASSERT_EQ(refined.host.lines.size(), plain.host.lines.size() + 2);
    for (std::size_t i = 0; i < plain.host.lines.size(); ++i) {
        EXPECT_EQ(refined.host.lines[i], plain.host.lines[i]);
    }
    EXPECT_EQ(refined.host.points.size(), plain.host.points.size());
    EXPECT_EQ(refined.summary.optimum, plain.summary.optimum);
    EXPECT_FALSE(plain.summary.refinedOptimum);

    const std::string& found = refined.host.lines[plain.host.lines.size()];
    const std::string& gains = refined.host.lines.back();
    ASSERT_TRUE(found.starts_with("Уточненный оптимум: alfa*=1.68")) << found;
    EXPECT_NE(found.find(", alfa**=1.587401 max(u)=2.000000, значит alfaопт=1.587401"),
              std::string::npos)
        << found;
    EXPECT_TRUE(
        gains.starts_with("Для уточненной степени устойчивости alfaопт=1.587401 Ke=2.00000 b2="))
        << gains;

    // alfa**: within u0 at the answer, beyond it at the next single-precision degree.
    ASSERT_TRUE(refined.summary.refinedOptimum);
    const float limit = *refined.summary.refinedOptimum;
    const ModelState parameters = Loaded(dir_.path() / "p.txt");
    const LoopRun atLimit = IndependentRun(parameters, limit);
    ASSERT_TRUE(atLimit.completed);
    EXPECT_LE(atLimit.uMax, parameters.u0);
    const LoopRun past = IndependentRun(parameters, std::nextafter(limit, kInfinity));
    EXPECT_TRUE(!past.completed || past.uMax > parameters.u0);

    // alfa*: near 1.6855, its e as logged, and no worse than the scan's grid around it.
    const float alfaStar = Logged(found, "alfa*=");
    EXPECT_NEAR(alfaStar, 1.6855, 5e-4);
    const LoopRun atStar = IndependentRun(parameters, alfaStar);
    ASSERT_TRUE(atStar.completed);
    EXPECT_EQ(FormatLogLine("%.6f", {double(atStar.e)}),
              found.substr(found.find(" e=") + 3, found.find(',') - found.find(" e=") - 3));
    for (float grid : {1.6f, 1.7f, 1.8f}) {
        EXPECT_LE(atStar.e, IndependentRun(parameters, grid).e) << grid;
    }
    // The gains line is the gains of the refined alfaопт, and the state keeps them.
    const Gains gained = GainsFor(parameters, limit);
    EXPECT_EQ(gains, FormatLogLine(kRefinedGainsLine, {double(limit), double(gained.Ke),
                                                       double(gained.b2), double(gained.b1)}));
    EXPECT_EQ(refined.state.gains.Ke, gained.Ke);
}

TEST_F(ScanRefine, TheLinesAndTheStateAreTheSameOnAnyNumberOfThreads) {
    const Scanned one = scan(Example(), true, 1, true);
    // After the two lines comes the exact check's.
    ASSERT_GE(one.host.lines.size(), 3u);
    EXPECT_TRUE(one.host.lines[one.host.lines.size() - 3].starts_with("Уточненный оптимум"));
    EXPECT_TRUE(one.host.lines.back().starts_with("С точной задержкой part=0.500"));
    for (int jobs = 2; jobs <= 4; ++jobs) {
        const Scanned many = scan(Example(), true, jobs, true);
        EXPECT_EQ(many.host.lines, one.host.lines) << jobs;
        EXPECT_EQ(many.host.progress.size(), one.host.progress.size()) << jobs;
        EXPECT_EQ(many.summary.refinedOptimum, one.summary.refinedOptimum) << jobs;
        EXPECT_EQ(many.state.alfa, one.state.alfa) << jobs;
        EXPECT_EQ(many.state.gains.Ke, one.state.gains.Ke) << jobs;
        EXPECT_EQ(many.state.gains.b2, one.state.gains.b2) << jobs;
        EXPECT_EQ(many.state.gains.b1, one.state.gains.b1) << jobs;
    }
}

TEST_F(ScanRefine, WithoutAnExceedanceAlfaStarStarIsNotRefined) {
    const Scanned within = scan(Example("0.4", "3", "1000"));
    const std::string& found = within.host.lines[within.host.lines.size() - 2];
    ASSERT_TRUE(found.starts_with("Уточненный оптимум: alfa*=1.68")) << found;
    const float alfaStar = Logged(found, "alfa*=");
    EXPECT_NE(found.find(", alfa** не уточняется, значит alfaопт=" +
                         FormatLogLine("%.6f", {double(alfaStar)})),
              std::string::npos)
        << found;
    ASSERT_TRUE(within.summary.refinedOptimum);
    EXPECT_NEAR(*within.summary.refinedOptimum, alfaStar, 1e-6);
}

TEST_F(ScanRefine, AnExceedanceAtTheFirstDegreeStandsForAlfaStarStar) {
    // u0 = 0.01: alfa** is 0.4, with nothing plotted before it.
    const Scanned first = scan(Example("0.4", "3", "0.01"));
    const std::string& found = first.host.lines[first.host.lines.size() - 2];
    ASSERT_TRUE(found.starts_with("Уточненный оптимум: alfa*=1.68")) << found;
    EXPECT_NE(found.find(", alfa** не уточняется, значит alfaопт=0.400000"), std::string::npos)
        << found;
    EXPECT_TRUE(first.host.lines.back().starts_with(
        "Для уточненной степени устойчивости alfaопт=0.400000 Ke=0.03200"))
        << first.host.lines.back();
    EXPECT_EQ(first.summary.refinedOptimum, 0.4f);
}

TEST_F(ScanRefine, AlfaStarAtEitherEndOfTheCurveIsRefinedInsideItsOneNeighbourInterval) {
    struct Case {
        const char* alfa1;
        const char* alfa2;
        float low;
        float high;
    };
    // From 1.7: alfa* is the first degree; up to 1.6: the last.
    for (const Case& range : {Case{"1.7", "3", 1.7f, 1.8f}, Case{"0.4", "1.65", 1.5f, 1.6f}}) {
        const Scanned edge = scan(Example(range.alfa1, range.alfa2, "1000"));
        const std::string& found = edge.host.lines[edge.host.lines.size() - 2];
        const float alfaStar = Logged(found, "alfa*=");
        EXPECT_GE(alfaStar, range.low - 1e-6) << found;
        EXPECT_LE(alfaStar, range.high + 1e-6) << found;
        const ModelState parameters = Loaded(dir_.path() / "p.txt");
        const float end = std::string(range.alfa1) == "1.7" ? range.low : range.high;
        EXPECT_LE(IndependentRun(parameters, alfaStar).e, IndependentRun(parameters, end).e);
        // Both ends lean towards the minimum near 1.6855, which lies outside.
        EXPECT_NEAR(alfaStar, end, 1e-3) << found;
    }
}

TEST_F(ScanRefine, AbandonedRunsInsideTheBracketsCountAsWorstAndBeyondTheLimit) {
    // Brackets the scan would never make, reaching into 2.0 and above, where runs of the
    // example are abandoned.
    const fs::path file = write(Example());
    ModelState state = Loaded(file);
    RefineStart start;
    start.alfaStar = 1.9f;
    start.eStar = IndependentRun(state, 1.9f).e;
    start.belowStar = 1.8f;
    start.aboveStar = 2.5f;
    start.alfaStarStar = 2.5f;
    start.belowStarStar = 1.5f;
    start.belowStarStarUMax = IndependentRun(state, 1.5f).uMax;
    RecordingHost host;
    const float optimum = RefineOptimum(
        state, start, host,
        [&host](std::int64_t degree, float alfa) { host.scanProgress(degree, alfa); }, 1, nullptr);
    EXPECT_EQ(optimum, 1.587401f);
    int abandoned = 0;
    for (const auto& degree : host.progress) {
        if (!IndependentRun(Loaded(file), degree.second).completed) ++abandoned;
    }
    EXPECT_GT(abandoned, 0);
    ASSERT_EQ(host.lines.size(), 2u);
    const float alfaStar = Logged(host.lines[0], "alfa*=");
    EXPECT_GE(alfaStar, 1.8f);
    EXPECT_LT(alfaStar, 2.0f);
    EXPECT_TRUE(IndependentRun(Loaded(file), alfaStar).completed);
    EXPECT_NE(host.lines[0].find("alfa**=1.587401 max(u)=2.000000"), std::string::npos);
}

// The refinement followed by hand: the golden section and the bisection as their rules
// state them, every degree run by the test's own step loop. What the program ran (its
// progress after the scan's degrees) and what it logged must be exactly that, and the
// answers must meet their invariants.
struct RefineCase {
    const char* name;
    std::string parameters;
    friend void PrintTo(const RefineCase& c, std::ostream* os) { *os << c.name; }
};

std::string Plant(const std::string& Ku, const std::string& a2, const std::string& a1,
                  const std::string& u0, const std::string& alfa1, const std::string& alfa2,
                  const std::string& alfastep) {
    return "[Data]\nx1=1\nf0=0\nKu=" + Ku + "\nKf=0\npart=0.5\nu0=" + u0 + "\n[L1P]\na2=" + a2 +
           "\na1=" + a1 + "\n[alfa]\nalfa1=" + alfa1 + "\nalfa2=" + alfa2 +
           "\nalfastep=" + alfastep + "\n[Model]\nfactor=20\ntfinite=20\n";
}

class ScanRefineCase : public ScanRefine, public ::testing::WithParamInterface<RefineCase> {};

TEST_P(ScanRefineCase, RunsTheDegreesItsRulesNameAndItsAnswersMeetTheirInvariants) {
    const RefineCase& test = GetParam();
    const Scanned plain = scan(test.parameters, false);
    const Scanned refined = scan(test.parameters);
    const ModelState parameters = Loaded(dir_.path() / "p.txt");
    const std::vector<RecordingHost::Point> e = plain.host.pointsOf(SeriesPosition::Error);
    const std::vector<RecordingHost::Point> u = plain.host.pointsOf(SeriesPosition::Control);
    ASSERT_FALSE(e.empty());
    auto degreeAt = [&](std::size_t i) { return float(e[i].x); };

    // The scan's findings, from its points: the first least e, the first u above u0.
    std::size_t star = 0;
    for (std::size_t i = 1; i < e.size(); ++i) {
        if (float(e[i].y) < float(e[star].y)) star = i;
    }
    std::optional<std::size_t> beyond;
    for (std::size_t i = 0; i < u.size() && !beyond; ++i) {
        if (float(u[i].y) > parameters.u0) beyond = i;
    }

    std::vector<float> ran;
    auto run = [&](float alfa) {
        ran.push_back(alfa);
        return IndependentRun(parameters, alfa);
    };
    // Golden section between the plotted neighbours of alfa*.
    float a = degreeAt(star == 0 ? 0 : star - 1);
    float b = degreeAt(star + 1 < e.size() ? star + 1 : star);
    float bestAlfa = degreeAt(star);
    float bestE = float(e[star].y);
    std::vector<float> golden;
    for (int round = 0; round < 60 && a < b; ++round) {
        const long double span = static_cast<long double>(b) - a;
        const float c = float(static_cast<long double>(b) - span * 0.6180339887498949L);
        const float d = float(static_cast<long double>(a) + span * 0.6180339887498949L);
        if (!(c < d)) break;
        const LoopRun atC = run(c);
        const LoopRun atD = run(d);
        const float eC = atC.completed ? atC.e : kInfinity;
        const float eD = atD.completed ? atD.e : kInfinity;
        for (const auto& [alfa, error] : {std::pair{c, eC}, std::pair{d, eD}}) {
            golden.push_back(alfa);
            if (error < bestE || (error == bestE && alfa < bestAlfa)) {
                bestAlfa = alfa;
                bestE = error;
            }
        }
        if (eC <= eD) {
            b = d;
        } else {
            a = c;
        }
    }
    // Bisection below the scan's alfa**, when a degree is plotted before it.
    std::optional<float> limit;
    float limitUMax = 0;
    bool limitSettled = true;
    if (beyond && *beyond > 0) {
        float lo = degreeAt(*beyond - 1);
        float hi = degreeAt(*beyond);
        limitUMax = float(u[*beyond - 1].y);
        for (int step = 0;; ++step) {
            const float m = float((static_cast<long double>(lo) + hi) / 2);
            if (m == lo || m == hi) break;
            if (step == 60) {
                limitSettled = false;
                break;
            }
            const LoopRun atM = run(m);
            if (!atM.completed || atM.uMax > parameters.u0) {
                hi = m;
            } else {
                lo = m;
                limitUMax = atM.uMax;
            }
        }
        limit = lo;
    }
    const std::optional<float> standIn =
        limit ? limit : (beyond ? std::optional<float>(degreeAt(*beyond)) : std::nullopt);
    const float optimum = standIn && *standIn < bestAlfa ? *standIn : bestAlfa;

    // The same degrees, in the same order, counted on from the scan's.
    std::vector<float> programRan;
    for (std::size_t i = plain.host.progress.size(); i < refined.host.progress.size(); ++i) {
        programRan.push_back(refined.host.progress[i].second);
        EXPECT_EQ(refined.host.progress[i].first, std::int64_t(i + 1));
    }
    EXPECT_EQ(programRan, ran);
    EXPECT_LE(ran.size(), std::size_t(2 * 60 + 60));

    std::vector<std::string> expected = plain.host.lines;
    expected.push_back(
        limit ? FormatLogLine(kRefinedOptimumLine, {double(bestAlfa), double(bestE), double(*limit),
                                                    double(limitUMax), double(optimum)})
              : FormatLogLine(kRefinedOptimumWithoutLimitLine,
                              {double(bestAlfa), double(bestE), double(optimum)}));
    const Gains gained = GainsFor(parameters, optimum);
    expected.push_back(FormatLogLine(kRefinedGainsLine, {double(optimum), double(gained.Ke),
                                                         double(gained.b2), double(gained.b1)}));
    EXPECT_EQ(refined.host.lines, expected);
    EXPECT_EQ(refined.summary.refinedOptimum, optimum);

    // alfa*: inside its bracket, no degree of the golden section has a smaller e, nor an
    // equal e at a smaller degree.
    const float low = degreeAt(star == 0 ? 0 : star - 1);
    const float high = degreeAt(star + 1 < e.size() ? star + 1 : star);
    EXPECT_GE(bestAlfa, low);
    EXPECT_LE(bestAlfa, high);
    for (const float alfa : golden) {
        const LoopRun other = IndependentRun(parameters, alfa);
        EXPECT_TRUE(!other.completed || other.e > bestE || (other.e == bestE && alfa >= bestAlfa))
            << alfa;
    }
    // alfa**: within u0 there, beyond it (or abandoned) at the next single-precision degree.
    if (limit) {
        const LoopRun within = IndependentRun(parameters, *limit);
        ASSERT_TRUE(within.completed);
        EXPECT_LE(within.uMax, parameters.u0);
        EXPECT_EQ(within.uMax, limitUMax);
        if (limitSettled) {
            const LoopRun next = IndependentRun(parameters, std::nextafter(*limit, kInfinity));
            EXPECT_TRUE(!next.completed || next.uMax > parameters.u0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScanRefineCase,
    ::testing::Values(RefineCase{"LimitBelowTheMinimum", Example()},
                      RefineCase{"LimitBeyondTheMinimumRefinedButNotChosen",
                                 Example("0.4", "3", "3")},
                      RefineCase{"LimitNeverExceeded", Example("0.4", "3", "1000")},
                      RefineCase{"LimitExceededAtTheFirstDegree", Example("0.4", "3", "0.01")},
                      RefineCase{"MinimumAtTheFirstDegree", Example("1.7", "3", "2")},
                      RefineCase{"MinimumAtTheLastDegree", Example("0.4", "1.65", "1000")},
                      RefineCase{"LimitPastTheScansMinimumBelowTheRefinedOne",
                                 Plant("1", "2", "6", "8", "0.8", "3", "0.25")},
                      RefineCase{"LimitAtTheScansMinimum",
                                 Plant("3.5", "0.5", "1", "0.5", "0.7", "2.5", "0.07")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScanRefine, NothingIsRefinedAfterARefusalOrAnError) {
    struct Case {
        const char* name;
        std::string parameters;
    };
    // A step that does not raise alfa is refused after the first degree; a scan from 0
    // divides by zero at its first run.
    const Case cases[] = {
        {"refused step", Plant("2", "1", "3", "2", "0.4", "3", "0")},
        {"division by zero", Plant("2", "1", "3", "2", "0", "3", "0.1")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<std::string> lines[2];
        for (const bool refine : {false, true}) {
            RecordingHost host;
            ModelState state;
            EXPECT_ANY_THROW(ScanStabilityDegrees(state, {write(test.parameters), '.'}, host,
                                                  ScanOptions{1, false, refine}));
            lines[refine] = host.lines;
            EXPECT_TRUE(host.lines.empty() || !host.lines.back().starts_with(kSummaryStart));
        }
        EXPECT_EQ(lines[1], lines[0]);
    }
}

TEST_F(ScanRefine, NothingIsRefinedWithoutAMinimum) {
    // 2.0's run is abandoned: no degree is plotted.
    const Scanned none = scan(Example("2", "3"));
    EXPECT_EQ(none.host.lines.back(),
              "Ни один расчет не завершен: оптимальная степень устойчивости не определена");
    EXPECT_FALSE(none.summary.refinedOptimum);
}

TEST_F(ScanRefine, AStopDuringTheRefinementKeepsTheScansLinesAndNamesTheDegreeUnderWay) {
    const Scanned plain = scan(Example(), false);
    for (int jobs : {1, 2}) {
        StoppingHost host;
        ModelState state;
        EXPECT_THROW(ScanStabilityDegrees(state, {write(Example()), '.'}, host,
                                          ScanOptions{jobs, false, true, false, &host.stop}),
                     CommandInterrupted);
        EXPECT_TRUE(host.stop);
        EXPECT_EQ(host.lines, plain.host.lines) << jobs;
        // The first degree of the golden section: 1.8 − 0.2·0.618…
        EXPECT_FLOAT_EQ(state.alfa, 1.6763932f) << jobs;
    }
}

}  // namespace
}  // namespace modal
