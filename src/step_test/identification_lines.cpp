// SPDX-License-Identifier: GPL-3.0-or-later
#include "step_test/identification_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace modal {
namespace {

// printf's "%.Ng" and "%.Nf", with "." whatever the process locale is.
std::string general(double value, int digits) {
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    return std::string(buffer, end.ptr);
}

std::string fixed(double value, int digits) {
    char buffer[400];
    // The largest double has 309 digits before the point, so with a sign, the point and the few
    // decimals asked for here it fits in 400 characters.
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    return std::string(buffer, end.ptr);
}

std::string withSeparator(std::string text, char separator) {
    // Every '.' is replaced, so this must be given a lone number and not a whole sentence.
    std::replace(text.begin(), text.end(), '.', separator);
    return text;
}

}  // namespace

std::string ParameterValueText(double value, char separator) {
    // Nine significant digits let a single-precision value read back unchanged. The --set
    // arguments in IdentificationResultLines use the same count, so keep the two equal.
    return withSeparator(general(value, 9), separator);
}

std::string IdentificationHeadLine(const std::string& name, const StepRecord& record) {
    // The record must hold at least one sample, since front() and back() are undefined on an empty
    // one. The span is taken from the first and last samples, not from a search for the extremes.
    return "Идентификация объекта по данным " + name + ": " +
           std::to_string(record.samples.size()) + " точек, t от " +
           fixed(record.samples.front().t, 3) + " до " + fixed(record.samples.back().t, 3) + " сек";
}

std::vector<std::string> IdentificationResultLines(const PlantFit& fit, char separator) {
    // The order here must match kPlantParameterNames, fit.halfWidths and the keys below, because
    // all four are read with the same index.
    const double values[] = {fit.plant.Ku, fit.plant.a2, fit.plant.a1, fit.plant.part};
    std::string parameters;
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0) parameters += ", ";
        parameters += std::string(kPlantParameterNames[i]) + "=" + general(values[i], 5) + " ± " +
                      general(fit.halfWidths[i], 2);
    }
    std::vector<std::string> lines{parameters + " сек (95%)",
                                   "Совпадение с данными " + fixed(fit.match, 1) +
                                       "%, среднеквадратичная ошибка " + general(fit.rms, 4)};
    for (std::size_t i = 0; i < 4; ++i) {
        // A half-width above the value's size means the interval includes zero: 0.5 ± 0.8 runs
        // from -0.3 to 1.3, so even the sign is uncertain. An infinite half-width warns too, while
        // one equal to the value does not.
        if (fit.halfWidths[i] > std::abs(values[i])) {
            lines.push_back("Внимание: " + std::string(kPlantParameterNames[i]) +
                            " плохо определяется этими данными: нужен более длинный или менее "
                            "зашумленный опыт");
        }
    }
    const char* keys[] = {"Data.Ku", "L1P.a2", "L1P.a1", "Data.part"};
    std::string set = "Для расчета:";
    // The values are written again with 9 digits instead of the 5 shown above, so that a scan
    // starts from the fitted plant and not from its rounded form.
    for (std::size_t i = 0; i < 4; ++i)
        set += std::string(" --set ") + keys[i] + "=" +
               withSeparator(general(values[i], 9), separator);
    lines.push_back(set);
    return lines;
}

std::string StepTestReadingProgressText(std::uint64_t read, std::uint64_t size, double seconds) {
    std::string text = "Чтение данных: ";
    if (size > 0) {
        // The division drops the fraction, so 459 of 1000 bytes shows 45%. The cap keeps the share
        // at 100 if more bytes are read than the size given.
        text += std::to_string(std::min<std::uint64_t>(100, read * 100 / size)) + "%";
    } else {
        // Whole units of 1024 * 1024 bytes are counted, so the text shows 0 until the first is
        // complete.
        text += std::to_string(read / (1024 * 1024)) + " МБ";
    }
    return text + ", прошло " + fixed(seconds, 1) + " с";
}

std::string FitProgressText(double seconds) {
    return "Подбор параметров, прошло " + fixed(seconds, 1) + " с";
}

std::string FitFailureText(const PlantFit& fit) {
    const FitAttempts& tried = fit.attempts;
    std::string text = "Подбор параметров не сошелся: ";
    switch (fit.failure) {
        case FitFailure::None:
            break;
        case FitFailure::NoStep:
            // An input without a step returns at once, leaving out the counts of what was tried;
            // the other failures go on to the common ending with those counts.
            return text + "вход не меняется: нет ступеньки";
        case FitFailure::ZeroGain:
            text += "лучшее совпадение дает Ku=0, выход не следует за входом";
            break;
        case FitFailure::NotFinite:
            text += "модель вышла за пределы представимых чисел";
            break;
        case FitFailure::TooManyAttempts:
            text += "уточнение не остановилось за отведенное число шагов";
            break;
    }
    return text + " (перебрано " + std::to_string(tried.deadTimes) +
           " значений запаздывания от 0 до " + fixed(tried.deadTimeMax, 3) + " сек, уточнено " +
           std::to_string(tried.polished) + " лучших, расчетов модели " +
           std::to_string(tried.evaluations) + ")";
}

}  // namespace modal
