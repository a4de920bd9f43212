// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/response/response_window.h"
#include "gui/texts/accelerators.h"

#include "gui/texts/window_texts.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <stdexcept>

#include "export/plot_format.h"
#include "export/response_csv.h"
#include "gui/chart/chart_tip.h"
#include "gui/chart/frequency_axes.h"
#include "gui/chart/response_bundle.h"
#include "gui/chart/value_axis_fit.h"
#include "gui/chart/view_zoom.h"
#include "gui/plot/plot_export.h"
#include "gui/response/degree_text.h"
#include "log/log_line.h"

namespace modal {
namespace {

// The title of an unstable loop's chart, in the red of the panel's errors.
const QColor kUnstableTitleColor(0xb0, 0x00, 0x00);

// The exact check's part of the status line shown without the analysis.
QString exactStatusOf(const ResponseRunner::Outcome& outcome) {
    // The order decides what is told: a failure's message first, then nothing for a check that
    // gave no result, then the note of a check that stopped short, and last the figures of a
    // complete one.
    if (!outcome.exactError.isEmpty())
        return QString::fromUtf8(kExactStatusPrefix) + outcome.exactError;
    if (!outcome.exact) return QString();
    if (!outcome.exact->run.completed) {
        return QString::fromUtf8(kExactAbandonedStatus);
    }
    return QString::fromStdString(
        FormatLogLine(kExactStatusLine, {outcome.exact->run.e, outcome.exact->run.uMax}));
}

// A completed run is summed up by its figures; an abandoned one by the time it reached, since its
// figures would not describe the whole run.
QString statusOf(const Response& response) {
    if (response.completed) {
        return QString::fromStdString(FormatLogLine(
            kResponseStatusLine,
            {static_cast<double>(response.result.e), static_cast<double>(response.result.uMax)}));
    }
    // The last row holds the time reached; a run that left no rows counts as ended at 0.
    const double end = response.rows.empty() ? 0.0 : response.rows.back().t;
    return QString::fromStdString(FormatLogLine(kResponseAbandonedLine, {end}));
}

// The panel's lines for a computed response: the analysis's lines when it ran, else the
// short status; a failed exact check or analysis adds its message.
QString panelTextOf(const ResponseRunner::Outcome& outcome) {
    QStringList lines;
    if (outcome.report) {
        for (const std::string& line : outcome.report->lines) {
            lines << QString::fromStdString(line);
        }
        if (!outcome.exactError.isEmpty()) {
            // Here the prefix begins a line instead of following the status, so the blanks around
            // it are taken off.
            lines << QString::fromUtf8(kExactStatusPrefix).trimmed() + outcome.exactError;
        }
    } else {
        // The response must be present: showOutcome calls this function just for an outcome that
        // has one.
        lines << statusOf(*outcome.response) + exactStatusOf(outcome);
    }
    if (!outcome.reportError.isEmpty()) lines << outcome.reportError;
    return lines.join(QLatin1Char('\n'));
}

// The menu owns the action. The object name identifies the item independently of its caption.
QAction* addMenuItem(QMenu& menu, const char* caption, const char* name) {
    QAction* action = menu.addAction(QString::fromUtf8(MarkedCaption(caption)));
    action->setObjectName(QString::fromUtf8(name));
    return action;
}

// The range an axis shows, in the units it counts in.
AxisRange shownRange(const QValueAxis* axis) {
    return AxisRange{axis->min(), axis->max(), axis->tickCount(), ShownExponent(axis)};
}

// Shows a zoomed range again, with its ticks: as it was taken, since the same data make the
// axis count in the same units (converted, were it otherwise).
void showRange(QValueAxis* axis, const AxisRange& range) {
    const int exponent = ShownExponent(axis);
    const auto shown = [&](double value) {
        // With equal exponents the limits come back unchanged, without a rounding. Otherwise a
        // value goes through the data's units and into those the axis counts in now.
        return exponent == range.exponent ? value
                                          : ShownValue(axis, FromShown(value, range.exponent));
    };
    const double min = shown(range.min);
    const double max = shown(range.max);
    ShowLimits(axis, AxisLimits{min, max, range.tickCount,
                                LabelFormatFor(min, max, range.tickCount), exponent});
}

// The chosen path, with the filter's extension when it has none the file could be told by.
std::filesystem::path plotPathFor(const QString& chosen, const QString& filter) {
    const std::filesystem::path path(chosen.toStdString());
    // An extension that names a plot format wins over the filter chosen in the dialog.
    if (PlotFormatOf(path)) return path;
    const bool svg = filter == QString::fromUtf8(kSvgFilter);
    // The extension is appended, not put in place of another, so a dot inside the name loses
    // nothing. A filter other than the SVG one means PNG.
    return std::filesystem::path(
        (chosen + QLatin1String(PlotExtension(svg ? PlotFormat::Svg : PlotFormat::Png)))
            .toStdString());
}

}  // namespace

QString ResponseWindowTitle(float alfa) {
    return QString::fromStdString(FormatLogLine(kResponseTitleLine, {static_cast<double>(alfa)}));
}

// The order of construction matters: the guides and marks need the response chart, and the
// comparison needs all three charts. The handlers that answer axis changes are connected after the
// charts are built, so that the building itself is not taken for a zoom.
ResponseWindow::ResponseWindow(ResponseRunner::Computation computation, QWidget* parent)
    : QWidget(parent, Qt::Window), seams_(DesktopResponseSeams()) {
    setObjectName(QStringLiteral("ResponseWindow"));
    setWindowTitle(QString::fromUtf8(kResponseTitle));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("ResponseTabs"));
    tabs_->setDocumentMode(true);
    chart_ = BuildResponseChart(tabs_);
    // Kept so that redraw() can take the red off the title when a stable loop follows an unstable
    // one.
    titleBrush_ = chart_.chart->titleBrush();
    guides_ = AddResponseGuides(chart_);
    figures_ = AddStepFigureMarks(chart_);
    tabs_->addTab(chart_.view, QString::fromUtf8(kResponseTitle));
    bode_ = BuildBodeChart(tabs_);
    tabs_->addTab(bode_.widget, QString::fromUtf8(kFrequencyTabCaption));
    nyquist_ = BuildNyquistChart(tabs_);
    tabs_->addTab(nyquist_.view, QString::fromUtf8(kNyquistTabCaption));
    panelArea_ = new QScrollArea(this);
    panelArea_->setObjectName(QStringLiteral("ResponsePanelArea"));
    panelArea_->setFrameShape(QFrame::NoFrame);
    panelArea_->setWidgetResizable(true);
    panelArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panel_ = new QLabel(panelArea_);
    panel_->setObjectName(QStringLiteral("ResponseStatus"));
    panel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    panel_->setWordWrap(true);
    panel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    panel_->setContentsMargins(8, 4, 8, 6);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabs_, 1);
    panelArea_->setWidget(panel_);
    layout->addWidget(panelArea_);
    comparison_ = new DegreeComparison({chart_, bode_, nyquist_}, computation, this);
    connect(comparison_, &DegreeComparison::changed, this, [this] { refreshPanel(); });
    connect(comparison_, &DegreeComparison::failed, this, [this](const QString& message) {
        // The failure arrives by signal, outside any menu item's body. Throwing it inside
        // runHandler shows it the same way as the errors of the menu.
        seams_.runHandler(this, [message] { throw std::runtime_error(message.toStdString()); });
    });
    // The comparison was given `computation` before this line, because the move leaves nothing
    // usable in it.
    runner_ = new ResponseRunner(std::move(computation), this);
    // The cast gives null for a missing parent and for one that offers no exact check; the runner
    // then works without it. The pointer is borrowed and used again at each start.
    if (const auto* offer = dynamic_cast<const ExactCheckOffer*>(parent)) {
        runner_->setExactComputation([offer](float alfa) { return offer->exactCheckFor(alfa); });
    }
    connect(runner_, &ResponseRunner::finished, this,
            [this](const ResponseRunner::Outcome& outcome) { showOutcome(outcome); });
    buildMenu();
    buildTips();
    // Each view has its own way back from a zoom: the response chart drops the kept zoom and
    // redraws, the frequency charts are fitted together, and the Nyquist view returns to its first
    // box.
    new ViewZoom(*chart_.view, [this] { backFromZoom(); });
    new ViewZoom(*bode_.magnitudeView, [this] { fitBode(); });
    new ViewZoom(*bode_.phaseView, [this] { fitBode(); });
    new ViewZoom(*nyquist_.view, [this] { showNyquistBox(nyquistPlot_.firstView); });
    // A change of the time axis made outside redraw() counts as a zoom. The flag keeps redraw()'s
    // own changes from starting another redraw.
    connect(chart_.time, &QValueAxis::rangeChanged, this, [this] {
        if (!settingRanges_) zoomed();
    });
    linkOmegaAxes();
    roundBodeZooms();
    keepNyquistRound();
    setMinimumSize(kMinimumSize);
    resize(kDefaultSize);
}

