// SPDX-License-Identifier: GPL-3.0-or-later
// The feed between a scan on its worker and the window: everything written arrives once,
// in order, however the takes fall between the writes; a reset forgets the last scan.
#include <QtTest>
#include <atomic>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "gui/jobs/scan_feed.h"

namespace modal::test {
namespace {

// What one degree of a scan writes: three points, every fifth degree margins and a worst case
// and, every tenth degree, a line.
void WriteDegree(ScanFeed& feed, int degree) {
    if (degree % 10 == 0) feed.appendLine("degree " + std::to_string(degree));
    feed.addPoint(SeriesPosition::Error, degree, 1);
    feed.addPoint(SeriesPosition::Control, degree, 2);
    feed.addPoint(SeriesPosition::Limit, degree, 3);
    if (degree % 5 == 0) {
        MarginsAndPoles loop;
        loop.margins.sensitivityPeak = degree + 1;
        feed.addMarginsResult(static_cast<float>(degree), loop);
        WorstCase worst;
        worst.e = degree;
        feed.addWorstCase(static_cast<float>(degree), worst);
    }
}

// The items a single-threaded writer would leave for `degrees` degrees.
std::vector<ScanFeed::Item> WrittenAtOnce(int degrees) {
    ScanFeed feed;
    feed.clearSeries();
    for (int degree = 0; degree < degrees; ++degree) WriteDegree(feed, degree);
    feed.appendLine("done");
    return feed.take();
}

// Items compared by what the window makes of them.
std::string Describe(const ScanFeed::Item& item) {
    struct {
        std::string operator()(const ScanFeed::Line& line) const { return "line " + line.text; }
        std::string operator()(const ScanFeed::Clear&) const { return "clear"; }
        std::string operator()(const ScanFeed::Point& point) const {
            return "point " + std::to_string(static_cast<int>(point.series)) + ' ' +
                   std::to_string(point.x) + ' ' + std::to_string(point.y);
        }
        std::string operator()(const ScanFeed::Exact& exact) const {
            return "exact " + std::to_string(exact.check.alfa) + ' ' +
                   std::to_string(exact.check.run.completed) + ' ' +
                   std::to_string(exact.check.run.e);
        }
        std::string operator()(const ScanFeed::Worst& worst) const {
            return "worst " + std::to_string(worst.alfa) + ' ' + std::to_string(worst.worst.e);
        }
        std::string operator()(const ScanFeed::Robust& robust) const {
            return "robust " + std::to_string(robust.msmax);
        }
        std::string operator()(const ScanFeed::Margins& margins) const {
            return "margins " + std::to_string(margins.row.alfa) + ' ' +
                   std::to_string(margins.row.loop.margins.sensitivityPeak);
        }
    } describe;
    return std::visit(describe, item);
}

QStringList Described(const std::vector<ScanFeed::Item>& items) {
    QStringList described;
    for (const ScanFeed::Item& item : items) described << QString::fromStdString(Describe(item));
    return described;
}

}  // namespace

class WindowScanFeedTest : public QObject {
    Q_OBJECT

  private slots:
    void takesWhileAWorkerWritesGetEverythingOnceInOrder() {
        constexpr int kDegrees = 20000;
        ScanFeed feed;
        std::atomic<bool> written = false;
        std::thread worker([&] {
            feed.clearSeries();
            for (int degree = 0; degree < kDegrees; ++degree) WriteDegree(feed, degree);
            feed.appendLine("done");
            written = true;
        });
        std::vector<ScanFeed::Item> received;
        for (bool last = false; !last;) {
            last = written.load();
            for (ScanFeed::Item& item : feed.take()) received.push_back(std::move(item));
        }
        worker.join();
        QVERIFY(feed.take().empty());
        QCOMPARE(Described(received), Described(WrittenAtOnce(kDegrees)));
    }

    void resetForgetsTheQueue() {
        ScanFeed feed;
        feed.clearSeries();
        feed.appendLine("left over");
        feed.addPoint(SeriesPosition::Error, 1, 1);
        feed.reset();
        QVERIFY(feed.take().empty());
        // What comes after the reset is all the next take gets.
        feed.appendLine("next scan");
        QCOMPARE(Described(feed.take()), QStringList{"line next scan"});
    }
};

}  // namespace modal::test

QTEST_GUILESS_MAIN(modal::test::WindowScanFeedTest)
#include "window_scan_feed_test.moc"
