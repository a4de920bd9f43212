// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/tools/chart_tools.h"
#include "gui/texts/accelerators.h"

#include <QAction>
#include <QChartView>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <span>

#include "export/csv_export.h"
#include "gui/chart/scan_chart.h"
#include "gui/response/response_runner.h"
#include "gui/response/response_window.h"
#include "gui/texts/window_texts.h"
#include "gui/window/tools/cancellable_write.h"
#include "gui/window/tools/chart_readout.h"
#include "gui/window/tools/chart_zoom.h"
#include "model/response.h"
#include "posix/atomic_file.h"
#include "synthesis/scan.h"

namespace modal {
namespace {

// The response of a degree from the parameters as the file has them now. A state of its
// own: the window's stays as the commands left it, and a scan running on its thread may
// be writing it.
Response computeFromFile(const ParameterSource& source, float alfa, const std::atomic<bool>& stop) {
    ParameterSource stoppable = source;
    stoppable.stop = &stop;  // ends a wait for a parameter file that is a FIFO
    return ComputeResponse(ResponseParameters(stoppable), alfa, &stop);
}

// Why the chart is not saved over the parameter file in use.
constexpr const char* kParameterFileReason = "это файл параметров";

QAction* addAction(QMenu& menu, const char* caption, const char* name) {
    QAction* action = menu.addAction(QString::fromUtf8(MarkedCaption(caption)));
    action->setObjectName(QString::fromUtf8(name));
    return action;
}

}  // namespace

ChartTools::ChartTools(ChartToolsTarget target, ScanChart& scan, ChartToolsHooks hooks)
    : target_(target),
      scan_(scan),
      hooks_(std::move(hooks)),
      seams_(DesktopChartFileSeams()),
      dataSeams_(DesktopResponseSeams()) {
    dataSeams_.writeFile = WriteFileCancellably;
    readout_ = std::make_unique<ChartReadout>(target_.chart, scan);
    zoom_ = std::make_unique<ChartZoom>(target_.chart, scan);
    target_.chart.viewport()->installEventFilter(this);
    addMenuItems();
    const std::filesystem::path file = std::filesystem::absolute(hooks_.parameterSource().path);
    target_.scanButton.setToolTip(QString::fromUtf8(kScanKeyTip) +
                                  QString::fromUtf8(kParameterFileTip) +
                                  QString::fromStdString(file.string()));
}

ChartTools::~ChartTools() = default;

void ChartTools::addMenuItems() {
    QMenu& menu = target_.menu;
    menu.addSeparator();
    showAllAction = addAction(menu, kShowAllCaption, "ShowAllAction");
    showResponseAction = addAction(menu, kShowResponseCaption, "ShowResponseAction");
    compareAction = addAction(menu, kCompareWithOptimumCaption, "CompareWithOptimumAction");
    menu.addSeparator();
    saveChartAction = addAction(menu, kSaveChartCaption, "SaveChartAction");
    saveDataAction = addAction(menu, kSaveDataCaption, "SaveDataAction");
    saveReportAction = addAction(menu, kSaveReportCaption, "SaveReportAction");
    saveReportAction->setEnabled(false);
    saveDataAction->setEnabled(false);
    openParametersAction = addAction(menu, kOpenParametersCaption, "OpenParametersAction");
    connect(showAllAction, &QAction::triggered, this,
            [this] { hooks_.runHandler([this] { zoom_->showAll(); }); });
    connect(showResponseAction, &QAction::triggered, this,
            [this] { hooks_.runHandler([this] { showResponse(); }); });
    connect(compareAction, &QAction::triggered, this,
            [this] { hooks_.runHandler([this] { compareWithOptimum(); }); });
    connect(saveChartAction, &QAction::triggered, this,
            [this] { hooks_.runHandler([this] { saveChart(); }); });
    connect(saveReportAction, &QAction::triggered, this,
            [this] { hooks_.runHandler([this] { saveReport(); }); });
    connect(saveDataAction, &QAction::triggered, this,
            [this] { hooks_.runHandler([this] { saveData(); }); });
    connect(openParametersAction, &QAction::triggered, this,
            [this] { hooks_.runHandler([this] { openParameterFile(); }); });
    connect(&menu, &QMenu::aboutToShow, this, [this] {
        showResponseAction->setEnabled(responseDegree().has_value());
        compareAction->setEnabled(comparedDegree().has_value());
    });
    connect(&menu, &QMenu::aboutToHide, this, [this] {
        // A menu item triggers after the menu has hidden: the position is needed until then.
        QMetaObject::invokeMethod(
            this, [this] { menuPosition_.reset(); }, Qt::QueuedConnection);
    });
}

bool ChartTools::eventFilter(QObject* watched, QEvent* event) {
    // Seen before the view turns it into the context menu's request.
    if (event->type() == QEvent::ContextMenu) {
        menuPosition_ = static_cast<QContextMenuEvent*>(event)->pos();
    }
    return QObject::eventFilter(watched, event);
}

std::optional<float> ChartTools::responseDegree() const {
    if (menuPosition_) {
        if (const std::optional<ScanPointReading> near = readout_->readingAt(*menuPosition_)) {
            // The chart holds the scan's single-precision degrees as doubles: exact.
            return static_cast<float>(near->alfa);
        }
    }
    return lastDegree_;
}

std::optional<float> ChartTools::comparedDegree() const {
    if (!menuPosition_ || !lastOptimum_) return std::nullopt;
    const std::optional<ScanPointReading> near = readout_->readingAt(*menuPosition_);
    if (!near || static_cast<float>(near->alfa) == *lastOptimum_) return std::nullopt;
    return static_cast<float>(near->alfa);
}

void ChartTools::scanCompleted(const ScanSummary& summary) {
    scan_.setSummary(summary);
    if (summary.optimum) lastOptimum_ = summary.refinedOptimum.value_or(*summary.optimum);
    // The refined optimum, when there is one, is the better answer to follow.
    if (summary.optimum) degreeChosen(summary.refinedOptimum.value_or(*summary.optimum));
}

void ChartTools::degreeChosen(float alfa) {
    lastDegree_ = alfa;
    // An open response window follows the newest degree.
    if (responseWindow_ && responseWindow_->isVisible()) responseWindow_->showDegree(alfa);
}

void ChartTools::scanStarted() {
    scanEnded_ = false;
    exactChecks_.reset();
    worstCases_.reset();
    saveDataAction->setEnabled(false);
    // A scan that does not complete leaves nothing to report.
    reportScan_.reset();
    saveReportAction->setEnabled(false);
}

void ChartTools::keepScanForReport(ScanForReport scan) {
    reportScan_ = std::move(scan);
    saveReportAction->setEnabled(true);
}

void ChartTools::scanEnded(std::optional<std::vector<ExactCheckRow>> exactChecks,
                           std::optional<std::vector<WorstCase>> worstCases) {
    scanEnded_ = true;
    exactChecks_ = std::move(exactChecks);
    worstCases_ = std::move(worstCases);
    saveDataAction->setEnabled(!scan_.series(SeriesPosition::Error).points().isEmpty());
}

std::optional<std::string> ChartTools::scanCsv() const {
    if (!scanEnded_ || scan_.series(SeriesPosition::Error).points().isEmpty()) return std::nullopt;
    // The chart keeps every point of the scan, thinned or not: the rows --csv writes.
    const ScanSeries series = ScanSeriesOf(scan_);
    if (worstCases_) {
        std::optional<std::span<const ExactCheckRow>> exact;
        if (exactChecks_) exact = *exactChecks_;
        return RobustScanCsv(series, exact, *worstCases_);
    }
    return exactChecks_ ? ScanCsv(series, *exactChecks_) : ScanCsv(series);
}

void ChartTools::showResponse() {
    const std::optional<float> alfa = responseDegree();
    if (alfa) openResponse(*alfa);
}

void ChartTools::compareWithOptimum() {
    const std::optional<float> alfa = comparedDegree();
    if (!alfa) return;
    // An open window of the optimum keeps its degrees compared so far.
    ResponseWindow* window = responseWindow_;
    if (!window || !window->isVisible() || window->degree() != *lastOptimum_) {
        window = &openResponse(*lastOptimum_);
    }
    window->compareDegree(*alfa);
}

ResponseWindow& ChartTools::openResponse(float alfa) {
    if (!responseWindow_) {
        responseWindow_ = new ResponseWindow(
            [this](float degree) -> ResponseRunner::Job {
                return [source = hooks_.parameterSource(), degree](const std::atomic<bool>& stop) {
                    return computeFromFile(source, degree, stop);
                };
            },
            &target_.window);
        responseWindow_->setAnalysisComputation(
            [this](float degree) { return AnalysisFromFile(hooks_.parameterSource(), degree); });
        ResponseSeams seams = DesktopResponseSeams();
        seams.writeFile = WriteFileCancellably;
        seams.runHandler = [this](QWidget*, const std::function<void()>& body) {
            hooks_.runHandler(body);
        };
        seams.saveReport = [this](QWidget* parent, float degree) {
            saveDegreeReport(parent, degree);
        };
        responseWindow_->setSeams(std::move(seams));
    }
    responseWindow_->setDecimalSeparator(hooks_.parameterSource().decimalSeparator);
    responseWindow_->showDegree(alfa);
    return *responseWindow_;
}

void ChartTools::saveChart() {
    // The chart must not take the place of the parameters the window reads.
    ChartFileSeams guarded = seams_;
    if (seams_.writePlot) {
        guarded.writePlot = [write = seams_.writePlot,
                             params = hooks_.parameterSource().path](const PlotRequest& request) {
            if (SameFile(request.path, params)) {
                ThrowExportError(request.path, kParameterFileReason);
            }
            write(request);
        };
    }
    SaveChart(&target_.window, scan_, target_.chart.size(), guarded);
}

ResponseSeams ChartTools::guardedDataSeams() const {
    // A file must not take the place of the parameters the window reads.
    ResponseSeams guarded = dataSeams_;
    guarded.writeFile = [write = dataSeams_.writeFile, params = hooks_.parameterSource().path](
                            QWidget* parent, const std::filesystem::path& path,
                            const QByteArray& content) {
        if (SameFile(path, params)) ThrowExportError(path, kParameterFileReason);
        write(parent, path, content);
    };
    return guarded;
}

void ChartTools::saveData() {
    const std::optional<std::string> csv = scanCsv();
    if (!csv) return;
    SaveCsvData(&target_.window, guardedDataSeams(), *csv);
}

void ChartTools::saveReport() {
    if (!reportScan_) return;
    // The chart holds the completed scan's points until the next scan starts; taken only for a
    // report that is saved, and let go after it, so that a long scan's points are not kept twice.
    SaveReport(&target_.window, guardedDataSeams(), [this] {
        reportScan_->series = ScanSeriesOf(scan_);
        return ScanReportRequest(*reportScan_, hooks_.parameterSource().path);
    });
    reportScan_->series = {};
}

void ChartTools::saveDegreeReport(QWidget* parent, float alfa) {
    // The degree's report as the response window computes it: the parameters as the file has
    // them now, and the exact check while the window offers it.
    const ParameterSource source = hooks_.parameterSource();
    const auto* offer = dynamic_cast<const ExactCheckOffer*>(&target_.window);
    const bool exact = offer != nullptr && static_cast<bool>(offer->exactCheckFor(alfa));
    SaveReport(parent, guardedDataSeams(), [&] {
        return DegreeReportRequest(ResponseParameters(source), alfa, exact, source.path);
    });
}

void ChartTools::openParameterFile() {
    const ParameterSource source = hooks_.parameterSource();
    OpenParameterFile(source.path, source.decimalSeparator, seams_);
}

}  // namespace modal
