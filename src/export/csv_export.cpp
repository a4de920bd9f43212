#include "export/csv_export.h"

#include <algorithm>
#include <optional>

#include "export/csv_cells.h"

namespace modal {
namespace {

// Empty cells for an abandoned check.
void appendExact(std::string& out, const ExactRun& run) {
    AppendCsvCell(out, run.completed, run.e);
    AppendCsvCell(out, run.completed, run.uMax);
}

std::string csvOf(const ScanSeries& series, std::optional<std::span<const ExactCheckRow>> exact) {
    std::string csv = ScanCsvHeader(exact.has_value());
    const auto& error = series[static_cast<std::size_t>(SeriesPosition::Error)];
    const auto& control = series[static_cast<std::size_t>(SeriesPosition::Control)];
    const auto& limit = series[static_cast<std::size_t>(SeriesPosition::Limit)];
    std::size_t rows = std::min({error.size(), control.size(), limit.size()});
    if (exact) rows = std::min(rows, exact->size());
    for (std::size_t i = 0; i < rows; ++i) {
        AppendScanCsvRow(csv, error[i], control[i], limit[i], exact ? &(*exact)[i].run : nullptr);
    }
    return csv;
}

}  // namespace

const char* ScanCsvHeader(bool exact) {
    return exact ? "alfa,e,uMax,u0,e_exact,uMax_exact\n" : "alfa,e,uMax,u0\n";
}

void AppendScanCsvRow(std::string& out, const PlotPoint& error, const PlotPoint& control,
                      const PlotPoint& limit, const ExactRun* exact) {
    AppendCsvNumber(out, error.x);
    AppendCsvCell(out, true, error.y);
    AppendCsvCell(out, true, control.y);
    AppendCsvCell(out, true, limit.y);
    if (exact) appendExact(out, *exact);
    out += '\n';
}

std::string ScanCsv(const ScanSeries& series) {
    return csvOf(series, std::nullopt);
}

std::string ScanCsv(const ScanSeries& series, std::span<const ExactCheckRow> exact) {
    return csvOf(series, exact);
}

}  // namespace modal
