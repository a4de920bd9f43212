// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/step_figure_marks.h"

#include "gui/chart/value_axis_fit.h"

#include <QChart>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QScatterSeries>
#include <QValueAxis>

namespace modal {
namespace {

// Marks chosen points of the response curve with dots and text labels. One scatter series, added
// once, holds the dots; each showing of marks replaces its points and builds a fresh helper object
// under it. That object owns the labels and is the context of the signal connections, so deleting
// it removes both together. The labels are placed again whenever the plot area or either axis
// range changes.
const QColor kFigureColour(160, 0, 160);

void placeFigureLabel(QChart* chart, QScatterSeries* points, int index, QGraphicsTextItem* text,
                      StepFigureSide side) {
    // A label without a point stays as it is.
    if (index >= points->count()) return;
    const QPointF point = chart->mapToPosition(points->at(index), points);
    const QRectF size = text->boundingRect();
    const QRectF area = chart->plotArea();
    // The default is below right. For Above, a 60 by 20 label at point (100, 50) goes to x 70 and
    // y 28.
    double x = point.x() + 4;
    double y = point.y() + 2;
    switch (side) {
        case StepFigureSide::Above:
            x = point.x() - size.width() / 2;
            y = point.y() - size.height() - 2;
            break;
        case StepFigureSide::BelowRight:
            break;
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires, when a label is wider than the plot.
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() - size.width()));
    // A label past the top or bottom edge flips to the other side of its point.
    if (y < area.top()) y = point.y() + 2;
    if (y + size.height() > area.bottom()) y = point.y() - size.height() - 2;
    text->setPos(x, y);
    // One pixel of slack keeps labels whose points lie right on the frame.
    text->setVisible(area.adjusted(-1, -1, 1, 1).contains(point));
}

}  // namespace

StepFigureMarks AddStepFigureMarks(const ResponseChartParts& parts) {
    StepFigureMarks figures;
    figures.points = new QScatterSeries(parts.chart);
    figures.points->setObjectName(QStringLiteral("StepFigureMarks"));
    figures.points->setMarkerSize(7);
    figures.points->setColor(kFigureColour);
    figures.points->setBorderColor(kFigureColour);
    parts.chart->addSeries(figures.points);
    figures.points->attachAxis(parts.time);
    figures.points->attachAxis(parts.left);
    for (QLegendMarker* marker : parts.chart->legend()->markers(figures.points)) {
        marker->setVisible(false);
    }
    return figures;
}

void ShowStepFigureMarks(const ResponseChartParts& parts, const StepFigureMarks& figures,
                         const std::vector<StepFigureMark>& marks) {
    // The labels of the marks shown before go with the object that placed them.
    delete figures.points->findChild<QObject*>(QStringLiteral("StepFigureLabels"),
                                               Qt::FindDirectChildrenOnly);
    QList<QPointF> points;
    for (const StepFigureMark& mark : marks) {
        // Every mark gets a point, labelled or not, so a mark's index is also its point's index.
        points.append(ShownPoint(*parts.x, QPointF(mark.t, mark.x)));
    }
    figures.points->replace(points);
    QChart* chart = parts.chart;
    auto* layer = new QObject(figures.points);
    layer->setObjectName(QStringLiteral("StepFigureLabels"));
    struct Placed {
        int index;
        QGraphicsTextItem* text;
        StepFigureSide side;
    };
    std::vector<Placed> labels;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i].label.isEmpty()) continue;
        auto* text = new QGraphicsTextItem(marks[i].label, chart);
        text->setParent(layer);
        text->setObjectName(QStringLiteral("StepFigureLabel"));
        text->setDefaultTextColor(kFigureColour);
        text->setZValue(chart->zValue() + 10);
        labels.push_back({static_cast<int>(i), text, marks[i].side});
    }
    QScatterSeries* series = figures.points;
    // Captured by value, as the connections outlive this call.
    const auto place = [chart, series, labels] {
        // Each beside its point; one that would cover a label placed before it moves down
        // below that one (close figures, such as the rise and the settling of a fast loop).
        std::vector<QRectF> taken;
        for (const Placed& label : labels) {
            placeFigureLabel(chart, series, label.index, label.text, label.side);
            QRectF box(label.text->pos(), label.text->boundingRect().size());
            for (const QRectF& other : taken) {
                // A box with its top at 50 that meets one ending at 60 moves to 61.
                if (box.intersects(other)) box.moveTop(other.bottom() + 1);
            }
            label.text->setPos(box.topLeft());
            // Hidden labels reserve no room.
            if (label.text->isVisible()) taken.push_back(box);
        }
    };
    QObject::connect(chart, &QChart::plotAreaChanged, layer, place);
    QObject::connect(parts.time, &QValueAxis::rangeChanged, layer, place);
    QObject::connect(parts.left, &QValueAxis::rangeChanged, layer, place);
    place();
}

}  // namespace modal
