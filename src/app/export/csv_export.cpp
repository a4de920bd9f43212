#include "app/export/csv_export.h"

#include <algorithm>
#include <charconv>

namespace modal {
namespace {

// "%.9g" without the locale.
void appendNumber(std::string& out, double value) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
    out.append(buffer, result.ptr);
}

}  // namespace

std::string ScanCsv(const ScanSeries& series) {
    std::string csv = "alfa,e,uMax,u0\n";
    const auto& error = series[static_cast<std::size_t>(SeriesPosition::Error)];
    const auto& control = series[static_cast<std::size_t>(SeriesPosition::Control)];
    const auto& limit = series[static_cast<std::size_t>(SeriesPosition::Limit)];
    const std::size_t rows = std::min({error.size(), control.size(), limit.size()});
    for (std::size_t i = 0; i < rows; ++i) {
        appendNumber(csv, error[i].x);
        csv += ',';
        appendNumber(csv, error[i].y);
        csv += ',';
        appendNumber(csv, control[i].y);
        csv += ',';
        appendNumber(csv, limit[i].y);
        csv += '\n';
    }
    return csv;
}

}  // namespace modal
