// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gui/response/response_seams.h"
#include "gui/window/tools/chart_files.h"
#include "gui/window/tools/report_files.h"
#include "params/load_parameters.h"
#include "synthesis/robust/worst_case.h"

class QAction;
class QChartView;
class QMenu;
class QPushButton;
class QWidget;

namespace modal {

class ChartReadout;
class ChartZoom;
class ResponseWindow;
class ScanChart;
struct ScanSummary;

// The window's controls the tools work on: the window itself (the parent of their dialogs and
// of the response window), its chart view, the scan button (whose tool tip names the
// parameter file) and the chart's context menu (which gets the tools' items).
struct ChartToolsTarget {
    QWidget& window;
    QChartView& chart;
    QPushButton& scanButton;
    QMenu& menu;
};

// What the chart tools need of the window beyond its public controls.
struct ChartToolsHooks {
    // Runs a menu item's body at the window's handler boundary (errors go to its box).
    std::function<void(const std::function<void()>&)> runHandler;
    // Where the commands read their parameters now.
    std::function<ParameterSource()> parameterSource;
};

// The scan chart's tools beyond the two copies: the degree markers, the read-out under
// the pointer, the zoom, the step response window and the file items of the context menu
// ("Показать весь график", "Показать переходный процесс", "Сравнить с оптимумом", "Сохранить
// график…", "Сохранить данные…", "Открыть файл параметров"), added after the window's own items.
// The tool tip of the scan button names the parameter file. Owned by the window, and gone before
// its scan chart; the response window is the window's child.
class ChartTools : public QObject {
    Q_OBJECT

  public:
    ChartTools(ChartToolsTarget target, ScanChart& scan, ChartToolsHooks hooks);
    ~ChartTools() override;

    QAction* showAllAction = nullptr;
    QAction* showResponseAction = nullptr;
    QAction* compareAction = nullptr;
    QAction* saveChartAction = nullptr;
    QAction* saveDataAction = nullptr;
    QAction* saveReportAction = nullptr;  // the report of the last completed scan
    QAction* openParametersAction = nullptr;

    // The degree "Показать переходный процесс" shows: the scanned degree near where the
    // context menu was opened, else the last optimum or typed degree; nothing without any.
    std::optional<float> responseDegree() const;
    // The degree "Сравнить с оптимумом" draws beside the optimum of the last scan: the
    // scanned degree near where the context menu was opened, when there is an optimum and it
    // is another degree.
    std::optional<float> comparedDegree() const;
    // A completed scan: its markers, and its optimum (the refined one when refined) for the
    // response window.
    void scanCompleted(const ScanSummary& summary);
    // The completed scan "Сохранить отчет…" reports, until the next scan starts; its points are
    // the chart's, which holds that scan's until then.
    void keepScanForReport(ScanForReport scan);
    // A degree computed by the typed-degree command, for the response window.
    void degreeChosen(float alfa);
    // A scan starts: "Сохранить данные…" waits for its end.
    void scanStarted();
    // A scan ended (completed, stopped or failed): "Сохранить данные…" writes the rows the
    // chart holds, with `exactChecks` (one per plotted degree) when that scan had the exact
    // check, and with `worstCases` (one per plotted degree) when that scan was robust.
    void scanEnded(std::optional<std::vector<ExactCheckRow>> exactChecks,
                   std::optional<std::vector<WorstCase>> worstCases = std::nullopt);
    // The CSV "Сохранить данные…" writes now, as --csv writes it for the same scan; none
    // while the item is disabled (no scan ended yet, a scan running, no degree plotted).
    std::optional<std::string> scanCsv() const;
    // The response window, null until first shown.
    ResponseWindow* responseWindow() const { return responseWindow_; }
    const ChartReadout& readout() const { return *readout_; }
    void setFileSeams(ChartFileSeams seams) { seams_ = std::move(seams); }
    // The file dialog and the write of "Сохранить данные…" and "Сохранить отчет…".
    void setDataSeams(ResponseSeams seams) { dataSeams_ = std::move(seams); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void addMenuItems();
    void showResponse();
    ResponseWindow& openResponse(float alfa);
    void compareWithOptimum();
    void saveChart();
    void saveData();
    void saveReport();
    void openParameterFile();
    // The seams' write, refusing the parameter file the window reads.
    ResponseSeams guardedDataSeams() const;
    // The report of the degree the response window shows.
    void saveDegreeReport(QWidget* parent, float alfa);

    ChartToolsTarget target_;
    ScanChart& scan_;
    ChartToolsHooks hooks_;
    ChartFileSeams seams_;
    ResponseSeams dataSeams_;
    // The exact checks of the scan that ended last, when it had them; whether one ended
    // since the last start.
    std::optional<std::vector<ExactCheckRow>> exactChecks_;
    std::optional<std::vector<WorstCase>> worstCases_;  // of a robust scan
    bool scanEnded_ = false;
    std::optional<ScanForReport> reportScan_;
    std::unique_ptr<ChartReadout> readout_;
    std::unique_ptr<ChartZoom> zoom_;
    ResponseWindow* responseWindow_ = nullptr;
    std::optional<QPoint> menuPosition_;  // in the chart's viewport
    std::optional<float> lastDegree_;     // the last optimum or typed degree
    std::optional<float> lastOptimum_;    // the last scan's (refined) optimum
};

}  // namespace modal
