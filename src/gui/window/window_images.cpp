// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_images.h"

#include <QPainter>
#include <QVariant>
#include <QWidget>

#include "gui/window/focus_frame.h"

namespace modal {

QImage WidgetImage(QWidget& widget) {
    // Rendered at one image pixel per widget pixel whatever the screen's scale factor,
    // so the image has the control's own size.
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // What only the screen should show (the chart's focus frame) stays out of the picture.
    QList<QWidget*> hidden;
    for (QWidget* child : widget.findChildren<QWidget*>()) {
        if (child->isVisible() && child->property(kNotInPicturesProperty).toBool()) {
            child->hide();
            hidden << child;
        }
    }
    QPainter painter(&image);
    widget.render(&painter);
    for (QWidget* child : hidden) child->show();
    return image;
}

}  // namespace modal
