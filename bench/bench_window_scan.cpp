// The same 5,000-degree scan in the window (offscreen, shown, with its throttled chart
// repaints) and through a host that draws nothing, as the batch front end does. The
// window should stay within twice the batch's wall time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QLineSeries>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "app/window/presenter.h"
#include "app/window/scan_chart.h"
#include "app/window/tform1.h"
#include "synthesis/scan.h"

namespace {

using namespace modal;

// The shipped example's plant, alfa from 0.4 towards 1.9 in 5,000 steps of 0.0003.
constexpr const char* kParameters =
    "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=0.4\nalfa2=1.9\nalfastep=0.0003\n[Model]\nfactor=20\ntfinite=30\n";

class ParameterFile {
  public:
    ParameterFile() {
        path_ = folder_.filePath("scan5000.txt");
        QFile file(path_);
        if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path_));
        file.write(kParameters);
    }
    std::filesystem::path path() const { return path_.toStdString(); }

  private:
    QTemporaryDir folder_;
    QString path_;
};

// What the batch front end does with the scan's output, minus the printing.
class NoOpHost : public CommandHost {
  public:
    void appendLine(const std::string& line) override { benchmark::DoNotOptimize(line.data()); }
    void clearSeries() override { points_ = 0; }
    void addPoint(SeriesPosition, double, double, Rgb) override { ++points_; }
    void processEvents() override {}
    void showMessage(const std::string&) override {}
    std::int64_t points() const { return points_; }

  private:
    std::int64_t points_ = 0;
};

// Errors would otherwise open a modal box and stall the run.
class FailingPresenter : public Presenter {
  public:
    void showError(QWidget*, const QString& text) override { qFatal("%s", qPrintable(text)); }
    void showMessage(QWidget*, const QString& text) override { qFatal("%s", qPrintable(text)); }
};

void BM_ScanBatch(benchmark::State& state) {
    const ParameterFile file;
    const ParameterSource source{file.path(), '.'};
    ModelState model;
    NoOpHost host;
    for (auto _ : state) ScanStabilityDegrees(model, source, host);
    state.counters["degrees"] = static_cast<double>(host.points() / 3);
}

void BM_ScanWindow(benchmark::State& state) {
    const ParameterFile file;
    TForm1 window(file.path());
    window.setPresenter(std::make_unique<FailingPresenter>());
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window.Button1Click();
        // The repaint of the last points belongs to the scan's cost.
        QCoreApplication::processEvents();
    }
    // The chart shows the points thinned to its pixel columns; the scan keeps them all.
    state.counters["degrees"] =
        static_cast<double>(window.scanChart().series(SeriesPosition::Error).points().size());
}

BENCHMARK(BM_ScanBatch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ScanWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    // The window is measured without a display; a platform given by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
