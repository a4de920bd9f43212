// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "synthesis/scan_series.h"

namespace modal {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour every point of a scan series is drawn in, on the screen and in a picture:
// e blue, the peak control level green, the control limit u0 red; the exact check's e
// shares e's blue (its curve is dashed).
constexpr Rgb SeriesColour(SeriesPosition series) {
    switch (series) {
        case SeriesPosition::Control:
            return {0, 128, 0};
        case SeriesPosition::Limit:
            return {255, 0, 0};
        case SeriesPosition::Error:
        case SeriesPosition::Exact:
            break;
    }
    return {0, 0, 255};
}

}  // namespace modal
