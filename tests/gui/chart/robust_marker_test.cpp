// SPDX-License-Identifier: GPL-3.0-or-later
// The robust optimum's marker on the scan chart: its own strong line and label, shared with
// another degree it coincides with, and kept by a copy of the chart's summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/chart/chart_markers.h"

namespace modal {
namespace {

struct MarkerCase {
    const char* name;
    ScanSummary summary;
    std::vector<std::string> labels;
};

class RobustMarker : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(RobustMarker, HasItsOwnStrongLineAndLabel) {
    const MarkerCase& c = GetParam();
    const std::vector<DegreeMarker> markers = SummaryMarkers(c.summary);
    ASSERT_EQ(markers.size(), c.labels.size());
    for (std::size_t i = 0; i < markers.size(); ++i) {
        EXPECT_EQ(markers[i].label.toStdString(), c.labels[i]);
        if (markers[i].marks.robustOptimum) {
            EXPECT_TRUE(markers[i].strong);
        }
    }
    EXPECT_EQ(MarkedSummary(markers).robustOptimum, c.summary.robustOptimum);
}

ScanSummary example(std::optional<float> robust) {
    ScanSummary summary{1.7f, 1.6f, 1.6f};
    summary.robustOptimum = robust;
    return summary;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RobustMarker,
    ::testing::Values(MarkerCase{"OwnDegree",
                                 example(1.1f),
                                 {"alfaопт=alfa**=1.600", "alfa*=1.700", "alfaроб=1.100"}},
                      MarkerCase{"SharedWithTheOptimum",
                                 example(1.6f),
                                 {"alfaопт=alfa**=alfaроб=1.600", "alfa*=1.700"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RobustMarker, NoneWithoutTheRobustChoice) {
    for (const DegreeMarker& marker : SummaryMarkers(example(std::nullopt))) {
        EXPECT_EQ(marker.label.toStdString().find("alfaроб"), std::string::npos);
    }
}

}  // namespace
}  // namespace modal