ResponseWindow::~ResponseWindow() = default;

void ResponseWindow::setAnalysisComputation(ResponseRunner::AnalysisComputation analysis) {
    // The comparison gets its copy first, since the move in the next line empties the function.
    comparison_->setAnalysisComputation(analysis);
    runner_->setAnalysisComputation(std::move(analysis));
}

void ResponseWindow::buildMenu() {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("ResponseMenu"));
    copyAction = addMenuItem(*menu_, kCopyChartCaption, "ResponseCopyAction");
    saveChartAction = addMenuItem(*menu_, kSaveChartCaption, "ResponseSaveChartAction");
    saveDataAction = addMenuItem(*menu_, kSaveDataCaption, "ResponseSaveDataAction");
    saveReportAction = addMenuItem(*menu_, kSaveReportCaption, "ResponseSaveReportAction");
    menu_->addSeparator();
    showWholeAction = addMenuItem(*menu_, kShowWholeRunCaption, "ResponseShowWholeAction");
    menu_->addSeparator();
    addDegreeAction = addMenuItem(*menu_, kAddDegreeCaption, "ResponseAddDegreeAction");
    removeDegreeMenu = menu_->addMenu(QString::fromUtf8(MarkedCaption(kRemoveDegreeCaption)));
    removeDegreeMenu->setObjectName(QStringLiteral("ResponseRemoveDegreeMenu"));
    // Wraps an item's method so that what it throws ends in runHandler. The handler is looked up
    // in seams_ when the item is triggered, so seams put in after the menu was built are the ones
    // used.
    const auto handled = [this](void (ResponseWindow::*item)()) {
        return [this, item] { seams_.runHandler(this, [this, item] { (this->*item)(); }); };
    };
    connect(copyAction, &QAction::triggered, this, handled(&ResponseWindow::copyPicture));
    connect(saveChartAction, &QAction::triggered, this, handled(&ResponseWindow::saveChart));
    connect(saveDataAction, &QAction::triggered, this, handled(&ResponseWindow::saveData));
    connect(showWholeAction, &QAction::triggered, this, handled(&ResponseWindow::showWholeRun));
    connect(addDegreeAction, &QAction::triggered, this, handled(&ResponseWindow::askForDegree));
    connect(saveReportAction, &QAction::triggered, this, [this] {
        seams_.runHandler(this, [this] {
            // Needs an argument and a seam that may be empty, so it does not go through `handled`,
            // but its errors are shown by the same handler.
            if (seams_.saveReport && degree_) seams_.saveReport(this, *degree_);
        });
    });
    // The items are brought up to date at each opening, so changes of the response, the compared
    // degrees or the seams need not touch the menu themselves.
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        const bool shown = shown_.has_value();
        saveDataAction->setEnabled(shown);
        saveChartAction->setEnabled(shown);
        showWholeAction->setEnabled(shown);
        addDegreeAction->setEnabled(shown && !comparison_->full());
        fillRemoveMenu();
        saveReportAction->setVisible(static_cast<bool>(seams_.saveReport));
        saveReportAction->setEnabled(shown);
    });
    for (QChartView* view : {chart_.view, bode_.magnitudeView, bode_.phaseView, nyquist_.view}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](QPoint position) {
            // A chart view is a scroll area, and the position it reports is in its viewport's
            // coordinates, not in those of the view.
            menu_->popup(view->viewport()->mapToGlobal(position));
        });
    }
}

