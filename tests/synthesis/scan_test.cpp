// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/scan.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/command_error.h"
#include "model/extended.h"
#include "support/recording_host.h"

namespace modal {
namespace {

using Lines = std::vector<std::string>;

constexpr std::size_t kEchoLines = 4;

ParameterSource Fixture(const char* name) {
    return {std::filesystem::path(MODAL_TEST_DATA_DIR) / name, '.'};
}

Lines Logged(const Lines& lines) {
    Lines journal;
    for (const auto& line : lines) journal.push_back("log " + line);
    return journal;
}

// The fixtures "within_limit" to "control_above_1000" share one loop that can be
// followed by hand: Ku = a2 = 1, a1 = 0, dt = 0.5 and four steps per run. x stays 0 for
// three steps and then reaches alfa^3 / 8, so e = 1.5 + |1 - alfa^3 / 8| / 2, exactly in
// single precision, with its minimum 1.5 at alfa 2. The peak control level grows with
// alfa (0.125 at 0.5, 1 at 1, about 4.22 at 1.5, 16 at 2, about 81 at 2.5, about 311 at 3,
// about 931 at 3.5, 2348 at 4); each fixture sets u0 to put the first exceedance where
// it wants it.
const std::vector<float> kHalfStepAlfa = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f};
const std::vector<float> kHalfStepE = {1.9921875f, 1.9375f, 1.7890625f, 1.5f,
                                       1.9765625f, 2.6875f, 3.6796875f, 5.0f};

// What every scan that gets to its runs does first: the echo, the clearing and the start line.
Lines JournalUpToTheStart(const RecordingHost& host) {
    Lines journal = Logged(Lines(host.lines.begin(), host.lines.begin() + kEchoLines));
    journal.push_back("clear");
    journal.push_back(std::string("log ") + kScanStartedLine);
    return journal;
}

std::vector<float> First(const std::vector<float>& values, std::size_t count) {
    return {values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count)};
}

// The scan numbers the degrees it starts from 1, and the plotted ones are the first it
// started; a degree whose run was abandoned or refused was started but not plotted.
void ExpectAnnounced(const RecordingHost& host, const std::vector<float>& plotted,
                     std::size_t announced) {
    ASSERT_EQ(host.progress.size(), announced);
    for (std::size_t i = 0; i < announced; ++i) {
        EXPECT_EQ(host.progress[i].first, static_cast<std::int64_t>(i + 1));
        if (i < plotted.size()) {
            EXPECT_EQ(host.progress[i].second, plotted[i]);
        }
    }
}

std::string Degree(std::size_t number) {
    return "degree " + std::to_string(number);
}

const Lines kOptimumAtTwo = {
    "Минимум e=1.500 достигнут при alfa=2.000",
    "Результаты синтеза:",
    "alfa**=2.000 > alfa*=2.000, значит alfaопт=2.000",
    "Минимально возможная ошибка e(2.000)=1.500",
    "Для оптимальной степени устойчивости alfaопт=2.00000 Ke=8.00000 b2=0.7500000000 "
    "b1=1.3750000000",
};

// The degree 4 exceeds both u0 = 1000 and the stop at 1000; the minimum stays at 2.
const Lines kExceededAtFour = {"При alfa=4.000 max(u)=2348.000 стал больше чем u0=1000.000",
                               "Также при alfa=4.000 e=5.000"};
const Lines kStoppedAtFour = {
    "При alfa=4.000 max(u)=2348.000 больше 1000: расчет остановлен",
    "Минимум e=1.500 достигнут при alfa=2.000",
    "Результаты синтеза:",
    "alfa**=4.000 > alfa*=2.000, значит alfaопт=2.000",
    "Минимально возможная ошибка e(2.000)=1.500",
    "Для оптимальной степени устойчивости alfaопт=2.00000 Ke=8.00000 b2=0.7500000000 "
    "b1=1.3750000000",
};

