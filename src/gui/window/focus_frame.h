// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace modal {

// Shows that a control without a focus look of its own (the chart) has the keyboard focus: a
// dotted frame just inside its edge, drawn by a child over it that takes no input. Pictures
// of the window leave it out (kNotInPicturesProperty).
class FocusFrame : public QWidget {
    Q_OBJECT

  public:
    explicit FocusFrame(QWidget& watched);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget& watched_;
};

// Set on a widget that the copies of the window do not show.
inline constexpr const char* kNotInPicturesProperty = "modalNotInPictures";

}  // namespace modal
