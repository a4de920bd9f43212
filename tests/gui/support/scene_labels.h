// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QStringList>

namespace modal::test {

// Every numeric text a chart's scene shows: its axes' tick labels.
inline QStringList TickLabels(const QGraphicsScene& scene) {
    QStringList labels;
    for (QGraphicsItem* item : scene.items()) {
        const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible()) continue;
        bool number = false;
        text->toPlainText().toDouble(&number);
        if (number) labels << text->toPlainText();
    }
    return labels;
}

}  // namespace modal::test