void ResponseWindow::buildTips() {
    responseTip_ = std::make_unique<ChartTip>(
        *chart_.view, [this](QPointF position) -> std::optional<TipReading> {
            if (!shown_) return std::nullopt;
            // Whichever of the three curves is nearest, the tip reads the whole row at that time:
            // x, u and, where there is one, the exact x.
            const std::optional<NearPoint> near =
                NearestPoint(*chart_.chart, {chart_.x, chart_.u, chart_.xExact}, position);
            if (!near) return std::nullopt;
            // The series holds points in the units shown, so the point is turned back into data
            // units before its time is looked for among the rows.
            const double t = DataPoint(*near->series, near->series->at(near->index)).x();
            const auto& rows = shown_->rows;
            // Relies on rows in ascending time. With rows at 0.2 and 0.3, a time of 0.2000001
            // finds 0.3 first; 0.2 is nearer, so the step back below picks it.
            auto row =
                std::lower_bound(rows.begin(), rows.end(), t,
                                 [](const ResponseRow& r, double value) { return r.t < value; });
            // A time shown in another unit comes back within a rounding of the row's.
            if (row != rows.begin() && (row == rows.end() || row->t - t > t - row[-1].t)) --row;
            // True here just for a response without rows: a time past the last row has already
            // been stepped back.
            if (row == rows.end()) return std::nullopt;
            std::string text = FormatLogLine(
                kResponseReadout, {static_cast<double>(row->t), static_cast<double>(row->x),
                                   static_cast<double>(row->u)});
            const auto index = static_cast<std::size_t>(row - rows.begin());
            // The exact samples go by the row's index. There may be fewer of them, or one not
            // reached, and the tip then keeps to the model's values.
            if (shownExact_ && index < shownExact_->samples.size() &&
                shownExact_->samples[index].reached) {
                text += FormatLogLine(kResponseExactReadout, {shownExact_->samples[index].x});
            }
            return TipReading{QString::fromStdString(text), near->shown};
        });
    // Makes the finder for either frequency chart: the curve under the mouse gives the index, and
    // both curves are read at it, so both tips show magnitude and phase together.
    const auto bodeFinder = [this](QChart* chart, QLineSeries* curve) {
        return [this, chart, curve](QPointF position) -> std::optional<TipReading> {
            const std::optional<NearPoint> near = NearestPoint(*chart, {curve}, position);
            // The index comes from one curve and is used on both, so it must lie within the two.
            if (!near || near->index >= bode_.phaseCurve->count() ||
                near->index >= bode_.magnitudeCurve->count()) {
                return std::nullopt;
            }
            const QPointF magnitude = bode_.magnitudeCurve->at(near->index);
            const QPointF phase = bode_.phaseCurve->at(near->index);
            return TipReading{QString::fromStdString(FormatLogLine(
                                  kBodeReadout, {magnitude.x(), magnitude.y(), phase.y()})),
                              near->shown};
        };
    };
    magnitudeTip_ = std::make_unique<ChartTip>(*bode_.magnitudeView,
                                               bodeFinder(bode_.magnitude, bode_.magnitudeCurve));
    phaseTip_ =
        std::make_unique<ChartTip>(*bode_.phaseView, bodeFinder(bode_.phase, bode_.phaseCurve));
    nyquistTip_ = std::make_unique<ChartTip>(
        *nyquist_.view, [this](QPointF position) -> std::optional<TipReading> {
            const std::vector<NyquistPoint>& points = nyquistPlot_.points;
            // The search is among the plot's own points, not the drawn series, because the readout
            // needs the frequency that belongs to each point.
            const std::optional<std::size_t> near =
                NearestNyquistPoint(nyquist_, points, position, kTipReach);
            if (!near) return std::nullopt;
            const NyquistPoint& point = points[*near];
            // The last figure is the distance from the origin, |L|. The tip stands at the curve's
            // point, not at the mouse.
            return TipReading{QString::fromStdString(
                                  FormatLogLine(kNyquistReadout, {point.omega, point.re, point.im,
                                                                  std::hypot(point.re, point.im)})),
                              NyquistPosition(nyquist_, QPointF(point.re, point.im))};
        });
}

