// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/model_parameters.h"
#include "report/report_degree.h"
#include "synthesis/scan.h"
#include "synthesis/scan_series.h"

namespace modal {

// When a report is made: seconds since 1970 (UTC), and whether the title block shows them in
// UTC (a time given to make a report again to the byte) or in local time.
struct ReportMoment {
    std::int64_t seconds = 0;
    bool universal = false;
};

// Which degree the report tells in full.
enum class ReportedChoice {
    Optimum,         // the scan's alfaопт
    RefinedOptimum,  // alfaопт after the refinement
    Asked,           // the degree asked for (--response, the response window)
};

// A completed scan as the report shows it: its chart's points and markers and its log.
struct ReportScan {
    const ScanSeries* series = nullptr;
    ScanSummary summary;
    std::vector<std::string> lines;
};

// A design report to draw: the parameters in use, the scan when the report is a scan's,
// and the degree it tells in full (none when the scan found no optimum).
struct ReportRequest {
    std::filesystem::path path;           // the PDF to write
    std::filesystem::path parameterFile;  // named in the title block
    ReportMoment created;                 // the date and time in the title block
    std::string program;                  // the program's name and version
    ModelParameters parameters;
    std::optional<ReportScan> scan;
    std::optional<ReportedDegree> degree;
    ReportedChoice choice = ReportedChoice::Asked;
    // Set by the caller to give up drawing (CommandInterrupted once the charts are laid out);
    // null, never.
    const std::atomic<bool>* stop = nullptr;
};

// Draws the report into the content of request.path (PDF bytes) without writing it;
// supplied by the front end that links the chart code, so that the batch core stays free of
// Qt. Throws std::exception with a message for the user on failure.
using ReportRenderer = std::function<std::string(const ReportRequest&)>;

}  // namespace modal
