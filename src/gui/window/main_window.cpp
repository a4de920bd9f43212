// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/main_window.h"
#include "gui/texts/accelerators.h"

#include <QAction>
#include <QChartView>
#include <QCloseEvent>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include "gui/chart/chart_setup.h"
#include "gui/chart/scan_chart.h"
#include "gui/texts/menu_texts.h"
#include "gui/texts/window_texts.h"
#include "gui/window/app_icon.h"
#include "gui/window/clipboard_target.h"
#include "gui/window/focus_frame.h"
#include "gui/window/identification_item.h"
#include "gui/window/parameters_item.h"
#include "gui/window/presenter.h"
#include "gui/window/scan_tabs.h"
#include "gui/window/tools/chart_tools.h"
#include "gui/window/window_host.h"
#include "gui/window/window_keys.h"
#include "gui/window/window_layout.h"
#include "gui/window/window_menus.h"
#include "params/decimal_separator.h"

namespace modal {

// Builds the main window, keeps its geometry and holds the settings its commands start from.
// Clicks, shortcuts and menu actions are wired in buildControls to the command methods; the tools
// and items get callbacks into the window instead of copies of its settings. parameterFile_ and
// decimalSeparator_ travel together through parameterSource, so whoever asks gets the pair in
// force at that moment. Placement goes through placeControls, which needs menus_ and scanTabs_ to
// exist.
MainWindow* TheMainWindow = nullptr;

namespace {

// Where the window opens; its layout is LayOutWindow's.
constexpr QPoint kWindowPosition(283, 304);

}  // namespace

// Replaces each "%c" and leaves other percent sequences alone, as this is no printf format: with
// ',' the text "0%c5" becomes "0,5".
QString WithSeparator(const char* text, char separator) {
    QString result = QString::fromUtf8(text);
    result.replace(QStringLiteral("%c"), QString(QChar::fromLatin1(separator)));
    return result;
}

MainWindow::MainWindow(std::filesystem::path parameterFile, QWidget* parent)
    : QWidget(parent),
      parameterFile_(std::move(parameterFile)),
      separatorSource_(DecimalSeparatorFromEnvironment),
      presenter_(std::make_unique<MessageBoxPresenter>()),
      clipboard_(std::make_unique<SystemClipboard>()) {
    // Copied from the member because the constructor's argument has been moved from by now.
    // setParameterFile compares against this copy.
    startParameterFile_ = parameterFile_;
    // Must come before buildControls, which already writes the separator into the edit box's hint.
    decimalSeparator_ = separatorSource_();
    buildControls();
    TheMainWindow = this;
}

MainWindow::~MainWindow() {
    // The scan writes model_ and the feed: the runner stops it and waits for it first.
    scanJobs_.reset();
    // A window constructed later has put itself here; destroying the earlier one must not clear
    // that pointer.
    if (TheMainWindow == this) TheMainWindow = nullptr;
}

// The order counts: plain controls first, then the helpers that take references to them and to
// each other, then the menu bar, and the sizes last because they include the bar's height.
void MainWindow::buildControls() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(kWindowCaption));
    setWindowIcon(ApplicationIcon());
    // The layout's pixel sizes were made for an 8-point font; a larger desktop default
    // would crowd the button captions.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    clientArea = new QWidget(this);
    clientArea->setObjectName(QStringLiteral("ClientArea"));
    const ChartParts chart = BuildChart(clientArea);
    chartView = chart.view;
    // The indices are BuildChart's series order; a change there must be matched here, or a line
    // would be filled with another one's values.
    errorSeries = chart.series[0];
    controlPeakSeries = chart.series[1];
    u0LimitSeries = chart.series[2];
    exactErrorSeries = chart.series[3];

    scanButton = new QPushButton(QString::fromUtf8(kScanButtonCaption), clientArea);
    scanButton->setObjectName(QStringLiteral("Button1"));
    typedDegreeButton = new QPushButton(QString::fromUtf8(kTypedDegreeButtonCaption), clientArea);
    typedDegreeButton->setObjectName(QStringLiteral("Button2"));
    degreeEdit = new QLineEdit(clientArea);
    degreeEdit->setObjectName(QStringLiteral("Edit1"));
    typedDegreeButton->setToolTip(QString::fromUtf8(kTypedDegreeKeyTip));

    logView = new QPlainTextEdit(clientArea);
    logView->setObjectName(QStringLiteral("Memo1"));
    logView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    logView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on rather than typing a tab into the log.
    logView->setTabChangesFocus(true);

    chartMenu = new QMenu(this);
    chartMenu->setObjectName(QStringLiteral("PopupMenu1"));
    copyChartAction = chartMenu->addAction(QString::fromUtf8(MarkedCaption(kCopyChartCaption)));
    copyChartAction->setObjectName(QStringLiteral("N1"));
    copyWindowAction = chartMenu->addAction(QString::fromUtf8(MarkedCaption(kCopyWindowCaption)));
    copyWindowAction->setObjectName(QStringLiteral("N2"));
    exactDelayAction = chartMenu->addAction(QString::fromUtf8(MarkedCaption(kExactDelayCaption)));
    exactDelayAction->setObjectName(QStringLiteral("ExactDelayAction"));
    exactDelayAction->setCheckable(true);
    refineOptimumAction =
        chartMenu->addAction(QString::fromUtf8(MarkedCaption(kRefineOptimumCaption)));
    refineOptimumAction->setObjectName(QStringLiteral("RefineOptimumAction"));
    refineOptimumAction->setCheckable(true);
    stopScanAction = chartMenu->addAction(QString::fromUtf8(MarkedCaption(kStopScanCaption)));
    stopScanAction->setObjectName(QStringLiteral("StopScanAction"));
    // setScanControls shows it while a scan runs. Qt treats an invisible action as disabled, so
    // Esc does not trigger it between scans.
    stopScanAction->setVisible(false);
    // Esc stops the scan whichever control has the focus; the action, added to the
    // window itself too, carries it.
    stopScanAction->setShortcut(QKeySequence(Qt::Key_Escape));
    stopScanAction->setShortcutContext(Qt::WindowShortcut);
    addAction(stopScanAction);
    // F5 starts the scan from anywhere in the window, Enter in the edit box the typed degree.
    scanKeyAction_ = new QAction(QString::fromUtf8(MarkedCaption(kScanButtonCaption)), this);
    scanKeyAction_->setObjectName(QStringLiteral("ScanKeyAction"));
    scanKeyAction_->setShortcut(QKeySequence(Qt::Key_F5));
    scanKeyAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(scanKeyAction_);
    connect(scanKeyAction_, &QAction::triggered, this, [this] {
        if (scanButton->isEnabled()) startScan();
    });
    connect(degreeEdit, &QLineEdit::returnPressed, this, [this] {
        // The edit box stays enabled during a scan, so Enter still arrives here; the button's
        // state decides whether the command may run.
        if (typedDegreeButton->isEnabled()) computeTypedDegree();
    });

    // Each call puts its second widget right after its first, so the chain has to be built from
    // front to back.
    setTabOrder(chartView, scanButton);
    setTabOrder(scanButton, typedDegreeButton);
    setTabOrder(typedDegreeButton, degreeEdit);
    setTabOrder(degreeEdit, logView);

    connect(scanButton, &QPushButton::clicked, this, [this] { startScan(); });
    connect(typedDegreeButton, &QPushButton::clicked, this, [this] { computeTypedDegree(); });
    // With this policy Qt emits the signal below instead of handling the event in the view. The
    // position is in viewport coordinates, which is how showChartMenu maps it to the screen.
    chartView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(chartView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showChartMenu(position); });
    connect(copyChartAction, &QAction::triggered, this, [this] { copyChartToClipboard(); });
    connect(copyWindowAction, &QAction::triggered, this, [this] { copyWindowToClipboard(); });
    connect(stopScanAction, &QAction::triggered, this, [this] { stopScan(); });

    scanChart_ = std::make_unique<ScanChart>(chart);
    // The callback runs placeControls, which dereferences scanTabs_ and menus_, so it may be
    // called once both are set, not while this object is being built.
    scanTabs_ = std::make_unique<ScanTabs>(*clientArea, *chartView, [this] { placeControls(); });
    host_ = std::make_unique<WindowHost>(*this, *logView, *scanChart_, *scanTabs_);
    // endScan ignores an outcome unless setScanControls(true) has run, which startScan does right
    // after the job has started.
    scanJobs_ = std::make_unique<QtJobRunner<ScanSummary>>(
        [this](JobOutcome<ScanSummary> outcome) { endScan(std::move(outcome)); });

    // The hooks let the tools' commands end their exceptions in the window's error box, and let
    // them see a parameter file or separator changed after construction.
    chartTools_ = std::make_unique<ChartTools>(
        ChartToolsTarget{*this, *chartView, *scanButton, *chartMenu}, *scanChart_,
        ChartToolsHooks{[this](const std::function<void()>& body) { runHandler(body); },
                        [this] { return parameterSource(); }});
    // endScan emits this after host_->finishScan(), when the worker has stopped writing model_, so
    // the model and the lines read here belong to the finished scan.
    connect(
        this, &MainWindow::scanCompleted, chartTools_.get(), [this](const ScanSummary& summary) {
            chartTools_->scanCompleted(summary);
            chartTools_->keepScanForReport(ScanForReport{
                {}, summary, host_->scanLines(), model_, host_->chartExactChecks().has_value()});
        });
    connect(this, &MainWindow::degreeTyped, chartTools_.get(),
            [this](float alfa) { chartTools_->degreeChosen(alfa); });

    parametersItem_ = std::make_unique<ParametersItem>(
        ParametersItem::Target{*this, *chartMenu, *copyWindowAction, *scanButton},
        [this] { return parameterSource(); }, [this] { startScan(); },
        [this](const std::function<void()>& body) { runHandler(body); });
    connect(this, &MainWindow::scanRunningChanged, parametersItem_.get(),
            &ParametersItem::setScanRunning);

    // Takes the parameters item's action, so it has to be built after parametersItem_.
    identificationItem_ = std::make_unique<IdentificationItem>(
        IdentificationItem::Target{*this, *chartMenu, *parametersItem_->action()},
        [this] { return parameterSource(); }, [this] { startScan(); });

    // Comes after the tools and items because the window's accessors for them dereference their
    // pointers.
    menus_ = new WindowMenus(*this);
    connect(this, &MainWindow::scanRunningChanged, menus_, &WindowMenus::setScanRunning);

    new WindowKeys(*this);
    // The chart takes the focus (its zoom and read-out answer keys) without a look for it.
    new FocusFrame(*chartView);
    showDegreeHint();
    // The menu bar comes on top of the layout: the chart keeps its height.
    const QSize menuBar(0, menuBarHeight());
    setMinimumSize(kMinimumClientSize + menuBar);
    resize(kDefaultClientSize + menuBar);
    move(kWindowPosition);
    // Qt holds back the resize event of a window not shown yet, so the controls are placed here
    // directly.
    placeControls();
}

