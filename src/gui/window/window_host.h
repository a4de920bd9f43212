// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/jobs/scan_feed.h"
#include "log/log_sink.h"
#include "presentation/scan_progress.h"

class QPlainTextEdit;
class QWidget;

namespace modal {

class ScanChart;
class ScanTabs;

// Where the two commands' output reaches the window. The typed-degree command runs on the
// window's thread and writes straight to the log box (this sink). A scan runs on a worker and
// writes to scanFeed(); while it runs, the window's thread takes what it wrote about 60
// times a second, appends the lines to the log, hands the points to the chart and
// flushes it, and once more at the end (finishScan()). A flush makes Qt Charts stroke
// every curve whole; once it takes long (thousands of points), the next one waits
// kIdlePerFlush times as long, so that drawing never takes more than about a quarter of
// a core from the scan's workers. While a scan runs, the window's title shows its progress
// as the batch progress line does, at most ten times a second; its own title comes back
// at the end.
class WindowHost : public LogSink {
  public:
    // Time between two deliveries of a running scan's output.
    static constexpr int kDeliveryIntervalMs = 16;
    // Time between the end of a chart flush and the next one, per unit of the flush's time.
    static constexpr qint64 kIdlePerFlush = 3;

    // The monotonic clock the progress's elapsed time and pace are read from.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // A robust scan's degrees go to `tabs` as well, each with its nominal margins and worst case.
    WindowHost(QWidget& window, QPlainTextEdit& log, ScanChart& chart, ScanTabs& tabs,
               Clock clock = &std::chrono::steady_clock::now);

    void appendLine(const std::string& line) override;

    // The host of a scan on the worker thread, with the flag that stops it.
    ScanFeed& scanFeed() { return feed_; }
    // Empties the feed, clears its stop flag and starts the deliveries; `exactCheck` tells
    // whether the scan checks each degree with the exact dead time.
    void beginScan(bool exactCheck = false);
    // Stops the deliveries, shows everything the scan wrote and gives the window back its
    // title.
    void finishScan();

    // The log lines of the last scan begun, as far as they are shown.
    const std::vector<std::string>& scanLines() const { return scanLines_; }

    // The exact checks of the scan whose points the chart holds, one per plotted degree;
    // none when that scan had no exact check.
    std::optional<std::vector<ExactCheckRow>> chartExactChecks() const;
    // The worst cases over the plant's corners of the scan whose points the chart holds, one
    // per plotted degree; none when that scan was not robust.
    std::optional<std::vector<WorstCase>> chartWorstCases() const;

  private:
    // Shows what the scan wrote since the last delivery.
    void deliver();
    // Takes what the scan wrote into the log, the chart and the exact checks.
    void takeItems();
    // Shows the latest progress in the title when a tenth of a second has passed.
    void showProgress();
    // Hands the points to the chart when the last flush's cost allows it, or when `now`.
    void flushChart(bool now);

    QWidget& window_;
    QPlainTextEdit& log_;
    ScanChart& chart_;
    ScanTabs& tabs_;
    ScanFeed feed_;
    QTimer deliveries_;
    QElapsedTimer sinceFlush_;
    qint64 flushPauseNs_ = 0;  // how long after the last flush the next one may come

    Clock clock_;
    ProgressPace pace_;
    std::chrono::steady_clock::time_point scanStart_{};
    std::optional<ScanFeed::Progress> progress_;  // the latest the scan reported
    QString title_;                               // the window's own, back at the end
    bool scanning_ = false;
    bool scanExact_ = false;   // the running scan checks its degrees exactly
    bool chartExact_ = false;  // the scan whose points the chart holds did
    std::vector<ExactCheckRow> exactChecks_;
    bool chartRobust_ = false;  // the scan whose points the chart holds had a Robust section
    std::vector<WorstCase> worstCases_;
    // The nominal loop of the degree whose worst case comes next.
    std::optional<MarginsRow> pendingMargins_;
    std::vector<std::string> scanLines_;
};

}  // namespace modal