// Called before new data are shown and before a picture is taken, so that no tip points at data
// that are gone or stands in the picture.
void ResponseWindow::hideTips() {
    responseTip_->hide();
    magnitudeTip_->hide();
    phaseTip_->hide();
    nyquistTip_->hide();
}

// Zooming one frequency chart zooms the other along ω.
void ResponseWindow::linkOmegaAxes() {
    const auto follow = [this](QLogValueAxis* from, QLogValueAxis* to) {
        connect(from, &QLogValueAxis::rangeChanged, this, [from, to] {
            // Ends the exchange between the two axes: once both show the same range, the
            // follower's own signal finds nothing left to do.
            if (to->min() == from->min() && to->max() == from->max()) return;
            // Mutes the axis being followed, while `to` still tells its chart about the new range.
            const QSignalBlocker quiet(from);
            to->setRange(from->min(), from->max());
        });
    };
    follow(bode_.magnitudeOmega, bode_.phaseOmega);
    follow(bode_.phaseOmega, bode_.magnitudeOmega);
}

// A rubber band's edges fall anywhere: a frequency chart's value axis is rounded outwards
// once the zoom has set it, as the response chart's are, so that its ticks read cleanly (the
// phase's in angles).
void ResponseWindow::roundBodeZooms() {
    for (QValueAxis* axis : {bode_.db, bode_.degrees}) {
        connect(axis, &QValueAxis::rangeChanged, this, [this, axis] {
            // Changes made by fitBode(), showOutcome() or the rounding itself come with the flag
            // set and are left as they are.
            if (fittingBode_) return;
            // Queued, so that the rounding starts after the zoom has finished with the axis and
            // does not change it in the middle of the signal.
            QMetaObject::invokeMethod(
                this,
                [this, axis] {
                    // Without the flag the rounded range would be reported as a new zoom and queue
                    // another rounding.
                    const QScopedValueRollback<bool> own(fittingBode_, true);
                    if (axis == bode_.degrees) {
                        ShowLimits(axis, PhaseLimits(axis->min(), axis->max()));
                    } else {
                        RoundShownRange(axis);
                    }
                },
                Qt::QueuedConnection);
        });
    }
}