// Uses the size hint rather than the bar's geometry, because the height is needed before
// placeControls has first placed the bar.
int MainWindow::menuBarHeight() const {
    return menus_->bar->sizeHint().height();
}

// Reads nothing: the next command opens the new file, while a running scan keeps the source it was
// started with. A window started with "a.ini" and given "dir/b.ini" adds "b.ini" to its caption;
// going back to "a.ini" restores the plain one.
void MainWindow::setParameterFile(std::filesystem::path parameterFile) {
    // Taken before the member is overwritten, since the tool tip is updated by swapping the old
    // absolute path for the new one. A tip without the old path stays as it is.
    const QString before =
        QString::fromStdString(std::filesystem::absolute(parameterFile_).string());
    parameterFile_ = std::move(parameterFile);
    const QString after =
        QString::fromStdString(std::filesystem::absolute(parameterFile_).string());
    scanButton->setToolTip(scanButton->toolTip().replace(before, after));
    QString caption = QString::fromUtf8(kWindowCaption);
    if (parameterFile_ != startParameterFile_) {
        caption += QString::fromUtf8(kCaptionFileSeparator) +
                   QString::fromStdString(parameterFile_.filename().string());
    }
    setWindowTitle(caption);
}

void MainWindow::placeControls() {
    const int menuHeight = menuBarHeight();
    menus_->bar->setGeometry(0, 0, width(), menuHeight);
    // A window lower than its menu bar gets an empty client area: height 10 with a bar of 22 gives
    // 0, not -12.
    clientArea->setGeometry(0, menuHeight, width(), std::max(height() - menuHeight, 0));
    const WindowLayout layout = LayOutWindow(clientArea->size());
    // The rectangles are relative to clientArea, so the menu bar's height does not enter them.
    scanTabs_->place(layout.chart);
    logView->setGeometry(layout.log);
    scanButton->setGeometry(layout.scanButton);
    typedDegreeButton->setGeometry(layout.typedDegreeButton);
    degreeEdit->setGeometry(layout.degreeEdit);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeControls();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // scanRunning_ falls in endScan, so this branch also covers a scan that has finished computing
    // but whose end is not shown yet.
    if (scanRunning_) {
        // The user should not wait for the scan: it stops at its next integration step,
        // and the log shows where before the window closes.
        stopScan();
        scanJobs_->finishNow();
    }
    QWidget::closeEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
    // Text already typed is not converted; the next typed-degree command parses it with the new
    // separator. A running scan keeps the old one.
    if (event->type() == QEvent::LocaleChange) {
        decimalSeparator_ = separatorSource_();
        showDegreeHint();
    }
    QWidget::changeEvent(event);
}

