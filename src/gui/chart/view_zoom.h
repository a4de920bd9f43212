// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

class QChartView;

namespace modal {

// Zooming a chart view as the scan chart zooms: a rubber band drawn with the left button
// zooms into its rectangle (the view's own zoom), a double click calls `back`, and the right
// button opens the context menu and nothing else (the view's zoom-out on its release is kept
// away).
class ViewZoom : public QObject {
    Q_OBJECT

  public:
    ViewZoom(QChartView& view, std::function<void()> back);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> back_;
};

}  // namespace modal
