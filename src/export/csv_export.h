// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>

#include "synthesis/robust/worst_case.h"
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

// The same (with or without the exact check's columns) with each degree's margins and
// dominant poles (`margins`, one per plotted degree, in order) in six more columns,
// "gain_margin,phase_margin_deg,delay_margin,sensitivity_peak,pole_re,pole_im": nine
// significant digits, "inf" for an infinite gain margin, an empty cell where a figure is not
// defined (every one when Ku·Ke is not positive; the delay margin also when the loop with
// the dead time is unstable; the poles when none was found, or when the search may have
// missed the rightmost). pole_im is >= 0: the pole and its conjugate.
std::string ScanCsv(const ScanSeries& series, std::optional<std::span<const ExactCheckRow>> exact,
                    std::span<const MarginsRow> margins);

// The same (with or without the exact check's columns) for a scan whose parameters have an
// active Robust section: each plotted degree's worst case over the plant's corners (`worst`,
// one per plotted degree, in order) in three more columns, "e_worst,umax_worst,ms_worst",
// nine significant digits or "inf".
std::string RobustScanCsv(const ScanSeries& series,
                          std::optional<std::span<const ExactCheckRow>> exact,
                          std::span<const WorstCase> worst);

// The header ScanCsv starts with, line end included, with the exact and the margins' columns
// as asked, and with `worst` the worst case's: "e_worst,umax_worst,ms_worst".
std::string ScanCsvHeader(bool exact, bool margins = false, bool worst = false);

// Appends the row of one plotted degree as ScanCsv writes it: its e, peak control and limit
// points, with `exact` (not null) its exact check, with `margins` (not null) its margins
// and poles, and with `worst` (not null) its worst case over the plant's corners, nine
// significant digits or "inf".
void AppendScanCsvRow(std::string& out, const PlotPoint& error, const PlotPoint& control,
                      const PlotPoint& limit, const ExactRun* exact,
                      const MarginsAndPoles* margins = nullptr, const WorstCase* worst = nullptr);

}  // namespace modal
