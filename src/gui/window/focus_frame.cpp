// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/focus_frame.h"

#include <QEvent>
#include <QPainter>
#include <QPalette>

namespace modal {

// Draws a dotted rectangle over a widget while it has the keyboard focus. The frame is a child of
// the watched widget and also filters its events: focus changes show or hide it, and a resize
// refits it.
FocusFrame::FocusFrame(QWidget& watched) : QWidget(&watched), watched_(watched) {
    setObjectName(QStringLiteral("FocusFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setProperty(kNotInPicturesProperty, true);
    setGeometry(watched.rect());
    setVisible(watched.hasFocus());
    watched.installEventFilter(this);
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &watched_) {
        switch (event->type()) {
            case QEvent::FocusIn:
                setGeometry(watched_.rect());
                show();
                raise();
                break;
            case QEvent::FocusOut:
                hide();
                break;
            case QEvent::Resize:
                setGeometry(watched_.rect());
                break;
            default:
                break;
        }
    }
    // The base filter returns false, so the watched widget still handles its own events.
    return QWidget::eventFilter(watched, event);
}

void FocusFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight));
    pen.setStyle(Qt::DotLine);
    pen.setWidth(1);
    painter.setPen(pen);
    // drawRect with a one-pixel pen reaches one pixel past the rectangle's size: in a 100 by 50
    // widget the lines fall at x 1 and 98, y 1 and 48.
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

}  // namespace modal
