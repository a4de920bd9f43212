// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_host.h"

#include <QPlainTextEdit>
#include <QString>
#include <type_traits>

#include "gui/chart/scan_chart.h"
#include "gui/window/memo_log.h"

namespace modal {

WindowHost::WindowHost(QWidget& window, QPlainTextEdit& memo, ScanChart& chart)
    : window_(window), memo_(memo), chart_(chart) {
    deliveries_.setInterval(kDeliveryIntervalMs);
    QObject::connect(&deliveries_, &QTimer::timeout, &window_, [this] { deliver(); });
}

void WindowHost::appendLine(const std::string& line) {
    AppendLogLine(memo_, QString::fromStdString(line));
}

void WindowHost::beginScan() {
    feed_.reset();
    flushPauseNs_ = 0;
    sinceFlush_.start();
    deliveries_.start();
}

void WindowHost::finishScan() {
    deliveries_.stop();
    deliver();
    flushChart(true);
}

void WindowHost::flushChart(bool now) {
    if (!now && sinceFlush_.nsecsElapsed() < flushPauseNs_) return;
    QElapsedTimer flushing;
    flushing.start();
    chart_.flush();
    flushPauseNs_ = flushing.nsecsElapsed() * kIdlePerFlush;
    sinceFlush_.restart();
}

void WindowHost::deliver() {
    for (ScanFeed::Item& item : feed_.take()) {
        std::visit(
            [&](auto& written) {
                using Written = std::decay_t<decltype(written)>;
                if constexpr (std::is_same_v<Written, ScanFeed::Line>) {
                    appendLine(written.text);
                } else if constexpr (std::is_same_v<Written, ScanFeed::Clear>) {
                    chart_.clear();
                } else {
                    chart_.addPoint(written.series, written.x, written.y, written.colour);
                }
            },
            item);
    }
    flushChart(false);
}

}  // namespace modal
