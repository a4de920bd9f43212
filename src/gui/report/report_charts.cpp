// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/report/report_charts.h"

#include <QApplication>
#include <QChartView>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <span>

#include "gui/response/degree_report.h"

namespace modal {
namespace {

// The frequency charts at a size where their labels read as the response window's do, low
// enough to share a page with the Nyquist view.
constexpr int kBodeWidth = kDefaultPlotWidth;
constexpr int kBodeHeight = 420;
// The Nyquist view is square: the plane's units take the same length both ways.
constexpr int kNyquistSide = 560;

}  // namespace

LaidOutBode::LaidOutBode(const FrequencyResponse& frequency)
    : window_(std::make_unique<QWidget>()) {
    window_->setAttribute(Qt::WA_DontShowOnScreen);
    parts_ = BuildBodeChart(window_.get());
    window_->resize(kBodeWidth, kBodeHeight);
    parts_.widget->setGeometry(0, 0, kBodeWidth, kBodeHeight);
    window_->show();
    QApplication::processEvents();
    // The marks' labels are placed by the plot areas, known once laid out.
    ShowBode(parts_, BodePlotOf(frequency));
    QApplication::processEvents();
}

LaidOutBode::~LaidOutBode() = default;
LaidOutBode::LaidOutBode(LaidOutBode&&) noexcept = default;

double LaidOutBode::heightPerWidth() const {
    return double(kBodeHeight) / kBodeWidth;
}

void LaidOutBode::paint(QPainter& painter, const QRectF& target) const {
    const double scale = target.width() / kBodeWidth;
    for (QChartView* view : {parts_.magnitudeView, parts_.phaseView}) {
        const QRect place(view->mapTo(parts_.widget, QPoint(0, 0)), view->size());
        const QRectF into(target.left() + place.left() * scale, target.top() + place.top() * scale,
                          place.width() * scale, place.height() * scale);
        PaintView(*view, painter, into);
    }
}

LaidOutNyquist::LaidOutNyquist(const NyquistCurve& curve, const LoopMargins& margins)
    : window_(std::make_unique<QWidget>()) {
    window_->setAttribute(Qt::WA_DontShowOnScreen);
    parts_ = BuildNyquistChart(window_.get());
    window_->resize(kNyquistSide, kNyquistSide);
    parts_.view->setGeometry(0, 0, kNyquistSide, kNyquistSide);
    window_->show();
    QApplication::processEvents();
    const NyquistPlot plot = NyquistPlotOf(curve, margins);
    ShowNyquist(parts_, plot);
    QApplication::processEvents();
    // Equal scales need the plot area as laid out around the axes' labels.
    ShowNyquistBox(parts_, plot.firstView);
    QApplication::processEvents();
}

LaidOutNyquist::~LaidOutNyquist() = default;
LaidOutNyquist::LaidOutNyquist(LaidOutNyquist&&) noexcept = default;

void LaidOutNyquist::paint(QPainter& painter, const QRectF& target) const {
    const double side = std::min(target.width(), target.height());
    PaintView(*parts_.view, painter,
              QRectF(target.center().x() - side / 2, target.top(), side, side));
}

ReportCharts LayOutReportCharts(const ReportRequest& request) {
    ReportCharts charts;
    if (request.scan && request.scan->series) {
        charts.scan.emplace(
            LayOutPlot(PlotRequest{*request.scan->series, request.path, kDefaultPlotWidth,
                                   kDefaultPlotHeight, request.scan->summary}));
    }
    if (!request.degree) return charts;
    const ReportedDegree& degree = *request.degree;
    const std::span<const ExactSample> exact =
        degree.exact ? std::span<const ExactSample>(degree.exact->samples)
                     : std::span<const ExactSample>();
    charts.response.emplace(LayOutResponsePlot(ResponsePlotRequest{
        degree.response, degree.alfa, request.path, kDefaultPlotWidth, kDefaultPlotHeight, exact}));
    if (!degree.frequency.points.empty()) charts.bode.emplace(degree.frequency);
    if (!degree.nyquist.points.empty()) {
        charts.nyquist.emplace(degree.nyquist, degree.frequency.margins);
    }
    return charts;
}

}  // namespace modal
