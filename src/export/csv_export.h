#pragma once

#include <span>
#include <string>

#include "synthesis/scan_series.h"

namespace modal {

// The scan's points as CSV: header "alfa,e,uMax,u0", one row per plotted stability
// degree, numbers with "." and nine significant digits, which read back to the same float.
std::string ScanCsv(const ScanSeries& series);

// The same with the exact check of each row's degree (`exact`, one per plotted degree, in
// order): two more columns, "e_exact,uMax_exact", empty for a check that was abandoned.
// The exact values are doubles, also with nine significant digits: the check is accurate to
// about 1e-7, and more digits would only show the integration's noise.
std::string ScanCsv(const ScanSeries& series, std::span<const ExactCheckRow> exact);

// The header ScanCsv starts with, line end included, without or with the exact columns.
const char* ScanCsvHeader(bool exact);

// Appends the row of one plotted degree as ScanCsv writes it: its e, peak control and limit
// points, and with `exact` (not null) its exact check.
void AppendScanCsvRow(std::string& out, const PlotPoint& error, const PlotPoint& control,
                      const PlotPoint& limit, const ExactRun* exact);

}  // namespace modal
