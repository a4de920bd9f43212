// SPDX-License-Identifier: GPL-3.0-or-later
// The step response's chart, in process: what it is built of, what ShowResponse puts into it,
// and that its thinned curves draw what all the rows draw.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLineSeries>
#include <QValueAxis>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>

#include "gui/chart/response_chart.h"
#include "gui/chart/response_look.h"
#include "gui/chart/value_axis_fit.h"
#include "gui/support/scene_labels.h"
#include "model/response.h"

namespace modal {
namespace {

// The chart's widgets need an application object; the offscreen platform needs no display.
// It ends with the tests, before the program's static objects, which Qt's still use.
class QtApplication : public ::testing::Environment {
  public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { application_.reset(); }

  private:
    int argc_ = 1;
    char name_[20] = "response_chart_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

// GoogleTest owns the environment.
[[maybe_unused]] ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplication);

// A response of `steps` rows of dt = 0.001: x rises towards 1 with a fast ripple, u decays
// from 3 with one narrow spike, so that a pixel column holds many rows of differing values.
Response rippledResponse(int steps) {
    Response response;
    response.rows.push_back({0, 0, 0});
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i * 0.001);
        const float x = static_cast<float>(1 - std::exp(-t) + 0.05 * std::sin(900.0 * t));
        const float u = static_cast<float>(3 * std::exp(-2.0 * t) + (i == steps / 3 ? 5 : 0));
        response.rows.push_back({t, x, u});
    }
    response.completed = true;
    return response;
}

class ShownResponseChart : public ::testing::Test {
  protected:
    void SetUp() override {
        parts_ = BuildResponseChart(&window_);
        window_.resize(742, 337);
        parts_.view->setGeometry(0, 0, 742, 337);
        window_.show();
        QApplication::processEvents();
    }

    QWidget window_;
    ResponseChartParts parts_;
};

TEST_F(ShownResponseChart, HoldsTwoNamedCurvesOnTheirOwnAxes) {
    EXPECT_EQ(parts_.view->objectName(), "ResponseChart");
    EXPECT_EQ(parts_.x->objectName(), "ResponseX");
    EXPECT_EQ(parts_.u->objectName(), "ResponseU");
    EXPECT_EQ(parts_.x->color(), QColor(0, 0, 255));
    EXPECT_EQ(parts_.u->color(), QColor(0, 128, 0));
    EXPECT_EQ(parts_.time->titleText(), QString::fromUtf8("t, сек"));
    EXPECT_EQ(parts_.left->titleText(), "x(t)");
    EXPECT_EQ(parts_.right->titleText(), "u(t)");
    EXPECT_EQ(parts_.left->titleBrush().color(), parts_.x->color());
    EXPECT_EQ(parts_.right->titleBrush().color(), parts_.u->color());
    EXPECT_TRUE(parts_.x->attachedAxes().contains(parts_.left));
    EXPECT_TRUE(parts_.u->attachedAxes().contains(parts_.right));
    EXPECT_EQ(parts_.chart->axes(Qt::Horizontal), QList<QAbstractAxis*>{parts_.time});
}