// A unit of Re and of Im keep one length on the screen, so that the circles stay round:
// a new size of the window widens the range the view wants along one axis, and so does a
// rubber band's rectangle, which the view then wants instead.
void ResponseWindow::keepNyquistRound() {
    // `zoomed` tells the two causes apart. After a zoom, the box now shown becomes the wanted one.
    // After a change of the plot area the earlier wanted box is fitted again, so the widening of
    // one size is not carried into the next.
    const auto refit = [this](bool zoomed) {
        if (fittingNyquist_) return;
        // Queued, since a zoom sets Re and Im one after the other and the box must be read with
        // both in place.
        QMetaObject::invokeMethod(
            this,
            [this, zoomed] { showNyquistBox(zoomed ? ShownNyquistBox(nyquist_) : nyquistWanted_); },
            Qt::QueuedConnection);
    };
    connect(nyquist_.re, &QValueAxis::rangeChanged, this, [refit] { refit(true); });
    connect(nyquist_.im, &QValueAxis::rangeChanged, this, [refit] { refit(true); });
    connect(nyquist_.chart, &QChart::plotAreaChanged, this, [refit] { refit(false); });
}

void ResponseWindow::showNyquistBox(const PlaneBox& box) {
    // Marks the axis changes below as the window's own; otherwise keepNyquistRound() would take
    // them for a zoom and fit again.
    const QScopedValueRollback<bool> own(fittingNyquist_, true);
    // Remembers the box asked for, not the one widened to fit the screen.
    nyquistWanted_ = box;
    ShowNyquistBox(nyquist_, box);
}

void ResponseWindow::fitBode() {
    const QScopedValueRollback<bool> own(fittingBode_, true);
    // With the whole run chosen, no end of a first view is passed on.
    FitBode(bode_, wholeRun_ ? std::nullopt : bodeFirstViewEnd_);
}

// Returns before the result is there: the window shows the computing text, and showOutcome() fills
// it when the runner reports. A further call replaces the request, as the runner reports the
// newest one.
void ResponseWindow::showDegree(float alfa) {
    degree_ = alfa;
    setWindowTitle(ResponseWindowTitle(alfa));
    // An earlier comparison table may have left the panel in rich text, and an earlier error may
    // have left it red; both are undone here.
    panel_->setTextFormat(Qt::PlainText);
    panel_->setText(QString::fromUtf8(kComputingText));
    panel_->setStyleSheet(QString());
    fitPanel();
    runner_->start(alfa);
    show();
    raise();
}

QString ResponseWindow::statusText() const {
    return panel_->text();
}

