// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include "gui/window/jobs/scan_feed.h"
#include "log/log_sink.h"

class QPlainTextEdit;
class QWidget;

namespace modal {

class ScanChart;

// Where the two commands' output reaches the window. The typed-degree command runs on the
// window's thread and writes straight to the log box (this sink). A scan runs on a worker and
// writes to scanFeed(); while it runs, the window's thread takes what it wrote about 60
// times a second, appends the lines to the log, hands the points to the chart and
// flushes it, and once more at the end (finishScan()). A flush makes Qt Charts stroke
// every curve whole; once it takes long (thousands of points), the next one waits
// kIdlePerFlush times as long, so that drawing never takes more than about a quarter of
// a core from the scan's workers.
class WindowHost : public LogSink {
  public:
    // Time between two deliveries of a running scan's output.
    static constexpr int kDeliveryIntervalMs = 16;
    // Time between the end of a chart flush and the next one, per unit of the flush's time.
    static constexpr qint64 kIdlePerFlush = 3;

    WindowHost(QWidget& window, QPlainTextEdit& memo, ScanChart& chart);

    void appendLine(const std::string& line) override;

    // The host of a scan on the worker thread, with the flag that stops it.
    ScanFeed& scanFeed() { return feed_; }
    // Empties the feed, clears its stop flag and starts the deliveries.
    void beginScan();
    // Stops the deliveries and shows everything the scan wrote.
    void finishScan();

  private:
    // Shows what the scan wrote since the last delivery.
    void deliver();
    // Hands the points to the chart when the last flush's cost allows it, or when `now`.
    void flushChart(bool now);

    QWidget& window_;
    QPlainTextEdit& memo_;
    ScanChart& chart_;
    ScanFeed feed_;
    QTimer deliveries_;
    QElapsedTimer sinceFlush_;
    qint64 flushPauseNs_ = 0;  // how long after the last flush the next one may come
};

}  // namespace modal
