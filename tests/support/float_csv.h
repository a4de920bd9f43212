// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace modal::testing {

// The rows of a CSV file of numbers, each read back to `Columns` floats (a value that does
// not read, or a row with more or fewer values, fails the test); the header line goes to
// `header`.
template <std::size_t Columns>
std::vector<std::array<float, Columns>> ReadFloatCsv(const std::filesystem::path& path,
                                                     std::string& header) {
    std::ifstream file(path);
    std::getline(file, header);
    std::vector<std::array<float, Columns>> rows;
    for (std::string line; std::getline(file, line);) {
        std::array<float, Columns> values{};
        const char* p = line.data();
        const char* end = p + line.size();
        for (float& value : values) {
            const auto result = std::from_chars(p, end, value);
            EXPECT_EQ(result.ec, std::errc()) << line;
            p = result.ptr + (result.ptr < end ? 1 : 0);
        }
        EXPECT_EQ(p, end) << line;
        rows.push_back(values);
    }
    return rows;
}

}  // namespace modal::testing
