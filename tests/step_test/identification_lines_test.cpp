// SPDX-License-Identifier: GPL-3.0-or-later
#include "step_test/identification_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace modal {
namespace {

// Pins the exact texts that tell of a plant identification: the head line, the result lines and
// the message of a failed fit. aFit() is a successful fit whose last half-width, 1.2, exceeds its
// value, 0.944, and the expected lines warn about that parameter. Tests needing another case
// change their copy of it or fill an empty PlantFit.
PlantFit aFit() {
    PlantFit fit;
    fit.plant = {0.799798135, 5.03051054, 4.72765085, 0.944225015};
    fit.halfWidths = {0.0004, 0.77, 0.15, 1.2};
    fit.rms = 0.2020;
    fit.match = 99.73;
    return fit;
}

TEST(IdentificationLines, TellTheFileAndItsTime) {
    StepRecord record;
    record.samples = {{0, 0, 0}, {60, 1, 1}};
    EXPECT_EQ(IdentificationHeadLine("data.csv", record),
              "Идентификация объекта по данным data.csv: 2 точек, t от 0.000 до 60.000 сек");
}

TEST(IdentificationLines, TellTheParametersTheMatchAndTheSetArguments) {
    const std::vector<std::string> lines = IdentificationResultLines(aFit(), '.');
    // The first line rounds for reading, while the --set line keeps nine significant digits:
    // 0.799798135 is shown as 0.7998.
    const std::vector<std::string> expected{
        "Ku=0.7998 ± 0.0004, a2=5.0305 ± 0.77, a1=4.7277 ± 0.15, part=0.94423 ± 1.2 сек (95%)",
        "Совпадение с данными 99.7%, среднеквадратичная ошибка 0.202",
        "Внимание: part плохо определяется этими данными: нужен более длинный или менее "
        "зашумленный опыт",
        "Для расчета: --set Data.Ku=0.799798135 --set L1P.a2=5.03051054 --set L1P.a1=4.72765085 "
        "--set Data.part=0.944225015"};
    EXPECT_EQ(lines, expected);
}

TEST(IdentificationLines, WriteTheSetArgumentsWithTheLocalesSeparatorOnly) {
    const std::vector<std::string> lines = IdentificationResultLines(aFit(), ',');
    EXPECT_EQ(lines.back(),
              "Для расчета: --set Data.Ku=0,799798135 --set L1P.a2=5,03051054 --set "
              "L1P.a1=4,72765085 --set Data.part=0,944225015");
    // The first comma must be the one of the list's ", ". Had Ku been written as 0,7998, its comma
    // would be found earlier and the positions would differ.
    EXPECT_EQ(lines.front().find(','), lines.front().find(", "));
}

TEST(IdentificationLines, CallAnUndeterminedIntervalInfinite) {
    PlantFit fit = aFit();
    // Index 1 is a2, in the order Ku, a2, a1, part.
    fit.halfWidths[1] = INFINITY;
    EXPECT_NE(IdentificationResultLines(fit, '.').front().find("a2=5.0305 ± inf"),
              std::string::npos);
}

TEST(IdentificationLines, TellWhatAFailedFitTried) {
    PlantFit fit;
    fit.failure = FitFailure::TooManyAttempts;
    // The values appear in the message in this order, the second as a time with three decimals.
    fit.attempts = {48, 27.5, 3, 4000};
    EXPECT_EQ(FitFailureText(fit),
              "Подбор параметров не сошелся: уточнение не остановилось за отведенное число "
              "шагов (перебрано 48 значений запаздывания от 0 до 27.500 сек, уточнено 3 "
              "лучших, расчетов модели 4000)");
}

}  // namespace
}  // namespace modal