struct ScanCase {
    const char* name;
    const char* file;
    std::vector<float> alfa;  // X of the plotted degrees, in order
    std::vector<float> e;     // Y of the error series
    float u0;
    int exceedAt;           // index of the first degree whose peak exceeds u0; -1 for none
    Lines exceedLines;      // logged before that degree's points
    Lines summary;          // after the loop
    float alfaAfterScan;    // where the loop stopped
    std::size_t announced;  // degrees started: the plotted ones and an abandoned one
};

class ScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTest, LogsAndPlotsInOrder) {
    const auto& c = GetParam();
    ModelState state;
    RecordingHost host;
    ScanStabilityDegrees(state, Fixture(c.file), host);

    // Echo, clearing, start line, then per degree: its announcement, the exceedance lines if
    // any and the three points; the announcement of a degree whose run was abandoned; then
    // the summary.
    ASSERT_GE(host.lines.size(), kEchoLines);
    Lines expected = JournalUpToTheStart(host);
    for (std::size_t i = 0; i < c.alfa.size(); ++i) {
        expected.push_back(Degree(i + 1));
        if (static_cast<int>(i) == c.exceedAt) {
            for (const auto& line : Logged(c.exceedLines)) expected.push_back(line);
        }
        for (const char* entry : {"point 0", "point 1", "point 2"}) expected.push_back(entry);
    }
    for (std::size_t i = c.alfa.size(); i < c.announced; ++i) expected.push_back(Degree(i + 1));
    for (const auto& line : Logged(c.summary)) expected.push_back(line);
    EXPECT_EQ(host.journal, expected);

    ASSERT_EQ(host.points.size(), 3 * c.alfa.size());
    for (std::size_t i = 0; i < c.alfa.size(); ++i) {
        SCOPED_TRACE("degree " + std::to_string(i));
        const auto& error = host.points[3 * i];
        const auto& control = host.points[3 * i + 1];
        const auto& limit = host.points[3 * i + 2];
        EXPECT_EQ(error.series, SeriesPosition::Error);
        EXPECT_EQ(control.series, SeriesPosition::Control);
        EXPECT_EQ(limit.series, SeriesPosition::Limit);
        for (const auto* point : {&error, &control, &limit}) {
            EXPECT_EQ(point->x, static_cast<double>(c.alfa[i]));
        }
        EXPECT_EQ(error.y, static_cast<double>(c.e[i]));
        EXPECT_EQ(limit.y, static_cast<double>(c.u0));
        // The plotted peak agrees with where the log says u0 was first exceeded.
        if (c.exceedAt < 0 || static_cast<int>(i) < c.exceedAt) {
            EXPECT_LE(control.y, static_cast<double>(c.u0));
        } else if (static_cast<int>(i) == c.exceedAt) {
            EXPECT_GT(control.y, static_cast<double>(c.u0));
        }
    }
    EXPECT_EQ(host.clearCalls, 1);
    ExpectAnnounced(host, c.alfa, c.announced);
    EXPECT_EQ(state.alfa, c.alfaAfterScan);
}

