// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/chart/log_axis_labels.h"

#include "gui/chart/frequency_axes.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsTextItem>
#include <QLogValueAxis>
#include <QPointer>
#include <cmath>
#include <vector>

namespace modal {
namespace {

// Room between two labels' centres: the widest usual label ("0.05") and a gap.
constexpr double kLabelGap = 14;

class LogAxisLabeller : public QObject {
  public:
    LogAxisLabeller(QChart* chart, QLogValueAxis* axis)
        : QObject(chart), chart_(chart), axis_(axis), brush_(axis->labelsBrush()) {
        // The axis keeps its labels' room below the plot, where these are drawn instead.
        axis->setLabelsBrush(Qt::transparent);
        connect(axis, &QLogValueAxis::rangeChanged, this, [this] { update(); });
        connect(chart, &QChart::plotAreaChanged, this, [this] { update(); });
        update();
    }

  private:
    void update() {
        for (const QPointer<QGraphicsTextItem>& label : labels_) delete label.data();
        labels_.clear();
        const QRectF area = chart_->plotArea();
        const double min = axis_->min(), max = axis_->max();
        if (area.isEmpty() || !(min > 0) || !(max > min)) return;
        const QFont font = axis_->labelsFont();
        const double room =
            QFontMetricsF(font).horizontalAdvance(QStringLiteral("0.05")) + kLabelGap;
        for (const double value : LogAxisLabels(min, max, area.width(), room)) {
            auto* label = new QGraphicsTextItem(QString::number(value, 'g', 6), chart_);
            label->setParent(this);  // found among the chart's children, like the marks' labels
            label->setObjectName(QStringLiteral("LogAxisLabel"));
            label->setFont(font);
            label->setDefaultTextColor(brush_.color());
            const double x =
                area.left() + area.width() * std::log(value / min) / std::log(max / min);
            const QRectF box = label->boundingRect();
            label->setPos(x - box.width() / 2, area.bottom() + 1);
            labels_.push_back(label);
        }
    }

    QChart* chart_;
    QLogValueAxis* axis_;
    QBrush brush_;
    // Items of the chart, which deletes them when it goes before this does.
    std::vector<QPointer<QGraphicsTextItem>> labels_;
};

}  // namespace

void LabelLogAxis(QChart* chart, QLogValueAxis* axis) {
    new LogAxisLabeller(chart, axis);
}

}  // namespace modal
