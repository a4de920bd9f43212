/*
 * Joins the scan's separate series into CSV rows by index. Both ScanCsv overloads go through
 * csvOf, and passing exact checks, even an empty span, selects the six-column header.
 */
#include "app/export/csv_export.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace modal {
namespace {

// "%.9g" without the locale.
void appendNumber(std::string& out, double value) {
    char buffer[32];
    // Nine significant digits with sign and exponent take at most 16 characters, so the buffer
    // cannot overflow.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
    out.append(buffer, result.ptr);
}

// Empty cells for an abandoned check.
void appendExact(std::string& out, const ExactRun& run) {
    // The commas are written even without values, which keeps the row at six columns.
    out += ',';
    if (run.completed) appendNumber(out, run.e);
    out += ',';
    if (run.completed) appendNumber(out, run.uMax);
}

std::string csvOf(const ScanSeries& series, std::optional<std::span<const ExactCheckRow>> exact) {
    std::string csv = exact ? "alfa,e,uMax,u0,e_exact,uMax_exact\n" : "alfa,e,uMax,u0\n";
    const auto& error = series[static_cast<std::size_t>(SeriesPosition::Error)];
    const auto& control = series[static_cast<std::size_t>(SeriesPosition::Control)];
    const auto& limit = series[static_cast<std::size_t>(SeriesPosition::Limit)];
    // The shortest series sets the row count: sizes 5, 5 and 4 give 4 rows. The degree is taken
    // from the error series alone, so equal indices must mean equal degrees.
    std::size_t rows = std::min({error.size(), control.size(), limit.size()});
    if (exact) rows = std::min(rows, exact->size());
    for (std::size_t i = 0; i < rows; ++i) {
        appendNumber(csv, error[i].x);
        csv += ',';
        appendNumber(csv, error[i].y);
        csv += ',';
        appendNumber(csv, control[i].y);
        csv += ',';
        appendNumber(csv, limit[i].y);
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