const ScanCase kScanCases[] = {
    {"NoRunExceedsTheLimit",
     "within_limit.txt",
     First(kHalfStepAlfa, 7),
     First(kHalfStepE, 7),
     1000.0f,
     -1,
     {},
     kOptimumAtTwo,
     4.0f,
     7},
    {"LimitFirstExceededBelowTheMinimum",
     "limit_below_minimum.txt",
     First(kHalfStepAlfa, 7),
     First(kHalfStepE, 7),
     2.0f,
     2,
     {"При alfa=1.500 max(u)=4.219 стал больше чем u0=2.000", "Также при alfa=1.500 e=1.789"},
     {
         "Минимум e=1.500 достигнут при alfa=2.000",
         "Результаты синтеза:",
         "alfa**=1.500 < alfa*=2.000, значит aопт=1.500",
         // The e of the run at alfa**, not the minimum.
         "Минимально возможная ошибка e(1.500)=1.789",
         "Для оптимальной степени устойчивости alfaопт=1.50000 Ke=3.37500 b2=1.3333333731 "
         "b1=1.7037037611",
     },
     4.0f,
     7},
    {"LimitFirstExceededAtTheMinimum",
     "limit_at_minimum.txt",
     First(kHalfStepAlfa, 7),
     First(kHalfStepE, 7),
     10.0f,
     3,
     {"При alfa=2.000 max(u)=16.000 стал больше чем u0=10.000", "Также при alfa=2.000 e=1.500"},
     kOptimumAtTwo,
     4.0f,
     7},
    {"LimitFirstExceededAboveTheMinimum",
     "limit_above_minimum.txt",
     First(kHalfStepAlfa, 7),
     First(kHalfStepE, 7),
     50.0f,
     4,
     // Later degrees exceed u0 too but are neither recorded nor logged.
     {"При alfa=2.500 max(u)=81.055 стал больше чем u0=50.000", "Также при alfa=2.500 e=1.977"},
     {
         "Минимум e=1.500 достигнут при alfa=2.000",
         "Результаты синтеза:",
         "alfa**=2.500 > alfa*=2.000, значит alfaопт=2.000",
         "Минимально возможная ошибка e(2.000)=1.500",
         "Для оптимальной степени устойчивости alfaопт=2.00000 Ke=8.00000 b2=0.7500000000 "
         "b1=1.3750000000",
     },
     4.0f,
     7},
    // alfa 4 is plotted, then the loop ends although alfa 4.5 and 5 would complete.
    {"PeakControlAbove1000EndsTheLoop", "control_above_1000.txt", kHalfStepAlfa, kHalfStepE,
     1000.0f, 7, kExceededAtFour, kStoppedAtFour, 4.0f, 8},
    // dt = 1 and four steps: e = 3 + |1 - alfa^3|, exactly 10 at alfa 2 (completed) and
    // above 10 at 2.5 (abandoned: no points, the summary covers the earlier runs).
    {"AbandonedRunEndsTheLoop",
     "abandoned_run.txt",
     {0.5f, 1.0f, 1.5f, 2.0f},
     {3.875f, 3.0f, 5.375f, 10.0f},
     1000.0f,
     -1,
     {},
     {
         "При alfa=2.500 интеграл ошибки превысил 10: расчет прерван",
         "Минимум e=3.000 достигнут при alfa=1.000",
         "Результаты синтеза:",
         "alfa**=1.000 > alfa*=1.000, значит alfaопт=1.000",
         "Минимально возможная ошибка e(1.000)=3.000",
         "Для оптимальной степени устойчивости alfaопт=1.00000 Ke=1.00000 b2=3.0000000000 "
         "b1=2.0000000000",
     },
     2.5f,
     5},
    // alfa would stop advancing by 0.5 long before 1e9, but nothing walks the range
    // ahead: the runs end at alfa 4, as in the fixture above.
    {"RangeFarBeyondWhereTheStepIsLost", "big_alfa2.txt", kHalfStepAlfa, kHalfStepE, 1000.0f, 7,
     kExceededAtFour, kStoppedAtFour, 4.0f, 8},
};

