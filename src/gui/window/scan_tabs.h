// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <functional>
#include <memory>

#include "synthesis/robust/degree_stability.h"

class QChartView;
class QTabBar;
class QWidget;

namespace modal {

class StabilityChart;

// The tabs over the scan chart's place once a robust scan has plotted a degree: "Оптимум",
// the scan chart, and "Устойчивость", the stability chart of that scan (StabilityChart).
// Until then neither the tab bar nor the stability chart exists, and the scan chart has its
// whole place as before; a scan without the Robust section takes the tabs away again. The
// tab bar takes its height from the top of the charts' place.
class ScanTabs {
  public:
    // `area` becomes the parent of the tab bar and the stability chart; `scanView` is the
    // scan chart's view; `relayout` places the controls again (place()).
    ScanTabs(QWidget& area, QChartView& scanView, std::function<void()> relayout);
    ~ScanTabs();
    ScanTabs(const ScanTabs&) = delete;
    ScanTabs& operator=(const ScanTabs&) = delete;

    // A scan starts writing: its stability is not known yet.
    void clear();
    // The scan is robust, with this limit on Ms (0: none).
    void setRobust(double msmax);
    // A plotted degree of the robust scan: the tabs show from the first.
    void addDegree(const DegreeStability& degree);
    // Redraws the stability chart with the degrees added.
    void flush();
    // After a delivery of the scan's output: a scan that has not said it is robust has no
    // tabs.
    void settle();

    // Places the tabs and the charts in the scan chart's place `chart`.
    void place(const QRect& chart);

    bool shown() const { return shown_; }
    // Null until a robust scan plotted a degree.
    QTabBar* bar() const { return bar_; }
    StabilityChart* stability() const { return stability_.get(); }

  private:
    void build();
    void show(bool shown);
    void select(int tab);

    QWidget& area_;
    QChartView& scanView_;
    std::function<void()> relayout_;
    QTabBar* bar_ = nullptr;
    std::unique_ptr<StabilityChart> stability_;
    bool robust_ = false;
    double msmax_ = 0;
    bool shown_ = false;
};

}  // namespace modal