// Takes over the whole outcome before drawing: the fields set here are what redraw(), the tips,
// the menu and the exports read later. A failed outcome has no response, and the empty plots made
// from it clear the charts.
void ResponseWindow::showOutcome(const ResponseRunner::Outcome& outcome) {
    shown_ = outcome.response;
    shownExact_ = outcome.exact;
    // A zoom belongs to the curves it was made on. Clearing the pending flag also makes a zoom
    // call still in the queue do nothing.
    zoom_.reset();
    zoomPending_ = false;
    wholeRun_ = false;
    hideTips();
    shownReport_ = outcome.report;
    if (outcome.response) {
        panelLines_ = panelTextOf(outcome);
        panelError_ = false;
    } else {
        // The curves of another degree would mislead: the charts show none.
        panelLines_ = outcome.error;
        panelError_ = true;
    }
    // Comes after shown_, shownReport_ and the panel's text are set, because the comparison table
    // is built from them.
    refreshPanel();
    unstable_ = outcome.report && outcome.report->unstable;
    // runEnd() reads shown_, which must already hold the new response. Without a report the first
    // view is the whole run.
    firstViewEnd_ = outcome.report ? FirstViewEnd(*outcome.report, runEnd()) : runEnd();
    {
        // Showing the new curves may move the axes, and the flag keeps that from being rounded as
        // if it were a zoom.
        const QScopedValueRollback<bool> own(fittingBode_, true);
        const BodePlot bode =
            outcome.report && outcome.response ? BodePlotOf(outcome.report->frequency) : BodePlot{};
        bodeFirstViewEnd_ = bode.firstViewEnd;
        ShowBode(bode_, bode);
    }
    stepMarks_ = outcome.report && outcome.response
                     ? StepFigureMarksOf(*outcome.response, outcome.report->step)
                     : std::vector<StepFigureMark>{};
    nyquistPlot_ = outcome.report && outcome.response
                       ? NyquistPlotOf(outcome.report->nyquist, outcome.report->frequency.margins)
                       : NyquistPlot{};
    {
        const QScopedValueRollback<bool> own(fittingNyquist_, true);
        ShowNyquist(nyquist_, nyquistPlot_);
        // A later change of size then fits the new curve's first view, not the box of the degree
        // before.
        nyquistWanted_ = nyquistPlot_.firstView;
    }
    // Needs the step marks, the first view's end and the stability set above.
    redraw();
    emit responseShown();
}

double ResponseWindow::runEnd() const {
    // The time axis needs a length above zero, so an empty response or one that never left 0 gets
    // an end of 1. The negated comparison also catches a time that is not a number.
    if (!shown_ || shown_->rows.empty() || !(shown_->rows.back().t > 0)) return 1;
    return shown_->rows.back().t;
}

// Draws the response chart from the kept state alone, so it can be called after a new outcome, a
// zoom, a change of size or a way back. The range comes from the zoom if there is one, else from
// the whole run or the first view.
void ResponseWindow::redraw() {
    if (!degree_) return;
    // A zoom still waiting is read off the axes now, before the lines below set them anew and lose
    // it.
    if (zoomPending_) takeZoom();
    // Held up to the end of the method: the axis changes in between are not the user's.
    settingRanges_ = true;
    const double end = runEnd();
    double from = 0;
    double to = wholeRun_ ? end : firstViewEnd_;
    if (zoom_) {
        // The zoom is kept in the units the axis showed, with their exponent, while the time range
        // is set in the data's units.
        from = FromShown((*zoom_)[0].min, (*zoom_)[0].exponent);
        to = FromShown((*zoom_)[0].max, (*zoom_)[0].exponent);
    }
    // Set before the columns are asked for, because the curves are thinned for the time range
    // shown.
    SetResponseTimeRange(chart_, from, to);
    PixelColumns columns = ResponseChartColumns(chart_);
    shownColumns_ = pixelColumns();
    // A chart that gives no columns falls back on the view's width, so the curves are still drawn.
    if (columns.count < 1) columns = PixelColumns{shownColumns_, from, to};
    const std::span<const ExactSample> exact =
        shownExact_ ? std::span<const ExactSample>(shownExact_->samples)
                    : std::span<const ExactSample>();
    // After a failure an empty response is drawn, which takes the curves of the degree before off
    // the chart.
    ShowResponse(chart_, shown_ ? *shown_ : Response{}, exact, *degree_, columns);
    // Without a response or a report an empty span is passed, so that no corners of an earlier
    // degree stay behind.
    ShowResponseBundle(chart_, bundle_,
                       shown_ && shownReport_ ? std::span<const Response>(shownReport_->corners)
                                              : std::span<const Response>(),
                       columns);
    if (unstable_) {
        // The curves of an unstable loop would pass for a slow response: the title says it.
        chart_.chart->setTitle(chart_.chart->title() + QStringLiteral(" — ") +
                               QString::fromUtf8(kUnstableLoopText));
    }
    chart_.chart->setTitleBrush(unstable_ ? QBrush(kUnstableTitleColor) : titleBrush_);
    ShowResponseGuides(chart_, guides_, end);
    // Set once more after the curves and the guides, so that the range wanted is the one that
    // stands.
    SetResponseTimeRange(chart_, from, to);
    if (zoom_) {
        // The value axes' zoomed ranges go in after the curves have been shown; entries 1 and 2
        // are left and right, in takeZoom()'s order.
        showRange(chart_.left, (*zoom_)[1]);
        showRange(chart_.right, (*zoom_)[2]);
    }
    ShowStepFigureMarks(chart_, figures_, stepMarks_);
    comparison_->redraw(columns);
    settingRanges_ = false;
}

