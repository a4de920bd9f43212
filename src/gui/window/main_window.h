// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "gui/jobs/qt_job_runner.h"
#include "gui/response/response_window.h"
#include "gui/texts/window_texts.h"
#include "model/model_state.h"
#include "params/load_parameters.h"
#include "synthesis/scan.h"

class QAction;
class QChart;
class QChartView;
class QLineEdit;
class QLineSeries;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace modal {

class ChartTools;
class IdentificationItem;
class ParametersItem;
class WindowMenus;
class ClipboardTarget;
class Presenter;
class ScanChart;
class ScanTabs;
class WindowHost;

// The main window: the chart of e(alfa) and the control level on top, the two command
// buttons and the edit box for a stability degree in the middle, the log at the bottom,
// and the chart's context menu with the two clipboard copies. The controls' object names
// ("Button1", "Memo1", "Series1"…) stay those that users' tools and our tests find them by.
class MainWindow : public QWidget, public ExactCheckOffer {
    Q_OBJECT

  public:
    // `parameterFile` is read afresh by each command.
    explicit MainWindow(std::filesystem::path parameterFile, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Everything under the menu bar: the layout of the chart, the buttons, the edit box and
    // the log, and what "Скопировать окно в буфер" copies.
    QWidget* clientArea = nullptr;
    QPushButton* scanButton = nullptr;  // "Построить график": the scan
    // "Рассчитать параметры": the gains of the degree typed into degreeEdit
    QPushButton* typedDegreeButton = nullptr;
    QChartView* chartView = nullptr;
    QPlainTextEdit* logView = nullptr;         // the log
    QMenu* chartMenu = nullptr;                // the chart's context menu
    QLineEdit* degreeEdit = nullptr;           // the stability degree for typedDegreeButton
    QLineSeries* errorSeries = nullptr;        // e, left axis
    QLineSeries* controlPeakSeries = nullptr;  // peak control level, right axis
    QLineSeries* u0LimitSeries = nullptr;      // control limit u0, right axis
    QLineSeries* exactErrorSeries = nullptr;   // e of the exact check, left axis, dashed
    QAction* copyChartAction = nullptr;   // "Скопировать график в буфер"
    QAction* copyWindowAction = nullptr;  // "Скопировать окно в буфер"
    // "Остановить расчет" (or Esc): shown, and active, only while a scan runs.
    QAction* stopScanAction = nullptr;
    // "Точная задержка": checkable; a scan started while it is checked fills exactErrorSeries and
    // logs one more line, and the response window adds the exact x(t).
    QAction* exactDelayAction = nullptr;
    // "Уточнять оптимум": checkable; a scan started while it is checked refines alfa* and
    // alfa** after its summary, logs two more lines and marks the refined alfaопт.
    QAction* refineOptimumAction = nullptr;

    // The commands the controls run. An exception that leaves one is shown in an error box and the
    // window goes on.
    void startScan();
    void computeTypedDegree();
    // `mousePos` in the chart's coordinates; the menu opens there.
    void showChartMenu(const QPoint& mousePos);
    void copyChartToClipboard();
    void copyWindowToClipboard();
    // Stops a running scan at its next integration step; the log says where. Does
    // nothing when no scan runs.
    void stopScan();

    // Runs a command's body as the controls do: what it throws goes to the error box.
    void runCommand(const std::function<void()>& body) { runHandler(body); }

    // The parameter file the commands, the dialog and the tool tips use; the caption names it
    // once it is not the one the window started with.
    const std::filesystem::path& parameterFile() const { return parameterFile_; }
    void setParameterFile(std::filesystem::path parameterFile);
    // "Построить график" as an action: F5 from every control, and the menu bar's item.
    QAction* scanAction() const { return scanKeyAction_; }
    // The menu bar and its own items.
    WindowMenus& menus() const { return *menus_; }

    // Seams for tests and embedding: where boxes, clipboard images and the decimal
    // separator come from.
    void setPresenter(std::unique_ptr<Presenter> presenter);
    void setClipboard(std::unique_ptr<ClipboardTarget> clipboard);
    // Called at construction and whenever the desktop announces changed locale settings.
    void setDecimalSeparatorSource(std::function<char()> source);

    // The warning box that the commands will read the defaults, with `reason` first; the
    // parameter file's path counts as warned about from then on.
    void warnAboutParameterFile(const std::string& reason);

    bool scanRunning() const { return scanRunning_; }
    char decimalSeparator() const { return decimalSeparator_; }
    const ModelState& modelState() const { return model_; }
    const ScanChart& scanChart() const { return *scanChart_; }
    // The tabs of a robust scan over the chart's place ("Оптимум", "Устойчивость").
    const ScanTabs& scanTabs() const { return *scanTabs_; }
    // The scan's options as the context menu sets them now.
    ScanOptions scanOptions() const;
    ResponseRunner::ExactJob exactCheckFor(float alfa) const override;
    // The chart's markers, read-out, zoom, response window and file items.
    ChartTools& chartTools() const { return *chartTools_; }
    // "Параметры расчета…" (Ctrl+E) and its dialog.
    ParametersItem& parametersItem() const { return *parametersItem_; }
    // "Идентификация по данным…" (Ctrl+I) and its window.
    IdentificationItem& identificationItem() const { return *identificationItem_; }

  signals:
    // A scan ran to its summary (not after an error or a stop).
    void scanCompleted(const modal::ScanSummary& summary);
    // The typed-degree command computed the gains of `alfa`.
    void degreeTyped(float alfa);
    // A scan started (true), or ended and everything it wrote is shown (false).
    void scanRunningChanged(bool running);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Turns the command buttons off, and the stop on, while a scan runs.
    void setScanControls(bool running);
    // Shows the end of the scan: what it wrote, then its summary, error or stop.
    void endScan(JobOutcome<ScanSummary> outcome);
    void buildControls();
    void placeControls();
    int menuBarHeight() const;
    ParameterSource parameterSource() const;
    // Before a command: a warning box when its parameter file is missing, once per path.
    void checkParameterFile();
    // The edit box's hint in the decimal separator in force.
    void showDegreeHint();
    // Runs a handler's body; an exception that leaves it goes to the error box.
    void runHandler(const std::function<void()>& body);
    void putOnClipboard(const QImage& image);

    std::filesystem::path parameterFile_;
    ModelState model_;
    std::function<char()> separatorSource_;
    char decimalSeparator_ = '.';
    std::unique_ptr<Presenter> presenter_;
    std::unique_ptr<ClipboardTarget> clipboard_;
    std::unique_ptr<ScanChart> scanChart_;
    std::unique_ptr<ScanTabs> scanTabs_;  // the host writes to it: declared before the host
    std::unique_ptr<WindowHost> host_;
    std::unique_ptr<ChartTools> chartTools_;  // uses scanChart_: declared after it
    std::unique_ptr<ParametersItem> parametersItem_;
    std::unique_ptr<IdentificationItem> identificationItem_;
    WindowMenus* menus_ = nullptr;  // a child of the window
    std::filesystem::path startParameterFile_;
    bool scanRunning_ = false;
    std::set<std::filesystem::path> warnedFiles_;
    QAction* scanKeyAction_ = nullptr;  // F5
    // Its scan writes model_ and host_'s feed: destroyed first, it stops the scan and
    // waits for it.
    std::unique_ptr<QtJobRunner<ScanSummary>> scanJobs_;
};

// `text` with its "%c" replaced by the decimal separator.
QString WithSeparator(const char* text, char separator);

// The program's one main window, null while none exists. Set when a MainWindow has been
// constructed completely and cleared when it is destroyed.
extern MainWindow* TheMainWindow;

}  // namespace modal
