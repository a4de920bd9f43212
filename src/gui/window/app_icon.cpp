// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace modal {
namespace {

// Drawn on a 32-unit grid and scaled, so every size shows the same glyph.
QPixmap drawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(size / 32.0, size / 32.0);

    painter.setPen(QPen(QColor(80, 80, 80), 1.5));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 3, 3);

    // Axes.
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(QPointF(6, 5), QPointF(6, 26));
    painter.drawLine(QPointF(6, 26), QPointF(28, 26));

    // The control limit.
    painter.setPen(QPen(QColor(255, 0, 0), 1.5));
    painter.drawLine(QPointF(7, 12), QPointF(28, 12));

    // The control level, growing with alfa.
    painter.setPen(QPen(QColor(0, 128, 0), 1.8));
    QPainterPath control(QPointF(7, 24));
    control.cubicTo(QPointF(16, 22), QPointF(22, 16), QPointF(28, 6));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(control);

    // e(alfa) with its minimum.
    painter.setPen(QPen(QColor(0, 0, 255), 2.2));
    QPainterPath error(QPointF(7, 6));
    error.cubicTo(QPointF(11, 26), QPointF(18, 24), QPointF(28, 15));
    painter.drawPath(error);
    return pixmap;
}

}  // namespace

QIcon ApplicationIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) icon.addPixmap(drawIcon(size));
    return icon;
}

}  // namespace modal