// A rubber band set the axes one after another: their ranges are taken once all are set (or
// at the next redraw, whichever comes first), and the curves thinned afresh for the time
// range shown.
void ResponseWindow::zoomed() {
    // One zoom reports several range changes; the first queues the redraw and the others are
    // covered by it.
    if (zoomPending_) return;
    zoomPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag may be down by now: another redraw has taken the zoom, or a new outcome or
            // a way back has dropped it.
            if (zoomPending_) redraw();
        },
        Qt::QueuedConnection);
}

void ResponseWindow::takeZoom() {
    zoomPending_ = false;
    // A rubber band's edges fall anywhere: the value axes' are rounded outwards once, as the
    // scan chart rounds them, so that their ticks read cleanly (no "-0", no label twice).
    RoundShownRange(chart_.left);
    RoundShownRange(chart_.right);
    // Read after the rounding, so that later redraws repeat the rounded limits. The order time,
    // left, right is the one redraw() counts on.
    zoom_ = {shownRange(chart_.time), shownRange(chart_.left), shownRange(chart_.right)};
}

void ResponseWindow::backFromZoom() {
    zoom_.reset();
    // A zoom still in the queue must not come back after this. wholeRun_ is left alone, so the way
    // back leads to the whole run if that was chosen before.
    zoomPending_ = false;
    redraw();
}

void ResponseWindow::showWholeRun() {
    zoom_.reset();
    zoomPending_ = false;
    // Must be set before redraw() and fitBode(), which both choose their range by it. It holds
    // until the next outcome.
    wholeRun_ = true;
    redraw();
    fitBode();
    // Without a curve there is no box around it to show.
    if (!nyquistPlot_.points.empty()) showNyquistBox(nyquistPlot_.whole);
}

// Gives the widget of the current tab, with the response chart for whatever is not one of the
// other two. saveChart() compares its address to learn which picture to draw.
QWidget& ResponseWindow::shownPicture() const {
    if (tabs_->currentWidget() == bode_.widget) return *bode_.widget;
    if (tabs_->currentWidget() == nyquist_.view) return *nyquist_.view;
    return *chart_.view;
}

void ResponseWindow::copyPicture() {
    hideTips();
    // A refused clipboard becomes an exception, which the menu's handler shows.
    if (!seams_.copyImage(shownPicture().grab().toImage())) {
        throw std::runtime_error(kClipboardFailure);
    }
}

void ResponseWindow::saveChart() {
    if (!shown_ || !degree_) return;
    // Preselects SVG and then holds the filter the user left chosen, which decides the format of a
    // name without a known extension.
    QString filter = QString::fromUtf8(kSvgFilter);
    const QString chosen = seams_.chooseSavePath(
        this, QString::fromUtf8(kSaveChartDialogTitle),
        QString::fromUtf8(kSvgFilter) + QStringLiteral(";;") + QString::fromUtf8(kPngFilter),
        &filter);
    if (chosen.isEmpty()) return;
    const std::filesystem::path path = plotPathFor(chosen, filter);
    hideTips();
    QByteArray content;
    // The frequency and Nyquist pictures are drawn from their widgets as they stand, with their
    // ranges. The response is drawn anew from its data, in the view's size.
    if (&shownPicture() == bode_.widget) {
        content = DrawWidgetPicture(*bode_.widget, path, QString::fromUtf8(kFrequencyTabCaption));
    } else if (&shownPicture() == nyquist_.view) {
        content = DrawWidgetPicture(*nyquist_.view, path, QString::fromUtf8(kNyquistTabCaption));
    } else {
        const std::span<const ExactSample> exact =
            shownExact_ ? std::span<const ExactSample>(shownExact_->samples)
                        : std::span<const ExactSample>();
        // The picture takes the time range on the screen. The value axes' ranges are passed on
        // just for a zoom, and otherwise left unset.
        ResponseLook look{shownRange(chart_.time), std::nullopt, std::nullopt};
        if (zoom_) {
            look.x = shownRange(chart_.left);
            look.u = shownRange(chart_.right);
        }
        content =
            DrawResponsePlot(ResponsePlotRequest{*shown_, *degree_, path, chart_.view->width(),
                                                 chart_.view->height(), exact, nullptr},
                             look);
    }
    seams_.writeFile(this, path, content);
}

