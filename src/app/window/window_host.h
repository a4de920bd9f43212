#pragma once

#include <QElapsedTimer>

#include "synthesis/command_host.h"

class QPlainTextEdit;
class QWidget;

namespace modal {

class Presenter;
class ScanChart;

// What the two commands see of the window: the log box, the scan chart, the event loop
// and the message box. Waiting events are handled after every stability degree, but the
// chart gets its new points (and repaints) at most about 60 times a second, and only
// while the window's share (handing points over, repainting, handling events) has
// taken no more than a quarter of the scan's time so far; once more at the end
// (finishScan()). Each hand-over makes Qt Charts recompute and stroke every curve
// whole, so with thousands of points a fixed rate alone would let drawing dominate.
class WindowHost : public CommandHost {
  public:
    // Least time between two hand-overs of points to the chart.
    static constexpr qint64 kRepaintIntervalMs = 16;
    // The scan's time so far, per unit of time the window took of it, before the next
    // hand-over: 4 keeps the window's share within about a quarter of the whole.
    static constexpr qint64 kScanTimePerWindowTime = 4;

    WindowHost(QWidget& window, QPlainTextEdit& memo, ScanChart& chart, Presenter& presenter);

    void appendLine(const std::string& line) override;
    void clearSeries() override;
    void addPoint(SeriesPosition series, double x, double y, Rgb colour) override;
    void processEvents() override;
    void showMessage(const std::string& text) override;

    // Starts the clocks of a scan.
    void beginScan();
    // Shows every point added so far.
    void finishScan();
    void setPresenter(Presenter& presenter) { presenter_ = &presenter; }

  private:
    QWidget& window_;
    QPlainTextEdit& memo_;
    ScanChart& chart_;
    Presenter* presenter_;
    QElapsedTimer sinceFlush_;
    QElapsedTimer sinceScanStart_;
    qint64 windowNs_ = 0;  // time this scan spent in processEvents()
};

}  // namespace modal
