// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/response_csv.h"

#include <optional>

#include "export/csv_cells.h"

namespace modal {
namespace {

// Longest "%.9g" of a float: sign, nine digits, point and a two-digit exponent
// ("-1.23456789e-38"), 15 characters; a double's exponent may take a third digit.
constexpr std::size_t kLongestNumber = 15;
constexpr std::size_t kLongestExactNumber = 16;

std::string csvOf(const Response& response, std::optional<std::span<const ExactSample>> exact) {
    std::string csv = exact ? "t,x,u,x_exact,u_exact\n" : "t,x,u\n";
    // Sized once for the longest rows: a long response does not copy its text as it grows.
    const std::size_t longestRow =
        3 * kLongestNumber + 3 + (exact ? 2 * kLongestExactNumber + 2 : 0);
    csv.reserve(csv.size() + response.rows.size() * longestRow);
    for (std::size_t i = 0; i < response.rows.size(); ++i) {
        const ResponseRow& row = response.rows[i];
        AppendCsvNumber(csv, row.t);
        AppendCsvCell(csv, true, row.x);
        AppendCsvCell(csv, true, row.u);
        if (exact) {
            const bool reached = i < exact->size() && (*exact)[i].reached;
            AppendCsvCell(csv, reached, reached ? (*exact)[i].x : 0);
            AppendCsvCell(csv, reached, reached ? (*exact)[i].u : 0);
        }
        csv += '\n';
    }
    return csv;
}

}  // namespace

std::string ResponseCsv(const Response& response) {
    return csvOf(response, std::nullopt);
}

std::string ResponseCsv(const Response& response, std::span<const ExactSample> exact) {
    return csvOf(response, exact);
}

}  // namespace modal
