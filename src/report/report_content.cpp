// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/report_content.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <string_view>

#include "log/log_line.h"
#include "synthesis/refine/refine_optimum.h"

namespace modal {
namespace {

// The shortest text that reads back as the same single-precision value, "." as decimal
// separator whatever the locale: a value as the file gave it, not rounded to the log's 3
// decimals.
std::string exactly(float value) {
    char text[32];
    // The shortest form of a float is far below 32 characters (-1.1754944e-38 has 14), so the
    // error code needs no check. to_chars writes no terminating null, hence the length taken from
    // end.ptr.
    const auto end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}

std::string percent(float value) {
    return exactly(value) + "%";
}

// A format's constant start: what every line it makes begins with.
std::string_view startOf(std::string_view format) {
    // A format without '%' is returned whole, since find then gives npos and substr stops at the
    // end.
    return format.substr(0, format.find('%'));
}

}  // namespace

std::vector<std::string> ReportTitleLines(const ReportRequest& request) {
    return {"Файл параметров: " + request.parameterFile.string(),
            "Дата и время: " + ReportTimeText(request.created), "Программа: " + request.program};
}

std::string ReportRunningHead(const ReportRequest& request) {
    return std::string(kReportTitle) + " · " + request.parameterFile.filename().string() + " · " +
           ReportTimeText(request.created);
}

std::string ReportPageNumber(int page, int pages) {
    return "Страница " + std::to_string(page) + " из " + std::to_string(pages);
}

std::vector<ReportRow> PlantRows(const ModelParameters& p) {
    return {
        {"Ku", exactly(p.Ku), "коэффициент усиления объекта"},
        {"a2", exactly(p.a2), "коэффициент при x'''"},
        {"a1", exactly(p.a1), "коэффициент при x''"},
        {"part", exactly(p.part), "запаздывание, сек"},
        {"u0", exactly(p.u0), "ограничение уровня управления"},
        {"x1", exactly(p.x1), "масштаб критерия e"},
        {"f0", exactly(p.f0), "не используется в расчете"},
        {"Kf", exactly(p.Kf), "не используется в расчете"},
        {"alfa1", exactly(p.alfa1), "начало диапазона степени устойчивости"},
        {"alfa2", exactly(p.alfa2), "конец диапазона (не включается)"},
        {"alfastep", exactly(p.alfastep), "шаг степени устойчивости"},
    };
}

std::vector<ReportRow> IntegrationRows(const ModelParameters& p) {
    return {
        {"factor", std::to_string(p.factor), "кратность: шагов интегрирования на запаздывание"},
        {"dt", exactly(p.dt), "шаг интегрирования part/factor, сек"},
        {"tfinite", exactly(p.tfinite), "время одного расчета, сек"},
    };
}

std::vector<ReportRow> RobustRows(const ModelParameters& p) {
    if (!RobustActive(p.robust)) return {};
    const RobustParameters& r = p.robust;
    // A zero Msmax means no limit on the peak, so the row says that in a word instead of printing
    // 0. The tolerances are percentages, and a zero there stays "0%".
    return {
        {"Msmax", r.Msmax == 0 ? std::string("нет") : exactly(r.Msmax),
         "наибольший допустимый пик чувствительности"},
        {"dKu", percent(r.dKu), "допуск на Ku"},
        {"da2", percent(r.da2), "допуск на a2"},
        {"da1", percent(r.da1), "допуск на a1"},
        {"dpart", percent(r.dpart), "допуск на запаздывание part"},
    };
}

std::optional<ChosenDegree> ScanReportDegree(const ScanSummary& summary) {
    // The refined optimum is tested first because a summary may hold both. The choice is returned
    // with the degree so that ReportedDegreeHeading can name which of the two it is.
    if (summary.refinedOptimum)
        return ChosenDegree{*summary.refinedOptimum, ReportedChoice::RefinedOptimum};
    if (summary.optimum) return ChosenDegree{*summary.optimum, ReportedChoice::Optimum};
    return std::nullopt;
}

std::string ReportedDegreeHeading(ReportedChoice choice, float alfa) {
    // The refined optimum is told to 6 decimals and the other choices to 5, so 1.6 reads 1.600000
    // or 1.60000.
    switch (choice) {
        case ReportedChoice::Optimum:
            return FormatLogLine("Оптимальная степень устойчивости alfaопт=%.5f", {double(alfa)});
        case ReportedChoice::RefinedOptimum:
            return FormatLogLine("Уточненная оптимальная степень устойчивости alfaопт=%.6f",
                                 {double(alfa)});
        case ReportedChoice::Asked:
            break;
    }
    return FormatLogLine("Степень устойчивости alfa=%.5f", {double(alfa)});
}

std::vector<ReportRow> GainRows(const ReportedDegree& degree) {
    const Gains& g = degree.gains;
    return {
        {"Ke", FormatLogLine("%.5f", {double(g.Ke)}), "коэффициент усиления регулятора"},
        {"b2", FormatLogLine("%.10f", {double(g.b2)}), "коэффициент при x''"},
        {"b1", FormatLogLine("%.10f", {double(g.b1)}), "коэффициент при x'"},
    };
}

std::vector<std::string> RefinementLines(const std::vector<std::string>& scanLines) {
    std::vector<std::string> lines;
    for (const std::string& line : scanLines) {
        // A scan line is recognised by the constant text before the first '%' of its format, so
        // the formats and the lines logged must keep the same start. That start must not be empty:
        // an empty one would match every line.
        for (const char* format :
             {kRefinedOptimumLine, kRefinedOptimumWithoutLimitLine, kRefinedGainsLine}) {
            if (line.starts_with(startOf(format))) {
                lines.push_back(line);
                // A line is taken once even if it matches several formats, and the lines stay in
                // the scan's order.
                break;
            }
        }
    }
    return lines;
}

std::string ReportProgramName() {
    // The two literals are joined by the compiler, so MODAL_VERSION has to be defined as a quoted
    // string.
    return "modal-synthesis " MODAL_VERSION;
}

ReportMoment ReportMomentNow(const char* sourceDateEpoch) {
    if (sourceDateEpoch != nullptr) {
        const std::string_view text(sourceDateEpoch);
        std::int64_t seconds = 0;
        const auto end = std::from_chars(text.data(), text.data() + text.size(), seconds);
        // The whole text must be one non-negative decimal count. "12a" stops before the end, ""
        // and " 5" give no number, a count beyond 64 bits reports an error and "-5" is below zero;
        // each of these falls through to the current time without a message.
        if (!text.empty() && end.ec == std::errc() && end.ptr == text.data() + text.size() &&
            seconds >= 0) {
            // A given time is marked universal, so the title block does not depend on the time
            // zone of the machine that makes the report.
            return {seconds, true};
        }
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return {std::chrono::duration_cast<std::chrono::seconds>(now).count(), false};
}

namespace {

std::string formatted(const ReportMoment& moment, bool universal, const char* format) {
    const auto seconds = static_cast<std::time_t>(moment.seconds);
    std::tm parts{};
    // The _r functions fill the caller's own struct instead of a shared static one. They return
    // null when the year does not fit an int, as with a count of seconds near the 64-bit limit,
    // and the text is then empty.
    if ((universal ? gmtime_r(&seconds, &parts) : localtime_r(&seconds, &parts)) == nullptr) {
        return {};
    }
    char text[40];
    // strftime returns the length without the terminating null, and 0 if the text did not fit. The
    // formats used here make about 20 characters for a four-digit year, well within the 40.
    return std::string(text, std::strftime(text, sizeof text, format, &parts));
}

}  // namespace

std::string ReportTimeText(const ReportMoment& moment) {
    return moment.universal ? formatted(moment, true, "%d.%m.%Y %H:%M UTC")
                            : formatted(moment, false, "%d.%m.%Y %H:%M");
}

std::string PdfDateText(const ReportMoment& moment) {
    // This is in UTC even when the title block shows local time, because the closing Z of the
    // format states UTC.
    return formatted(moment, true, "D:%Y%m%d%H%M%SZ");
}

}  // namespace modal