void ResponseWindow::saveData() {
    if (!shown_) return;
    // The table gets the exact samples too when the check gave a result.
    SaveCsvData(this, seams_,
                shownExact_ ? ResponseCsv(*shown_, shownExact_->samples) : ResponseCsv(*shown_));
}

int ResponseWindow::pixelColumns() const {
    // The plot area is narrower than the view: a few spare columns cost nothing.
    return static_cast<int>(chart_.view->width() * chart_.view->devicePixelRatioF());
}

// The degree's lines; with degrees compared, their figures and the degree's own as a table
// under them.
void ResponseWindow::refreshPanel() {
    panel_->setStyleSheet(panelError_ ? QStringLiteral("color: #b00000") : QString());
    // The table sets the compared degrees beside the window's own, so it needs at least one of
    // them, a response and a degree; failing that the lines stand alone as plain text.
    if (comparison_->shown().empty() || !shown_ || !degree_) {
        panel_->setTextFormat(Qt::PlainText);
        panel_->setText(panelLines_);
    } else {
        panel_->setTextFormat(Qt::RichText);
        panel_->setText(
            panelLines_.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
            ComparisonTable(*degree_, *shown_, shownReport_ ? &*shownReport_ : nullptr,
                            comparison_->shown()));
    }
    fitPanel();
}

void ResponseWindow::compareDegree(float alfa) {
    // A degree already shown, as the window's own or among the compared, is passed over without a
    // message. The values are compared exactly, in single precision.
    if (degree_ == alfa) return;
    const std::vector<float> compared = comparison_->degrees();
    if (std::find(compared.begin(), compared.end(), alfa) != compared.end()) return;
    // A refusal by the comparison is reported as a full one, through the exception the menu's
    // handler shows.
    if (!comparison_->add(alfa)) throw std::runtime_error(kComparisonFull);
}

void ResponseWindow::askForDegree() {
    if (!seams_.askText) return;
    const std::optional<QString> typed = seams_.askText(this, QString::fromUtf8(kAddDegreeTitle),
                                                        QString::fromUtf8(kAddDegreeLabel));
    // A cancelled dialog ends quietly, while text that is no number is answered with the refusal
    // and a suggested spelling.
    if (!typed) return;
    const std::string text = typed->toStdString();
    const std::optional<float> alfa = ReadTypedDegree(text, decimalSeparator_);
    if (!alfa) throw std::runtime_error(DegreeRefusal(text, decimalSeparator_).toStdString());
    compareDegree(*alfa);
}

void ResponseWindow::fillRemoveMenu() {
    // Rebuilt from the comparison's present degrees at each opening of the menu, so no item
    // outlives its degree.
    removeDegreeMenu->clear();
    const std::vector<float> compared = comparison_->degrees();
    for (const float alfa : compared) {
        QAction* item = removeDegreeMenu->addAction(QString::fromStdString(
            FormatLogLine(kComparedDegreeItem, {static_cast<double>(alfa)})));
        // The degree is captured by value, as the list it comes from is gone by the time the item
        // is triggered.
        connect(item, &QAction::triggered, this, [this, alfa] { comparison_->remove(alfa); });
    }
    removeDegreeMenu->setEnabled(!compared.empty());
}

void ResponseWindow::fitPanel() {
    // The panel may take up to this share of the window's height before it scrolls.
    constexpr int kPanelShareDivisor = 3;
    // The text wraps, so its height depends on the width it gets.
    const int whole = panel_->heightForWidth(panelArea_->width());
    // In a window 600 high the panel gets at most 200: a text of 150 is shown whole, one of 350
    // scrolls. The lower bound of 0 keeps out a negative height.
    panelArea_->setFixedHeight(std::max(std::min(whole, height() / kPanelShareDivisor), 0));
}

void ResponseWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitPanel();
    // The thinning depends on the number of columns, so a change of height alone needs no redraw.
    if (shown_ && pixelColumns() != shownColumns_) redraw();
}

}  // namespace modal
