// SPDX-License-Identifier: GPL-3.0-or-later
// How the scan of the shipped example ends when single values of it change: finished runs,
// early stops that say why, refusals where the scan would get stuck or mean nothing, and
// values written for the other decimal separator.
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/batch_fixture.h"

namespace modal::testing {
namespace {

using Lines = std::vector<std::string>;

std::string ShippedExample() {
    std::ifstream file(MODAL_EXAMPLE_PARAMS, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The shipped example with some of its lines "key=value" replaced.
std::string ExampleWith(const std::vector<std::string>& replacements) {
    std::istringstream example(ShippedExample());
    std::string text, line;
    while (std::getline(example, line)) {
        for (const std::string& replacement : replacements) {
            const std::string key = replacement.substr(0, replacement.find('=') + 1);
            if (line.rfind(key, 0) == 0) line = replacement;
        }
        text += line + '\n';
    }
    return text;
}

Lines SplitLines(const std::string& text) {
    Lines lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

const char* const kStarted = "Выполняю расчет...";
const char* const kNoOptimum =
    "Ни один расчет не завершен: оптимальная степень устойчивости не определена";

// Stands for the output of the shipped example, unchanged.
const Lines kAsShipped = {"(as the shipped example)"};

struct OutcomeCase {
    const char* name;
    std::vector<std::string> replacements;
    const char* locale;
    int exitStatus;
    Lines afterEcho;  // the lines after the four echo lines, or kAsShipped
    const char* err;
    friend void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }
};

class BatchScanOutcome : public BatchCommandLine,
                         public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(BatchScanOutcome, EndsAsItShould) {
    const OutcomeCase& c = GetParam();
    if (!LocaleAvailable(c.locale)) GTEST_SKIP() << c.locale << " is not installed";
    const auto params = writeParams("p.txt", ExampleWith(c.replacements));
    const ProcessOutcome outcome = run({"--batch", "--params", params.string()}, c.locale);
    EXPECT_EQ(outcome.exitStatus, c.exitStatus);
    EXPECT_EQ(outcome.err, c.err);
    const Lines lines = SplitLines(outcome.out);
    ASSERT_GE(lines.size(), 4u) << outcome.out;
    if (c.afterEcho == kAsShipped) {
        const auto shipped = writeParams("shipped.txt", ShippedExample());
        EXPECT_EQ(outcome.out, run({"--batch", "--params", shipped.string()}).out);
    } else {
        EXPECT_EQ(Lines(lines.begin() + 4, lines.end()), c.afterEcho);
    }
}

const std::string kAlfaStalls =
    "Степень устойчивости не растет: шаг alfastep не положителен или слишком мал для "
    "диапазона alfa1..alfa2, задайте больший alfastep.\n";

INSTANTIATE_TEST_SUITE_P(
    Table, BatchScanOutcome,
    ::testing::Values(
        // alfa would stall near the end of these ranges, but the run at 2.0 is abandoned
        // first, exactly as with alfa2=3.
        OutcomeCase{"RangeToThreeMillion", {"alfa2=3e6"}, "C.UTF-8", 0, kAsShipped, ""},
        OutcomeCase{"RangeToOneBillion", {"alfa2=1e9"}, "C.UTF-8", 0, kAsShipped, ""},
        // Time would stall at 2^19 s, but the first run is abandoned long before.
        OutcomeCase{
            "LongTimeSpanFirstRunAbandoned",
            {"alfa1=0.1", "tfinite=1000000"},
            "C.UTF-8",
            0,
            {kStarted, "При alfa=0.100 интеграл ошибки превысил 10: расчет прерван", kNoOptimum},
            ""},
        // The degree 1.5 is run before the step is found lost.
        OutcomeCase{"StepLostAfterARun",
                    {"alfa1=1.5", "alfastep=2.5e-45"},
                    "C.UTF-8",
                    1,
                    {kStarted},
                    kAlfaStalls.c_str()},
        OutcomeCase{"ZeroStep", {"alfastep=0"}, "C.UTF-8", 1, {kStarted}, kAlfaStalls.c_str()},
        OutcomeCase{"ZeroTimeSpan",
                    {"tfinite=0"},
                    "C.UTF-8",
                    1,
                    {},
                    "Время расчета tfinite=0.00 сек не положительно: задайте tfinite больше "
                    "нуля.\n"},
        OutcomeCase{"ZeroScale",
                    {"x1=0"},
                    "C.UTF-8",
                    1,
                    {},
                    "Масштаб критерия x1=0.000 не положителен: задайте x1 больше нуля.\n"},
        OutcomeCase{"HugeFactor",
                    {"factor=2147483647"},
                    "C.UTF-8",
                    1,
                    {},
                    "Линия задержки factor=2147483647 слишком длинная: задайте factor не "
                    "больше 10000000.\n"},
        // No dead time and a fine step: the runs complete until Ke passes 1000 at 13.
        OutcomeCase{"ControlAbove1000",
                    {"part=0.001", "factor=2", "alfa1=12", "alfa2=20", "alfastep=1", "u0=2000"},
                    "C.UTF-8",
                    0,
                    {kStarted, "При alfa=13.000 max(u)=1098.500 больше 1000: расчет остановлен",
                     "Минимум e=0.231 достигнут при alfa=13.000",
                     "Результаты синтеза:", "alfa**=13.000 > alfa*=13.000, значит alfaопт=13.000",
                     "Минимально возможная ошибка e(13.000)=0.231",
                     "Для оптимальной степени устойчивости alfaопт=13.00000 Ke=1098.50000 "
                     "b2=0.0163859818 b1=0.2303140610"},
                    ""},
        // The shipped file under a "," locale: the fractions take their defaults, and
        // the warnings say why the first run is abandoned.
        OutcomeCase{
            "PointsUnderACommaLocale",
            {},
            "ru_RU.UTF-8",
            0,
            {"Внимание: part=0.5 не число при разделителе дробной части \",\", взято "
             "значение по умолчанию 0.100",
             "Внимание: alfa1=0.4 не число при разделителе дробной части \",\", взято "
             "значение по умолчанию 0.100",
             "Внимание: alfastep=0.1 не число при разделителе дробной части \",\", "
             "взято значение по умолчанию 0.100",
             kStarted, "При alfa=0.100 интеграл ошибки превысил 10: расчет прерван", kNoOptimum},
            ""},
        OutcomeCase{
            "CommaUnderAPointLocale",
            {"alfa1=0,4"},
            "C.UTF-8",
            0,
            {"Внимание: alfa1=0,4 не число при разделителе дробной части \".\", "
             "взято значение по умолчанию 0.100",
             kStarted, "При alfa=0.100 интеграл ошибки превысил 10: расчет прерван", kNoOptimum},
            ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace modal::testing
