// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window opens on screens of many sizes: at its classic place when its frame fits,
// else moved in, and shrunk no further than its minimum.
#include "gui/placement/screen_placement.h"

#include <gtest/gtest.h>

namespace modal {
namespace {

struct PlacementCase {
    const char* name;
    QRect available;
    QRect expected;
};

class PlaceOnScreenTest : public ::testing::TestWithParam<PlacementCase> {};

// The main window's frame as it asks to open (no decoration: the client area), and its
// smallest size.
const QRect kClassic(283, 304, 742, 607);
const QSize kMinimum(440, 500);

TEST_P(PlaceOnScreenTest, KeepsTheFrameOnTheAvailableArea) {
    const PlacementCase& c = GetParam();
    const QRect placed = PlaceOnScreen(kClassic, kMinimum, c.available);
    EXPECT_EQ(placed, c.expected);
    EXPECT_GE(placed.width(), kMinimum.width());
    EXPECT_GE(placed.height(), kMinimum.height());
    if (c.available.width() >= kMinimum.width() && c.available.height() >= kMinimum.height()) {
        EXPECT_TRUE(c.available.contains(placed));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PlaceOnScreenTest,
    ::testing::Values(
        // Room enough: exactly where it always opened.
        PlacementCase{"FullHd", QRect(0, 0, 1920, 1080), kClassic},
        PlacementCase{"Large1280x1024", QRect(0, 0, 1280, 1024), kClassic},
        // Too low: moved up, as little as it takes.
        PlacementCase{"Laptop1366x768", QRect(0, 0, 1366, 768), QRect(283, 161, 742, 607)},
        // A panel at the top: the free area starts below it.
        PlacementCase{"PanelOnTop", QRect(0, 32, 1366, 736), QRect(283, 161, 742, 607)},
        // Too low for the whole height: shrunk to the screen, and moved left too.
        PlacementCase{"Netbook1024x600", QRect(0, 0, 1024, 600), QRect(282, 0, 742, 600)},
        // Scaled by 2 on 1600x1000: 800x500 of device-independent pixels.
        PlacementCase{"Scaled1600x1000", QRect(0, 0, 800, 500), QRect(58, 0, 742, 500)},
        // Smaller than the minimum: the minimum, at the area's corner.
        PlacementCase{"Tiny640x480", QRect(0, 0, 640, 480), QRect(0, 0, 640, 500)},
        // A second screen to the left of the first.
        PlacementCase{"LeftScreen", QRect(-1280, 0, 1280, 1024), QRect(-742, 304, 742, 607)}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST(PlaceOnScreen, NoAreaKeepsTheWish) {
    EXPECT_EQ(PlaceOnScreen(kClassic, kMinimum, QRect()), kClassic);
}

}  // namespace
}  // namespace modal
