// SPDX-License-Identifier: GPL-3.0-or-later
// The same 5,000-degree scan in the window (offscreen, shown, with its throttled chart
// repaints) and through a host that draws nothing, as the batch front end does. The
// window should stay within twice the batch's wall time.
//
// And the window's input latency while a scan of 10^7 integration steps per degree runs:
// events posted every 10 ms from another thread, as input arrives, and the delay until
// the window's thread handles each (the 99th percentile and the largest, in ms). It
// should stay under 50 ms. The same probes to an idle window show what the machine itself
// adds (other programs competing for the cores).
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "bench_once.h"
#include "gui/chart/scan_chart.h"
#include "gui/window/main_window.h"
#include "gui/window/presenter.h"
#include "synthesis/scan.h"

namespace {

using namespace modal;

// The shipped example's plant, alfa from 0.4 towards 1.9 in 5,000 steps of 0.0003.
constexpr const char* kParameters =
    "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=0.4\nalfa2=1.9\nalfastep=0.0003\n[Model]\nfactor=20\ntfinite=30\n";

// The same plant with 10^7 steps per degree (tfinite / (part / factor)): 150 degrees of
// about half a second each on one core, far more than one measurement lasts.
constexpr const char* kLongDegrees =
    "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=0.4\nalfa2=1.9\nalfastep=0.01\n[Model]\nfactor=166667\ntfinite=30\n";

class ParameterFile {
  public:
    explicit ParameterFile(const char* text = kParameters) {
        path_ = folder_.filePath("scan.txt");
        QFile file(path_);
        if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path_));
        file.write(text);
    }
    std::filesystem::path path() const { return path_.toStdString(); }

  private:
    QTemporaryDir folder_;
    QString path_;
};

// What the batch front end does with the scan's output, minus the printing.
class NoOpHost : public ScanSink {
  public:
    void appendLine(const std::string& line) override { benchmark::DoNotOptimize(line.data()); }
    void clearSeries() override { points_ = 0; }
    void addPoint(SeriesPosition, double, double) override { ++points_; }
    std::int64_t points() const { return points_; }

  private:
    std::int64_t points_ = 0;
};

// Errors would otherwise open a modal box and stall the run.
class FailingPresenter : public Presenter {
  public:
    void showError(QWidget*, const QString& text) override { qFatal("%s", qPrintable(text)); }
    void showMessage(QWidget*, const QString& text) override { qFatal("%s", qPrintable(text)); }
    void showWarning(QWidget*, const QString& text) override { qFatal("%s", qPrintable(text)); }
};

void BM_ScanBatch(benchmark::State& state) {
    const ParameterFile file;
    const ParameterSource source{file.path(), '.'};
    ModelState model;
    NoOpHost host;
    for (auto _ : state) ScanStabilityDegrees(model, source, host);
    state.counters["degrees"] = static_cast<double>(host.points() / 3);
}

// CPU time of the calling thread, in seconds.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Runs the window's event loop until its running scan has ended and been shown.
void WaitForScanEnd(MainWindow& window) {
    if (!window.scanRunning()) return;
    QEventLoop loop;
    QObject::connect(&window, &MainWindow::scanRunningChanged, &loop, [&loop](bool running) {
        if (!running) loop.quit();
    });
    loop.exec();
}

void BM_ScanWindow(benchmark::State& state) {
    const ParameterFile file;
    MainWindow window(file.path());
    window.setPresenter(std::make_unique<FailingPresenter>());
    window.show();
    QCoreApplication::processEvents();
    double windowCpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const double cpuBefore = ThreadCpuSeconds();
        window.startScan();
        WaitForScanEnd(window);
        // The repaint of the last points belongs to the scan's cost.
        QCoreApplication::processEvents();
        windowCpu += ThreadCpuSeconds() - cpuBefore;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    // The chart shows the points thinned to its pixel columns; the scan keeps them all.
    state.counters["degrees"] =
        static_cast<double>(window.scanChart().series(SeriesPosition::Error).points().size());
    // The window's own thread: its CPU time per unit of the scan's wall time.
    state.counters["window_cpu_share"] = windowCpu / wall;
}

// An event that carries the time it was due, posted from outside the window's thread.
class ProbeEvent : public QEvent {
  public:
    static inline const Type kType = static_cast<Type>(QEvent::registerEventType());
    explicit ProbeEvent(std::chrono::steady_clock::time_point due) : QEvent(kType), due(due) {}
    std::chrono::steady_clock::time_point due;
};

