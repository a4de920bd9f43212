#include "app/export/response_csv.h"

#include <charconv>

namespace modal {
namespace {

// Longest "%.9g" of a float: sign, nine digits, point and a two-digit exponent
// ("-1.23456789e-38"), 15 characters.
constexpr std::size_t kLongestNumber = 15;

void appendNumber(std::string& out, float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::general, 9);
    out.append(buffer, result.ptr);
}

}  // namespace

std::string ResponseCsv(const Response& response) {
    std::string csv = "t,x,u\n";
    // Sized once for the longest rows: a long response does not copy its text as it grows.
    csv.reserve(csv.size() + response.rows.size() * (3 * kLongestNumber + 3));
    for (const ResponseRow& row : response.rows) {
        appendNumber(csv, row.t);
        csv += ',';
        appendNumber(csv, row.x);
        csv += ',';
        appendNumber(csv, row.u);
        csv += '\n';
    }
    return csv;
}

}  // namespace modal
