// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QChartView;

namespace modal {

class ScanChart;

// Zooming the scan chart: a rubber band drawn with the left button zooms into its
// rectangle; a double click shows the whole chart again (as does showAll()). The right
// button opens the context menu and nothing else: the view's own zoom-out on its release
// is kept away.
class ChartZoom : public QObject {
    Q_OBJECT

  public:
    ChartZoom(QChartView& view, ScanChart& scan);

    void showAll();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ScanChart& scan_;
};

}  // namespace modal
