#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include "app/window/scan_feed.h"
#include "synthesis/command_host.h"

class QPlainTextEdit;
class QWidget;

namespace modal {

class Presenter;
class ScanChart;

// What the two commands see of the window. The typed-degree command runs on the window's
// thread and writes straight to the log box (this host). A scan runs on a worker and
// writes to scanFeed(); while it runs, the window's thread takes what it wrote about 60
// times a second, appends the lines to the log, hands the points to the chart and
// flushes it, and once more at the end (finishScan()). A flush makes Qt Charts stroke
// every curve whole; once it takes long (thousands of points), the next one waits
// kIdlePerFlush times as long, so that drawing never takes more than about a quarter of
// a core from the scan's workers.
class WindowHost : public CommandHost {
  public:
    // Time between two deliveries of a running scan's output.
    static constexpr int kDeliveryIntervalMs = 16;
    // Time between the end of a chart flush and the next one, per unit of the flush's time.
    static constexpr qint64 kIdlePerFlush = 3;

    WindowHost(QWidget& window, QPlainTextEdit& memo, ScanChart& chart, Presenter& presenter);

    void appendLine(const std::string& line) override;
    void clearSeries() override;
    void addPoint(SeriesPosition series, double x, double y, Rgb colour) override;
    void processEvents() override;
    void showMessage(const std::string& text) override;

    // The host of a scan on the worker thread, with the flag that stops it.
    ScanFeed& scanFeed() { return feed_; }
    // Empties the feed, clears its stop flag and starts the deliveries.
    void beginScan();
    // Stops the deliveries and shows everything the scan wrote.
    void finishScan();
    void setPresenter(Presenter& presenter) { presenter_ = &presenter; }

  private:
    // Shows what the scan wrote since the last delivery. Messages open their box after
    // the rest has been shown, so that the box's own event loop cannot deliver later
    // output in between.
    void deliver();
    // Hands the points to the chart when the last flush's cost allows it, or when `now`.
    void flushChart(bool now);

    QWidget& window_;
    QPlainTextEdit& memo_;
    ScanChart& chart_;
    Presenter* presenter_;
    ScanFeed feed_;
    QTimer deliveries_;
    QElapsedTimer sinceFlush_;
    qint64 flushPauseNs_ = 0;  // how long after the last flush the next one may come
};

}  // namespace modal
