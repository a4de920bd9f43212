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
    std::string csv = exact ? "alfa,e,uMax,u0,e_exact,uMax_exact\n" : "alfa,e,uMax,u0\n";
    const auto& error = series[static_cast<std::size_t>(SeriesPosition::Error)];
    const auto& control = series[static_cast<std::size_t>(SeriesPosition::Control)];
    const auto& limit = series[static_cast<std::size_t>(SeriesPosition::Limit)];
    std::size_t rows = std::min({error.size(), control.size(), limit.size()});
    if (exact) rows = std::min(rows, exact->size());
    for (std::size_t i = 0; i < rows; ++i) {
        AppendCsvNumber(csv, error[i].x);
        AppendCsvCell(csv, true, error[i].y);
        AppendCsvCell(csv, true, control[i].y);
        AppendCsvCell(csv, true, limit[i].y);
        if (exact) appendExact(csv, (*exact)[i].run);
        csv += '\n';
    }
    return csv;
}

}  // namespace

std::string ScanCsv(const ScanSeries& series) {
    return csvOf(series, std::nullopt);
}

std::string ScanCsv(const ScanSeries& series, std::span<const ExactCheckRow> exact) {
    return csvOf(series, exact);
}

}  // namespace modal