// Keeps the delay of every probe it handles, in milliseconds.
class ProbeReceiver : public QObject {
  public:
    bool event(QEvent* event) override {
        if (event->type() != ProbeEvent::kType) return QObject::event(event);
        const auto due = static_cast<ProbeEvent*>(event)->due;
        delaysMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - due)
                .count());
        return true;
    }
    std::vector<double> delaysMs;
};

// Posts a probe every 10 ms while it lives.
class ProbeSender {
  public:
    explicit ProbeSender(ProbeReceiver& receiver)
        : thread_([this, &receiver] {
              auto due = std::chrono::steady_clock::now();
              while (!done_) {
                  due += std::chrono::milliseconds(10);
                  std::this_thread::sleep_until(due);
                  QCoreApplication::postEvent(&receiver, new ProbeEvent(due));
              }
          }) {}
    ~ProbeSender() {
        done_ = true;
        thread_.join();
    }

  private:
    std::atomic<bool> done_ = false;
    std::thread thread_;
};

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * double(values.size() - 1) + 0.5);
    return values[index];
}

// Posts probes for three seconds while the window's event loop runs (half a second when
// the benchmarks only run once to show they work).
void ProbeForAWhile(ProbeReceiver& receiver) {
    const ProbeSender sender(receiver);
    QEventLoop loop;
    QTimer::singleShot(bench::RunningOnce() ? 500 : 3000, &loop, &QEventLoop::quit);
    loop.exec();
}

void ReportDelays(benchmark::State& state, const ProbeReceiver& receiver) {
    state.counters["probes"] = double(receiver.delaysMs.size());
    state.counters["p99_ms"] = Percentile(receiver.delaysMs, 0.99);
    state.counters["max_ms"] = Percentile(receiver.delaysMs, 1.0);
    state.counters["median_ms"] = Percentile(receiver.delaysMs, 0.5);
}

void BM_InputLatencyDuringScan(benchmark::State& state) {
    const ParameterFile file(kLongDegrees);
    MainWindow window(file.path());
    window.setPresenter(std::make_unique<FailingPresenter>());
    window.show();
    QCoreApplication::processEvents();
    ProbeReceiver receiver;
    double stopMs = 0;
    bool ranThroughout = true;
    for (auto _ : state) {
        window.startScan();
        ProbeForAWhile(receiver);
        ranThroughout &= window.scanRunning();
        // Esc's way: how long until the stopped scan's end is shown.
        const auto stopped = std::chrono::steady_clock::now();
        window.stopScan();
        WaitForScanEnd(window);
        stopMs = std::max(stopMs, std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - stopped)
                                      .count());
    }
    ReportDelays(state, receiver);
    state.counters["stop_max_ms"] = stopMs;
    state.counters["scan_ran_throughout"] = ranThroughout ? 1 : 0;
}

// The same probes to the same window without a scan: what the machine itself adds.
void BM_InputLatencyIdle(benchmark::State& state) {
    MainWindow window(std::filesystem::path("/dev/null"));
    window.show();
    QCoreApplication::processEvents();
    ProbeReceiver receiver;
    for (auto _ : state) ProbeForAWhile(receiver);
    ReportDelays(state, receiver);
}

// A benchmark by its name.
struct Named {
    const char* name;
    void (*function)(benchmark::State&);
};

// Measured, each scan runs for two seconds and each probing three times; run once to show
// they work, every benchmark does one iteration.
void RegisterBenchmarks() {
    const bool once = bench::RunningOnce();
    for (const Named& scan :
         {Named{"BM_ScanBatch", BM_ScanBatch}, Named{"BM_ScanWindow", BM_ScanWindow}}) {
        auto* registered = benchmark::RegisterBenchmark(scan.name, scan.function)
                               ->Unit(benchmark::kMillisecond)
                               ->UseRealTime();
        once ? registered->Iterations(1) : registered->MinTime(2.0);
    }
    for (const Named& probes : {Named{"BM_InputLatencyDuringScan", BM_InputLatencyDuringScan},
                                Named{"BM_InputLatencyIdle", BM_InputLatencyIdle}}) {
        benchmark::RegisterBenchmark(probes.name, probes.function)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(once ? 1 : 3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The window is measured without a display; a platform given by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    RegisterBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
