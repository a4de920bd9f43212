// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_images.h"

#include <QPainter>
#include <QWidget>

namespace modal {

QImage WidgetImage(QWidget& widget) {
    // Rendered at one image pixel per widget pixel whatever the screen's scale factor,
    // so the image has the control's own size.
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    widget.render(&painter);
    return image;
}

}  // namespace modal
