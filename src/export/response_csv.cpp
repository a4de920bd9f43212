// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/response_csv.h"

#include <optional>
#include <string_view>

#include "export/csv_cells.h"

namespace modal {
namespace {

// Longest "%.9g" of a float: sign, nine digits, point and a two-digit exponent
// ("-1.23456789e-38"), 15 characters; a double's exponent may take a third digit.
constexpr std::size_t kLongestNumber = 15;
constexpr std::size_t kLongestExactNumber = 16;

// Rows are formatted a block at a time, so that a stop is seen within milliseconds however
// long the response, and a file gets its text without the whole of it held in memory.
constexpr std::size_t kRowsPerBlock = 4096;

bool appendCsv(const Response& response, std::optional<std::span<const ExactSample>> exact,
               const std::function<void(std::string_view)>& sink, const std::atomic<bool>* stop) {
    std::string block = exact ? "t,x,u,x_exact,u_exact\n" : "t,x,u\n";
    const std::size_t longestRow =
        3 * kLongestNumber + 3 + (exact ? 2 * kLongestExactNumber + 2 : 0);
    block.reserve(block.size() + kRowsPerBlock * longestRow);
    for (std::size_t i = 0; i < response.rows.size(); ++i) {
        const ResponseRow& row = response.rows[i];
        AppendCsvNumber(block, row.t);
        AppendCsvCell(block, true, row.x);
        AppendCsvCell(block, true, row.u);
        if (exact) {
            const bool reached = i < exact->size() && (*exact)[i].reached;
            AppendCsvCell(block, reached, reached ? (*exact)[i].x : 0);
            AppendCsvCell(block, reached, reached ? (*exact)[i].u : 0);
        }
        block += '\n';
        if ((i + 1) % kRowsPerBlock == 0) {
            if (stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
            sink(block);
            block.clear();
        }
    }
    sink(block);
    return true;
}

std::string csvOf(const Response& response, std::optional<std::span<const ExactSample>> exact) {
    std::string csv;
    appendCsv(
        response, exact, [&csv](std::string_view block) { csv.append(block); }, nullptr);
    return csv;
}

}  // namespace

std::string ResponseCsv(const Response& response) {
    return csvOf(response, std::nullopt);
}

std::string ResponseCsv(const Response& response, std::span<const ExactSample> exact) {
    return csvOf(response, exact);
}

bool AppendResponseCsv(const Response& response, const std::span<const ExactSample>* exact,
                       const std::function<void(std::string_view)>& sink,
                       const std::atomic<bool>* stop) {
    return appendCsv(response, exact ? std::optional(*exact) : std::nullopt, sink, stop);
}

}  // namespace modal
