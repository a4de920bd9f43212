// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QGraphicsObject>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

#include "synthesis/scan.h"

class QChart;
class QLineSeries;

namespace modal {

// A stability degree marked on the scan chart with a vertical line across the plot area.
struct DegreeMarker {
    double alfa = 0;
    QString label;
    bool strong = false;  // the optimum: a heavier line
    // The summary's degrees this line marks, the others unset.
    ScanSummary marks;
};

// The markers of a scan's summary: alfaопт strong and labelled with its value, alfa* and
// alfa** thin, the refined alfaопт (when refined) strong ("alfaопт уточн.=1.587"), the
// robust optimum (when the scan made the robust choice) strong and last ("alfaроб=1.100");
// degrees that coincide share one line ("alfaопт=alfa**=1.600"). The optimum comes first.
std::vector<DegreeMarker> SummaryMarkers(const ScanSummary& summary);

// The summary the markers were made from: what a copy of the chart needs to mark the same
// degrees.
ScanSummary MarkedSummary(const std::vector<DegreeMarker>& markers);

// What the scan chart draws over its curves: the degree markers and the label "u0" at the
// right end of the control limit's line. Positions follow the axes and the plot area, so
// zooming and resizing keep them on their degrees; a marker outside the shown range is not
// drawn. A child item of the chart, deleted with it.
class ChartMarkerLayer : public QGraphicsObject {
    Q_OBJECT

  public:
    // `axisSeries` gives the axes that map a degree to the chart; `limit` is the u0 line.
    ChartMarkerLayer(QChart* chart, QLineSeries* axisSeries, QLineSeries* limit);

    void setMarkers(std::vector<DegreeMarker> markers);
    void clearMarkers() { setMarkers({}); }
    const std::vector<DegreeMarker>& markers() const { return markers_; }

    // A marker as drawn now, in the chart's coordinates.
    struct Placed {
        QLineF line;
        QRectF labelRect;
        QString label;
        bool strong = false;
    };
    // The markers inside the shown range, in the order of markers(). Each label has a row of
    // its own from the top, beside its line; no other marker's line crosses it (it goes to
    // the other side of its line, or beyond a neighbour's, where one would).
    std::vector<Placed> placedMarkers() const;
    // Where the "u0" label is drawn, at the right end of the limit line and left of any
    // marker line that would cross it; nothing while the limit line has no point in view.
    std::optional<QRectF> limitLabelRect() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  private:
    void relayout();
    QFont labelFont(bool strong) const;
    // The x of the markers' lines inside the shown range, in the chart's coordinates.
    std::vector<double> markerLines() const;

    QChart* chart_;
    QLineSeries* axisSeries_;
    QLineSeries* limit_;
    std::vector<DegreeMarker> markers_;
    QFont font_;
};

}  // namespace modal