// Must not be null: runHandler and the warnings dereference it without a check.
void MainWindow::setPresenter(std::unique_ptr<Presenter> presenter) {
    presenter_ = std::move(presenter);
}

// Must not be null, as putOnClipboard calls it directly.
void MainWindow::setClipboard(std::unique_ptr<ClipboardTarget> clipboard) {
    clipboard_ = std::move(clipboard);
}

// The source is called at once, so an empty function would throw std::bad_function_call here.
void MainWindow::setDecimalSeparatorSource(std::function<char()> source) {
    separatorSource_ = std::move(source);
    decimalSeparator_ = separatorSource_();
    showDegreeHint();
}

void MainWindow::showDegreeHint() {
    if (degreeEdit) degreeEdit->setPlaceholderText(WithSeparator(kDegreeHint, decimalSeparator_));
}

// startScan takes these once per scan, so a tick changed meanwhile counts for the next scan. The
// stop flag is not set here; the scan's job adds it to its own copy.
ScanOptions MainWindow::scanOptions() const {
    ScanOptions options;
    options.exactDelay = exactDelayAction->isChecked();
    options.refine = refineOptimumAction->isChecked();
    return options;
}

// An empty job stands for no exact check.
ResponseRunner::ExactJob MainWindow::exactCheckFor(float alfa) const {
    if (!exactDelayAction->isChecked()) return {};
    return ExactCheckFromFile(parameterSource(), alfa);
}

// Returned by value, so a scan can take it to its thread and be unaffected by later changes to the
// window's settings.
ParameterSource MainWindow::parameterSource() const {
    return ParameterSource{parameterFile_, decimalSeparator_};
}

}  // namespace modal
