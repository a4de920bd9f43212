// SPDX-License-Identifier: GPL-3.0-or-later
// The colours the scan's curves are drawn in, alike on the screen and in a picture.
#include "presentation/series_colours.h"

#include <gtest/gtest.h>

namespace modal {
namespace {

struct ColourCase {
    const char* name;
    SeriesPosition series;
    Rgb colour;
};

class SeriesColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(SeriesColours, EachSeriesHasItsFixedColour) {
    EXPECT_EQ(SeriesColour(GetParam().series), GetParam().colour);
}

// The exact check's e is drawn in e's own blue: its dashes tell it apart.
INSTANTIATE_TEST_SUITE_P(
    Table, SeriesColours,
    ::testing::Values(ColourCase{"Error", SeriesPosition::Error, {0, 0, 255}},
                      ColourCase{"Control", SeriesPosition::Control, {0, 128, 0}},
                      ColourCase{"Limit", SeriesPosition::Limit, {255, 0, 0}},
                      ColourCase{"Exact", SeriesPosition::Exact, {0, 0, 255}}),
    [](const ::testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace modal
