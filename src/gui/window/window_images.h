// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

class QWidget;

namespace modal {

// The picture of a widget with its children, exactly the widget's size in pixels, on a
// white ground: what the copy commands put on the clipboard (the chart control alone,
// or the window's whole client area).
QImage WidgetImage(QWidget& widget);

}  // namespace modal