TEST_F(ShownResponseChart, ShowsTheRunsSpanAndValuesUnderItsTitle) {
    const Response response = rippledResponse(100'000);
    ShowResponse(parts_, response, 1.6f, ResponseChartColumns(parts_));
    QApplication::processEvents();
    EXPECT_EQ(parts_.chart->title(), QString::fromUtf8("Переходный процесс при alfa=1.600"));
    EXPECT_EQ(parts_.time->min(), 0);
    EXPECT_EQ(parts_.time->max(), response.rows.back().t);
    const auto [xLow, xHigh] =
        std::minmax_element(response.rows.begin(), response.rows.end(),
                            [](const ResponseRow& a, const ResponseRow& b) { return a.x < b.x; });
    EXPECT_LE(parts_.left->min(), xLow->x);
    EXPECT_GE(parts_.left->max(), xHigh->x);
    EXPECT_GE(parts_.right->max(), 5) << "the spike is on the chart";
    // A few points per pixel column, the spike among them.
    const PixelColumns columns = ResponseChartColumns(parts_);
    ASSERT_GT(columns.count, 300);
    EXPECT_LE(parts_.u->count(), 4 * columns.count);
    const QList<QPointF> u = parts_.u->points();
    EXPECT_TRUE(std::any_of(u.begin(), u.end(), [](const QPointF& p) { return p.y() >= 5; }));
}

// Drawn without antialiasing: with it, many segments overlaid in one pixel column draw
// darker than the four that stand for them.
TEST_F(ShownResponseChart, ThinnedCurvesDrawWhatAllTheRowsDraw) {
    const Response response = rippledResponse(100'000);
    parts_.view->setRenderHint(QPainter::Antialiasing, false);
    ShowResponse(parts_, response, 1.6f, 0);
    QApplication::processEvents();
    ASSERT_EQ(parts_.x->count(), static_cast<int>(response.rows.size()));
    const QImage whole = parts_.view->grab().toImage();

    ShowResponse(parts_, response, 1.6f, ResponseChartColumns(parts_));
    QApplication::processEvents();
    ASSERT_LT(parts_.x->count(), 4 * 742);
    const QImage thinned = parts_.view->grab().toImage();

    ASSERT_EQ(whole.size(), thinned.size());
    int differing = 0, curvePixels = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            if (whole.pixel(x, y) != thinned.pixel(x, y)) ++differing;
            const QColor colour = whole.pixelColor(x, y);
            if (colour == parts_.x->color() || colour == parts_.u->color()) ++curvePixels;
        }
    }
    EXPECT_GT(curvePixels, 5000);
    // A steep stretch drawn as one segment across a column steps through its pixel rows a
    // pixel aside from the many short ones now and then, and rounding puts a point on a
    // pixel's edge into the pixel beside: a few pixels in a thousand. Columns off the
    // device's pixels would differ in one pixel of ten.
    EXPECT_LT(differing * 200, curvePixels) << differing << " of " << curvePixels;
}

// The response window's guides: the left axis widens to hold the set point's band when x
// keeps a fair share of the plot (a response that falls short of 1, 0.3 here), but a
// response that never comes near it (x below 1e-16 for a degree near 0) keeps its own range,
// counted in its power of ten, and the band lies outside.
TEST_F(ShownResponseChart, GuidesWidenTheAxisOnlyForAResponseNearTheSetPoint) {
    const ResponseGuides guides = AddResponseGuides(parts_);
    for (const float reach : {0.3f, 4.2e-17f}) {
        Response response;
        for (int i = 0; i <= 200; ++i) {
            const float t = static_cast<float>(i) * 0.05f;
            response.rows.push_back({t, reach * t / 10, reach / 4});
        }
        ShowResponse(parts_, response, 1.6f, ResponseChartColumns(parts_));
        ShowResponseGuides(parts_, guides, 10);
        QApplication::processEvents();
        const double top = DataValue(parts_.left, parts_.left->max());
        if (reach > 0.1f) {
            EXPECT_EQ(ShownExponent(parts_.left), 0);
            EXPECT_GT(top, kSetPoint + kSettlingBand);
        } else {
            EXPECT_EQ(ShownExponent(parts_.left), -17);
            EXPECT_EQ(parts_.left->titleText(), QString::fromUtf8("x(t), ×1e-17"));
            EXPECT_LT(top, 1e-16);
        }
        // The curve and the guides in the units the axis counts in.
        const double shownReach = ShownValue(parts_.left, reach);
        EXPECT_NEAR(parts_.x->points().back().y(), shownReach, 1e-5 * shownReach);
        EXPECT_EQ(guides.setPoint->points().front().y(), ShownValue(parts_.left, kSetPoint));
    }
}

struct ResponseAxisCase {
    const char* name;
    float xLow;
    float xHigh;
    float u;        // the control stays constant
    int xExponent;  // the powers of ten the axes count in
    int uExponent;
    int rows = 201;
};

class ResponseAxes : public ShownResponseChart,
                     public ::testing::WithParamInterface<ResponseAxisCase> {};

