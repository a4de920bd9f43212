// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "gui/response/response_seams.h"
#include "model/model_parameters.h"
#include "report/report_request.h"
#include "synthesis/scan.h"
#include "synthesis/scan_series.h"

class QWidget;

namespace modal {

// A completed scan as its report tells it, kept from its end until the next scan starts.
struct ScanForReport {
    ScanSeries series;  // the chart's points, taken when a report is saved
    ScanSummary summary;
    std::vector<std::string> lines;  // the scan's log
    ModelParameters parameters;      // as the scan read them
    bool exactDelay = false;         // the scan checked its degrees with the exact dead time
};

// The report of `scan`, with its chosen degree computed (ScanReportDegree), titled with
// `parameterFile` and the time now.
ReportRequest ScanReportRequest(const ScanForReport& scan,
                                const std::filesystem::path& parameterFile);

// The report of the degree `alfa` of `parameters` alone, with the exact check when `exactDelay`.
ReportRequest DegreeReportRequest(const ModelParameters& parameters, float alfa, bool exactDelay,
                                  const std::filesystem::path& parameterFile);

// The path to write a report chosen as `chosen` into: ".pdf" added to a name without an
// extension.
std::filesystem::path ReportPathFor(const QString& chosen);

// "Сохранить отчет…": asks for a file through `seams` ("Отчет PDF (*.pdf)"), draws the report
// that `request` makes for it and writes it as the exports write; nothing when the dialog is
// cancelled. Throws what computing, drawing or writing throws.
void SaveReport(QWidget* parent, const ResponseSeams& seams,
                const std::function<ReportRequest()>& request);

}  // namespace modal
