// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/csv_export.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "export/csv_cells.h"

namespace modal {
namespace {

// Empty cells for an abandoned check.
void appendExact(std::string& out, const ExactRun& run) {
    // Both cells depend on the same flag, and their separators are written either way, so later
    // columns keep their places.
    AppendCsvCell(out, run.completed, run.e);
    AppendCsvCell(out, run.completed, run.uMax);
}

// The margins' cells; see ScanCsv.
void appendMargins(std::string& out, const MarginsAndPoles& loop) {
    const LoopMargins& m = loop.margins;
    const DominantPoles& p = loop.poles;
    // INFINITY comes out as "inf", which tells an unlimited margin from an undefined one, whose
    // cell is empty.
    AppendCsvCell(out, m.defined, m.gainMarginInfinite ? INFINITY : m.gainMargin);
    AppendCsvCell(out, m.defined && m.phaseMarginDefined, m.phaseMarginDeg);
    // Any delay margin kind other than Finite leaves the cell empty, since there is no number to
    // write.
    AppendCsvCell(out, m.defined && m.delayKind == DelayMarginKind::Finite, m.delayMargin);
    // An unstable loop's sensitivity peak means nothing: the cell stays empty.
    AppendCsvCell(out, m.defined && !LoopUnstable(m), m.sensitivityPeak);
    // Both pole cells hang on one condition, so a row has the whole pole or none of it.
    AppendCsvCell(out, p.certain(), p.re);
    AppendCsvCell(out, p.certain(), p.im);
}

// Shared by the public variants: an absent optional drops its columns from the header and from the
// rows alike, while a present but empty span keeps the header and yields no rows.
std::string csvOf(const ScanSeries& series, std::optional<std::span<const ExactCheckRow>> exact,
                  std::optional<std::span<const MarginsRow>> margins = std::nullopt,
                  std::optional<std::span<const WorstCase>> worst = std::nullopt) {
    std::string csv = ScanCsvHeader(exact.has_value(), margins.has_value(), worst.has_value());
    const auto& error = series[static_cast<std::size_t>(SeriesPosition::Error)];
    const auto& control = series[static_cast<std::size_t>(SeriesPosition::Control)];
    const auto& limit = series[static_cast<std::size_t>(SeriesPosition::Limit)];
    // The shortest input sets the row count, so no index runs past an end: 50 points in each
    // series with 48 exact checks give 48 rows.
    std::size_t rows = std::min({error.size(), control.size(), limit.size()});
    if (exact) rows = std::min(rows, exact->size());
    if (margins) rows = std::min(rows, margins->size());
    if (worst) rows = std::min(rows, worst->size());
    for (std::size_t i = 0; i < rows; ++i) {
        // A null pointer means the column group is absent, so these conditions must match the
        // flags given to the header.
        AppendScanCsvRow(csv, error[i], control[i], limit[i], exact ? &(*exact)[i].run : nullptr,
                         margins ? &(*margins)[i].loop : nullptr, worst ? &(*worst)[i] : nullptr);
    }
    return csv;
}

}  // namespace

std::string ScanCsvHeader(bool exact, bool margins, bool worst) {
    // The order of the names here must follow the order in which AppendScanCsvRow writes its
    // cells.
    std::string header = exact ? "alfa,e,uMax,u0,e_exact,uMax_exact" : "alfa,e,uMax,u0";
    if (margins) {
        header += ",gain_margin,phase_margin_deg,delay_margin,sensitivity_peak,pole_re,pole_im";
    }
    if (worst) header += ",e_worst,umax_worst,ms_worst";
    return header + '\n';
}

void AppendScanCsvRow(std::string& out, const PlotPoint& error, const PlotPoint& control,
                      const PlotPoint& limit, const ExactRun* exact, const MarginsAndPoles* margins,
                      const WorstCase* worst) {
    // The row's degree is taken from the error point alone; the x of the other two points is not
    // read, so all three must belong to the same degree.
    AppendCsvNumber(out, error.x);
    AppendCsvCell(out, true, error.y);
    AppendCsvCell(out, true, control.y);
    AppendCsvCell(out, true, limit.y);
    if (exact) appendExact(out, *exact);
    if (margins) appendMargins(out, *margins);
    if (worst) {
        // These cells are never left empty; an infinite worst case is written as "inf".
        AppendCsvCell(out, true, worst->e);
        AppendCsvCell(out, true, worst->uMax);
        AppendCsvCell(out, true, worst->ms);
    }
    out += '\n';
}

std::string ScanCsv(const ScanSeries& series) {
    return csvOf(series, std::nullopt);
}

std::string ScanCsv(const ScanSeries& series, std::span<const ExactCheckRow> exact) {
    return csvOf(series, exact);
}

std::string ScanCsv(const ScanSeries& series, std::optional<std::span<const ExactCheckRow>> exact,
                    std::span<const MarginsRow> margins) {
    return csvOf(series, exact, margins);
}

std::string RobustScanCsv(const ScanSeries& series,
                          std::optional<std::span<const ExactCheckRow>> exact,
                          std::span<const WorstCase> worst) {
    // Margins are passed as absent, so the worst case columns directly follow the scan's or the
    // exact check's.
    return csvOf(series, exact, std::nullopt, worst);
}

}  // namespace modal