// The axis's title as it names the power of ten its numbers count in.
QString titled(const char* title, int exponent) {
    if (exponent == 0) return QString::fromUtf8(title);
    return QString::fromUtf8(title) + QStringLiteral(", ×1e%1").arg(exponent);
}

// Whatever the range, both curves lie strictly inside their axes, off the frame, and every
// tick label reads cleanly: no "-0.00", no 2.77556e-17 standing for zero; values far from
// one are counted in a power of ten that the axis's title names.
TEST_P(ResponseAxes, EveryValueInsideWithCleanLabels) {
    const ResponseAxisCase& c = GetParam();
    Response response;
    response.rows.push_back({0, c.xLow, c.u});
    for (int i = 1; i < c.rows; ++i) {
        const float share = static_cast<float>(i) / static_cast<float>(c.rows - 1);
        response.rows.push_back({share * 3, c.xLow + (c.xHigh - c.xLow) * share, c.u});
    }
    response.completed = true;
    ShowResponse(parts_, response, 0.8f, ResponseChartColumns(parts_));
    QApplication::processEvents();
    EXPECT_EQ(ShownExponent(parts_.left), c.xExponent);
    EXPECT_EQ(ShownExponent(parts_.right), c.uExponent);
    EXPECT_EQ(parts_.left->titleText(), titled("x(t)", c.xExponent));
    EXPECT_EQ(parts_.right->titleText(), titled("u(t)", c.uExponent));
    EXPECT_LT(DataValue(parts_.left, parts_.left->min()), c.xLow);
    EXPECT_GT(DataValue(parts_.left, parts_.left->max()), c.xHigh);
    EXPECT_LT(DataValue(parts_.right, parts_.right->min()), c.u);
    EXPECT_GT(DataValue(parts_.right, parts_.right->max()), c.u);
    const QRectF area = parts_.chart->plotArea();
    for (QLineSeries* curve : {parts_.x, parts_.u}) {
        ASSERT_GT(curve->count(), 0);
        for (const QPointF& point : curve->points()) {
            const QPointF shown = parts_.chart->mapToPosition(point, curve);
            EXPECT_GT(shown.y(), area.top() + 2) << curve->objectName().toStdString();
            EXPECT_LT(shown.y(), area.bottom() - 2) << curve->objectName().toStdString();
        }
    }
    const QStringList labels = test::TickLabels(*parts_.view->scene());
    ASSERT_GE(labels.size(), 6);
    for (const QString& label : labels) {
        EXPECT_FALSE(label.startsWith("-") && label.toDouble() == 0) << qPrintable(label);
        EXPECT_FALSE(label.contains('e')) << qPrintable(label);
        EXPECT_LE(label.size(), 9) << qPrintable(label);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, ResponseAxes,
    ::testing::Values(ResponseAxisCase{"AroundZero", -0.2f, 1.07f, 2, 0, 0},
                      ResponseAxisCase{"Small", 0, 4.2e-7f, 0, -7, 0},
                      ResponseAxisCase{"SmallBothSigns", -1e-6f, 3e-6f, 2e-6f, -6, -6},
                      ResponseAxisCase{"Tiny", 0, 4.2e-17f, 9e-18f, -17, -18},
                      ResponseAxisCase{"TinyBothSigns", -1e-30f, 3e-30f, -2e-30f, -30, -30},
                      ResponseAxisCase{"Negative", -7.3f, -0.2f, -3, 0, 0},
                      ResponseAxisCase{"Huge", 0, 2e20f, -3e12f, 20, 12},
                      ResponseAxisCase{"Constant", 1, 1, 1, 0, 0},
                      ResponseAxisCase{"ConstantTiny", 1e-16f, 1e-16f, 1e-16f, -16, -16},
                      ResponseAxisCase{"OnePoint", 0.5f, 0.5f, 2, 0, 0, 1},
                      ResponseAxisCase{"EndsAtOne", 0, 1, 10, 0, 0}),
    [](const ::testing::TestParamInfo<ResponseAxisCase>& info) { return info.param.name; });

}  // namespace
}  // namespace modal
