// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/report_request.h"

namespace modal {

inline constexpr char kReportTitle[] = "Синтез регулятора модальным методом";
inline constexpr char kReportModelEquation[] = "a2·x''' + a1·x'' + x' = Ku·u(t − part)";
inline constexpr char kReportControlLaw[] = "u = Ke·(1 − x − b1·x' − b2·x'')";

// One row of a table: the name, its value, what it means.
struct ReportRow {
    std::string name;
    std::string value;
    std::string meaning;
};

// The title block's lines after the title: the parameter file, the date and time, the
// program.
std::vector<std::string> ReportTitleLines(const ReportRequest& request);

// The title block's short form, at the top of every page.
std::string ReportRunningHead(const ReportRequest& request);

// "Страница 2 из 5".
std::string ReportPageNumber(int page, int pages);

// The plant's and the scan's values, the integration's, and the Robust section's (empty when
// it is not active). Reals are written as read, with as many digits as tell them apart.
std::vector<ReportRow> PlantRows(const ModelParameters& parameters);
std::vector<ReportRow> IntegrationRows(const ModelParameters& parameters);
std::vector<ReportRow> RobustRows(const ModelParameters& parameters);

// The degree a scan's report tells in full: the refined optimum, else the optimum; none when
// the scan found none.
struct ChosenDegree {
    float alfa = 0;
    ReportedChoice choice = ReportedChoice::Optimum;
};
std::optional<ChosenDegree> ScanReportDegree(const ScanSummary& summary);

// The heading of the degree told in full: "Оптимальная степень устойчивости alfaопт=1.60000".
std::string ReportedDegreeHeading(ReportedChoice choice, float alfa);

// The degree's gains as the log prints an optimum's: Ke to 5 decimals, b2 and b1 to 10.
std::vector<ReportRow> GainRows(const ReportedDegree& degree);

// The scan's log lines that tell the refinement (none when it did not run).
std::vector<std::string> RefinementLines(const std::vector<std::string>& scanLines);

// The program's name and version, as the title block gives them.
std::string ReportProgramName();

// The moment a report is made: now, or the time `sourceDateEpoch` gives when it is a count
// of seconds (the SOURCE_DATE_EPOCH of reproducible builds), so that the same report made
// again is the same to the byte.
ReportMoment ReportMomentNow(const char* sourceDateEpoch);

// The moment as the title block shows it: "18.12.2026 04:59" in local time, or
// "18.12.2026 04:59 UTC".
std::string ReportTimeText(const ReportMoment& moment);

// The moment as a PDF's date: "D:20261218045900Z".
std::string PdfDateText(const ReportMoment& moment);

// Section headings and the texts of what is missing.
inline constexpr char kPlantHeading[] = "Объект и регулятор";
inline constexpr char kIntegrationHeading[] = "Параметры интегрирования";
inline constexpr char kRobustHeading[] = "Робастность";
inline constexpr char kScanHeading[] = "Построение графика";
inline constexpr char kScanLogHeading[] = "Журнал построения графика";
inline constexpr char kRefinementHeading[] = "Уточненный оптимум";
inline constexpr char kGainsHeading[] = "Коэффициенты регулятора";
inline constexpr char kStepHeading[] = "Переходный процесс";
inline constexpr char kFrequencyHeading[] = "Частотные характеристики разомкнутого контура";
inline constexpr char kAnalysisHeading[] = "Показатели, запасы устойчивости и полюса";
inline constexpr char kNoOptimumText[] =
    "Оптимальная степень устойчивости не определена: ни один расчет не завершен.";
inline constexpr char kNoFrequencyText[] =
    "Частотные характеристики не определены: коэффициент контура Ku·Ke не положителен.";
inline constexpr char kTableNameColumn[] = "Параметр";
inline constexpr char kTableValueColumn[] = "Значение";
inline constexpr char kTableMeaningColumn[] = "Смысл";

}  // namespace modal
