#pragma once

#include <QElapsedTimer>

#include "synthesis/command_host.h"

class QPlainTextEdit;
class QWidget;

namespace modal {

class Presenter;
class ScanChart;

// What the two commands see of the window: the log box, the scan chart, the event loop
// and the message box. Repainting the chart is limited to about 60 times a second (and
// once at the end, finishScan()), so that a scan of thousands of points is not
// dominated by drawing.
class WindowHost : public CommandHost {
  public:
    // Time between two hand-overs of points to the chart.
    static constexpr qint64 kRepaintIntervalMs = 16;

    WindowHost(QWidget& window, QPlainTextEdit& memo, ScanChart& chart, Presenter& presenter);

    void appendLine(const std::string& line) override;
    void clearSeries() override;
    void addPoint(SeriesPosition series, double x, double y, Rgb colour) override;
    void processEvents() override;
    void showMessage(const std::string& text) override;

    // Shows every point added so far.
    void finishScan();
    void setPresenter(Presenter& presenter) { presenter_ = &presenter; }

  private:
    QWidget& window_;
    QPlainTextEdit& memo_;
    ScanChart& chart_;
    Presenter* presenter_;
    QElapsedTimer sinceFlush_;
};

}  // namespace modal