INSTANTIATE_TEST_SUITE_P(Table, ScanTest, ::testing::ValuesIn(kScanCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScanStabilityDegrees, EchoesTheParametersFirst) {
    ModelState state;
    RecordingHost host;
    ScanStabilityDegrees(state, Fixture("within_limit.txt"), host);
    ASSERT_GE(host.lines.size(), kEchoLines);
    EXPECT_EQ(Lines(host.lines.begin(), host.lines.begin() + kEchoLines),
              (Lines{
                  "Расчет будет выполнен для следующих исходных данных:",
                  "x1=1.000 f0=0.000 Ku=1.000 Kf=0.000 part=0.500 u0=1000.000 a2=1.000 a1=0.000",
                  "Параметры интегрирования:",
                  "Кратность dt=1 dt=0.5000 сек tfinite=2.00 сек",
              }));
}

// Peaks of degrees whose gains and states are exact in single precision.
TEST(ScanStabilityDegrees, PlotsThePeakControlLevel) {
    ModelState state;
    RecordingHost host;
    ScanStabilityDegrees(state, Fixture("control_above_1000.txt"), host);
    std::vector<double> peaks;
    for (const auto& point : host.points) {
        if (point.series == SeriesPosition::Control) peaks.push_back(point.y);
    }
    ASSERT_EQ(peaks.size(), 8u);
    EXPECT_EQ(peaks[0], 0.125);   // alfa 0.5
    EXPECT_EQ(peaks[1], 1.0);     // alfa 1
    EXPECT_EQ(peaks[3], 16.0);    // alfa 2
    EXPECT_EQ(peaks[7], 2348.0);  // alfa 4
}

TEST(ScanStabilityDegrees, LeavesTheGainsOfTheOptimum) {
    ModelState state;
    RecordingHost host;
    ScanStabilityDegrees(state, Fixture("limit_below_minimum.txt"), host);
    EXPECT_EQ(state.gains.Ke, 3.375f);  // alfa 1.5, not the last run's alfa 3.5
}

// alfa is the rounded sum of the previous alfa and the step, so rounding accumulates.
struct CountCase {
    const char* name;
    const char* file;
    std::size_t degrees;
    float lastAlfa;
    float alfaAfterScan;
};

class ScanPointCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(ScanPointCountTest, StepsAlfaBySingleSums) {
    const auto& c = GetParam();
    ModelState state;
    RecordingHost host;
    ScanStabilityDegrees(state, Fixture(c.file), host);
    ASSERT_EQ(host.points.size(), 3 * c.degrees);
    EXPECT_EQ(host.points.back().x, static_cast<double>(c.lastAlfa));
    for (std::size_t i = 1; i < c.degrees; ++i) {
        EXPECT_LT(host.points[3 * (i - 1)].x, host.points[3 * i].x);
    }
    ASSERT_EQ(host.progress.size(), c.degrees);
    EXPECT_EQ(host.progress.back().second, c.lastAlfa);
    EXPECT_EQ(state.alfa, c.alfaAfterScan);
}

const CountCase kCountCases[] = {
    {"NineDegrees", "nine_points.txt", 9, 0.9000001f, 1.0000001f},
    {"TwentySixDegrees", "twenty_six_points.txt", 26, 2.9999993f, 3.0999992f},
};

INSTANTIATE_TEST_SUITE_P(Table, ScanPointCountTest, ::testing::ValuesIn(kCountCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every run of this fixture takes a single step, so every e is 1: the first of the equal
// minima is alfa*. The last degree, 2.9999993, prints as 3.000 and is the first whose peak
// (its Ke, about 27) exceeds u0.
TEST(ScanStabilityDegrees, EqualMinimaKeepTheFirstDegree) {
    ModelState state;
    RecordingHost host;
    ScanStabilityDegrees(state, Fixture("twenty_six_points.txt"), host);
    EXPECT_EQ(host.linesFrom(kEchoLines),
              (Lines{
                  kScanStartedLine,
                  "При alfa=3.000 max(u)=27.000 стал больше чем u0=26.900",
                  "Также при alfa=3.000 e=1.000",
                  "Минимум e=1.000 достигнут при alfa=0.500",
                  "Результаты синтеза:",
                  "alfa**=3.000 > alfa*=0.500, значит alfaопт=0.500",
                  "Минимально возможная ошибка e(0.500)=1.000",
                  "Для оптимальной степени устойчивости alfaопт=0.50000 Ke=0.12500 "
                  "b2=12.0000000000 b1=-2.0000000000",
              }));
}

// No run sets the minimum: one line replaces the summary.
struct NoRunCase {
    const char* name;
    const char* file;
    Lines earlyStop;  // why the loop ended before alfa2, if it did
    float alfaAfterScan;
    std::size_t announced;  // degrees started, none of them plotted
};

class ScanWithoutCompletedRunTest : public ::testing::TestWithParam<NoRunCase> {};

TEST_P(ScanWithoutCompletedRunTest, LogsThatNoOptimumExists) {
    const auto& c = GetParam();
    ModelState state;
    RecordingHost host;
    ScanStabilityDegrees(state, Fixture(c.file), host);
    ASSERT_GE(host.lines.size(), kEchoLines);
    Lines expected = JournalUpToTheStart(host);
    for (std::size_t i = 0; i < c.announced; ++i) expected.push_back(Degree(i + 1));
    for (const auto& line : Logged(c.earlyStop)) expected.push_back(line);
    expected.push_back(std::string("log ") + kNoOptimumLine);
    EXPECT_EQ(host.journal, expected);
    EXPECT_EQ(state.alfa, c.alfaAfterScan);
}

const NoRunCase kNoRunCases[] = {
    {"EmptyRange", "empty_range.txt", {}, 1.0f, 0},
    // An empty range is not refused, whatever the step.
    {"EmptyRangeWithZeroStep", "empty_range_zero_step.txt", {}, 2.0f, 0},
    {"FirstRunAbandoned",
     "first_run_abandoned.txt",
     {"При alfa=2.500 интеграл ошибки превысил 10: расчет прерван"},
     2.5f,
     1},
    // Time would stop advancing at 2^24 s, but the run is abandoned after a few steps.
    {"FirstRunAbandonedLongBeforeTimeStalls",
     "long_span_first_run_abandoned.txt",
     {"При alfa=2.500 интеграл ошибки превысил 10: расчет прерван"},
     2.5f,
     1},
};

INSTANTIATE_TEST_SUITE_P(Table, ScanWithoutCompletedRunTest, ::testing::ValuesIn(kNoRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScanStabilityDegrees, ZeroFirstDegreeDividesByZeroBeforeAnyPoint) {
    ModelState state;
    RecordingHost host;
    try {
        ScanStabilityDegrees(state, Fixture("zero_alfa1.txt"), host);
        ADD_FAILURE() << "no fault";
    } catch (const FloatingPointFault& fault) {
        EXPECT_EQ(fault.kind(), FloatingPointFault::Kind::DivisionByZero);
        EXPECT_STREQ(fault.what(), "Floating point division by zero");
    }
    EXPECT_EQ(host.linesFrom(kEchoLines), Lines{kScanStartedLine});
    EXPECT_EQ(host.clearCalls, 1);
    EXPECT_TRUE(host.points.empty());
    // The fault comes with the first degree's gains, right after its announcement.
    EXPECT_EQ(host.journal.back(), Degree(1));
}

TEST(ScanStabilityDegrees, ZeroFactorFaultsWhileReadingTheParameters) {
    ModelState state;
    RecordingHost host;
    try {
        ScanStabilityDegrees(state, Fixture("zero_factor.txt"), host);
        ADD_FAILURE() << "no fault";
    } catch (const FloatingPointFault& fault) {
        EXPECT_EQ(fault.kind(), FloatingPointFault::Kind::DivisionByZero);
    }
    EXPECT_TRUE(host.journal.empty());
}

// Setups whose runs could not mean anything are refused after the echo, before the
// first run, in this order: factor, tfinite, x1.
struct UpFrontRefusalCase {
    const char* name;
    const char* file;
    const char* message;
};

class ScanUpFrontRefusalTest : public ::testing::TestWithParam<UpFrontRefusalCase> {};

TEST_P(ScanUpFrontRefusalTest, RefusesBeforeTheFirstRun) {
    const auto& c = GetParam();
    ModelState state;
    RecordingHost host;
    try {
        ScanStabilityDegrees(state, Fixture(c.file), host);
        ADD_FAILURE() << "not refused";
    } catch (const CommandError& error) {
        EXPECT_STREQ(error.what(), c.message);
    }
    ASSERT_EQ(host.lines.size(), kEchoLines);
    EXPECT_EQ(host.journal.back(), "clear");
    EXPECT_TRUE(host.points.empty());
}

const UpFrontRefusalCase kUpFrontRefusalCases[] = {
    {"NegativeFactor", "negative_factor.txt",
     "Линия задержки должна иметь хотя бы одну ячейку, а factor=-5: задайте factor не меньше 1"},
    {"HugeFactor", "huge_factor.txt",
     "Линия задержки factor=2147483647 слишком длинная: задайте factor не больше 10000000"},
    {"ZeroTime", "zero_tfinite.txt",
     "Время расчета tfinite=0.00 сек не положительно: задайте tfinite больше нуля"},
    {"NegativeTime", "negative_tfinite.txt",
     "Время расчета tfinite=-5.00 сек не положительно: задайте tfinite больше нуля"},
    {"ZeroScale", "zero_x1.txt",
     "Масштаб критерия x1=0.000 не положителен: задайте x1 больше нуля"},
    {"NegativeScale", "negative_x1.txt",
     "Масштаб критерия x1=-1.000 не положителен: задайте x1 больше нуля"},
    {"TimeBeforeScale", "time_and_scale_refused.txt",
     "Время расчета tfinite=0.00 сек не положительно: задайте tfinite больше нуля"},
};

INSTANTIATE_TEST_SUITE_P(Table, ScanUpFrontRefusalTest, ::testing::ValuesIn(kUpFrontRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A scan that cannot go on is refused where it gets stuck; what it did before stays.
struct StuckCase {
    const char* name;
    const char* file;
    std::vector<float> alfa;  // the degrees plotted before the refusal
    const char* message;
    float alfaAfterScan;
    std::size_t announced;  // degrees started before the refusal
};

constexpr const char* kAlfaStalls =
    "Степень устойчивости не растет: шаг alfastep не положителен или слишком мал для "
    "диапазона alfa1..alfa2, задайте больший alfastep";
constexpr const char* kTimeStalls =
    "Шаг интегрирования dt=part/factor не продвигает время до tfinite: задайте part, factor "
    "и tfinite так, чтобы шаг был больше нуля и не терялся на фоне tfinite";

class ScanStuckTest : public ::testing::TestWithParam<StuckCase> {};

TEST_P(ScanStuckTest, RefusesWhereItStalls) {
    const auto& c = GetParam();
    ModelState state;
    RecordingHost host;
    try {
        ScanStabilityDegrees(state, Fixture(c.file), host);
        ADD_FAILURE() << "not refused";
    } catch (const CommandError& error) {
        EXPECT_STREQ(error.what(), c.message);
    }
    // No summary: the lines end with the start line or with the last degree's points.
    EXPECT_EQ(host.linesFrom(kEchoLines), Lines{kScanStartedLine});
    ASSERT_EQ(host.points.size(), 3 * c.alfa.size());
    for (std::size_t i = 0; i < c.alfa.size(); ++i) {
        EXPECT_EQ(host.points[3 * i].x, static_cast<double>(c.alfa[i]));
    }
    ExpectAnnounced(host, c.alfa, c.announced);
    EXPECT_EQ(state.alfa, c.alfaAfterScan);
}

const StuckCase kStuckCases[] = {
    {"ZeroStep", "zero_step.txt", {0.5f}, kAlfaStalls, 0.5f, 1},
    {"NegativeStep", "negative_step.txt", {0.5f}, kAlfaStalls, 0.0f, 1},
    {"StepLostInRounding", "tiny_step.txt", {1.0f}, kAlfaStalls, 1.0f, 1},
    // The smallest denormal step: 1.5 is run before the step is found lost.
    {"StepLostAfterTheFirstRun", "step_lost_after_a_run.txt", {1.5f}, kAlfaStalls, 1.5f, 1},
    {"ZeroTimeStep", "zero_dead_time.txt", {}, kTimeStalls, 0.5f, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, ScanStuckTest, ::testing::ValuesIn(kStuckCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The stop flag stops the running command at an integration step; this sink sets it once
// the first degree's points are in.
class StoppingAfterTheFirstDegree : public RecordingHost {
  public:
    void addPoint(SeriesPosition series, double x, double y) override {
        RecordingHost::addPoint(series, x, y);
        if (series == SeriesPosition::Limit) flag = true;
    }
    std::atomic<bool> flag{false};
};

TEST(ScanStabilityDegrees, StopsWhenTheStopFlagIsSet) {
    ModelState state;
    StoppingAfterTheFirstDegree host;
    EXPECT_THROW(ScanStabilityDegrees(state, Fixture("within_limit.txt"), host,
                                      ScanOptions{.stop = &host.flag}),
                 CommandInterrupted);
    EXPECT_EQ(host.points.size(), 3u);  // the first degree only
    EXPECT_EQ(host.linesFrom(kEchoLines), Lines{kScanStartedLine});
}

}  // namespace
}  // namespace modal
