// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/tform1.h"

#include <QAction>
#include <QChartView>
#include <QCloseEvent>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include "gui/chart/chart_setup.h"
#include "gui/chart/scan_chart.h"
#include "gui/texts/window_texts.h"
#include "gui/window/app_icon.h"
#include "gui/window/clipboard_target.h"
#include "gui/window/parameters_item.h"
#include "gui/window/presenter.h"
#include "gui/window/tools/chart_tools.h"
#include "gui/window/window_host.h"
#include "gui/window/window_layout.h"
#include "params/decimal_separator.h"

namespace modal {

// Builds the main window, wires its controls to their handlers and keeps the state those share:
// the parameter file's path, the decimal separator, the presenter and the clipboard. The
// constructor runs buildControls() once, which makes the widgets first and then the helpers that
// take references to them. Scan results and the running state travel to the chart tools and the
// parameters item as signals, and these helpers call back through runHandler(), parameterSource()
// and Button1Click(). Form1 points to the window constructed last, until that window is destroyed.
TForm1* Form1 = nullptr;

namespace {

// Where the window opens; its layout is LayOutWindow's.
constexpr QPoint kWindowPosition(283, 304);

}  // namespace

// Puts the separator in place of each "%c" by plain text replacement, not printf formatting:
// "0%c5" with ',' gives "0,5", and other percent signs stay as they are.
QString WithSeparator(const char* text, char separator) {
    QString result = QString::fromUtf8(text);
    result.replace(QStringLiteral("%c"), QString(QChar::fromLatin1(separator)));
    return result;
}

TForm1::TForm1(std::filesystem::path parameterFile, QWidget* parent)
    : QWidget(parent),
      parameterFile_(std::move(parameterFile)),
      separatorSource_(DecimalSeparatorFromEnvironment),
      presenter_(std::make_unique<MessageBoxPresenter>()),
      clipboard_(std::make_unique<SystemClipboard>()) {
    // Read before buildControls(), which already writes the separator into the edit box's hint.
    decimalSeparator_ = separatorSource_();
    buildControls();
    Form1 = this;
}

TForm1::~TForm1() {
    // The scan writes model_ and the feed: the runner stops it and waits for it first.
    scanJobs_.reset();
    // A window constructed later may have taken Form1 over; its pointer must survive the end of
    // this one.
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::buildControls() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(kWindowCaption));
    setWindowIcon(ApplicationIcon());
    // The layout's pixel sizes were made for an 8-point font; a larger desktop default
    // would crowd the button captions.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    const ChartParts chart = BuildChart(this);
    Chart1 = chart.view;
    Series1 = chart.series[0];
    Series2 = chart.series[1];
    Series3 = chart.series[2];
    Series4 = chart.series[3];

    Button1 = new QPushButton(QString::fromUtf8(kScanButtonCaption), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QString::fromUtf8(kTypedDegreeButtonCaption), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button2->setToolTip(QString::fromUtf8(kTypedDegreeKeyTip));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on rather than typing a tab into the log.
    Memo1->setTabChangesFocus(true);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QString::fromUtf8(kCopyChartCaption));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addAction(QString::fromUtf8(kCopyWindowCaption));
    N2->setObjectName(QStringLiteral("N2"));
    // The check mark is itself the setting: scanOptions() and exactCheckFor() read it when they
    // are called, so no handler is connected to it here.
    exactDelayAction = PopupMenu1->addAction(QString::fromUtf8(kExactDelayCaption));
    exactDelayAction->setObjectName(QStringLiteral("ExactDelayAction"));
    exactDelayAction->setCheckable(true);
    refineOptimumAction = PopupMenu1->addAction(QString::fromUtf8(kRefineOptimumCaption));
    refineOptimumAction->setObjectName(QStringLiteral("RefineOptimumAction"));
    refineOptimumAction->setCheckable(true);
    stopScanAction = PopupMenu1->addAction(QString::fromUtf8(kStopScanCaption));
    stopScanAction->setObjectName(QStringLiteral("StopScanAction"));
    // Hidden from the start, as no scan runs yet.
    stopScanAction->setVisible(false);
    // Esc stops the scan whichever control has the focus; the action, added to the
    // window itself too, carries it.
    stopScanAction->setShortcut(QKeySequence(Qt::Key_Escape));
    stopScanAction->setShortcutContext(Qt::WindowShortcut);
    addAction(stopScanAction);
    // F5 starts the scan from anywhere in the window, Enter in the edit box the typed degree.
    scanKeyAction_ = new QAction(this);
    scanKeyAction_->setObjectName(QStringLiteral("ScanKeyAction"));
    scanKeyAction_->setShortcut(QKeySequence(Qt::Key_F5));
    scanKeyAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(scanKeyAction_);
    // A key action does not know about the button's state, so F5 asks for it: while Button1 is
    // disabled, the key does nothing either.
    connect(scanKeyAction_, &QAction::triggered, this, [this] {
        if (Button1->isEnabled()) Button1Click();
    });
    // The edit box emits returnPressed whatever the state of Button2, hence the same test as for
    // F5.
    connect(Edit1, &QLineEdit::returnPressed, this, [this] {
        if (Button2->isEnabled()) Button2Click();
    });

    // Each call puts its second widget right after its first, so the pairs must be given in chain
    // order: Chart1, Button1, Button2, Edit1, Memo1.
    setTabOrder(Chart1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Edit1);
    setTabOrder(Edit1, Memo1);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // With this policy Qt shows no menu of its own but emits customContextMenuRequested, with the
    // position in Chart1's own coordinates.
    Chart1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Chart1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { Chart1ContextPopup(position); });
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    connect(N2, &QAction::triggered, this, [this] { N2Click(); });
    connect(stopScanAction, &QAction::triggered, this, [this] { stopScan(); });

    // Made before the host and the chart tools, as both are given a reference to it.
    scanChart_ = std::make_unique<ScanChart>(chart);
    host_ = std::make_unique<WindowHost>(*this, *Memo1, *scanChart_);
    scanJobs_ = std::make_unique<QtJobRunner<ScanSummary>>(
        [this](JobOutcome<ScanSummary> outcome) { endScan(std::move(outcome)); });

    // The hooks lead back into this window. parameterSource() is asked at each use rather than
    // once here, so a separator changed in the meantime is picked up.
    chartTools_ = std::make_unique<ChartTools>(
        ChartToolsTarget{*this, *Chart1, *Button1, *PopupMenu1}, *scanChart_,
        ChartToolsHooks{[this](const std::function<void()>& body) { runHandler(body); },
                        [this] { return parameterSource(); }});
    // chartTools_ is also the context object, so Qt drops the connection when the tools are
    // destroyed and the lambda is not called after that.
    connect(this, &TForm1::scanCompleted, chartTools_.get(),
            [this](const ScanSummary& summary) { chartTools_->scanCompleted(summary); });
    connect(this, &TForm1::degreeTyped, chartTools_.get(),
            [this](float alfa) { chartTools_->degreeChosen(alfa); });

    // Starting a scan from the dialog takes the same path as the button, through Button1Click().
    // The signal connected below reports back whether a scan runs.
    parametersItem_ = std::make_unique<ParametersItem>(
        ParametersItem::Target{*this, *PopupMenu1, *N2, *Button1},
        [this] { return parameterSource(); }, [this] { Button1Click(); },
        [this](const std::function<void()>& body) { runHandler(body); });
    connect(this, &TForm1::scanRunningChanged, parametersItem_.get(),
            &ParametersItem::setScanRunning);

    showDegreeHint();
    setMinimumSize(kMinimumClientSize);
    resize(kDefaultClientSize);
    move(kWindowPosition);
    // A window not yet shown gets its resize event only when it is shown, so the controls are
    // placed here directly and have their geometry before that.
    placeControls();
}

void TForm1::placeControls() {
    const WindowLayout layout = LayOutWindow(size());
    Chart1->setGeometry(layout.chart);
    Memo1->setGeometry(layout.memo);
    Button1->setGeometry(layout.button1);
    Button2->setGeometry(layout.button2);
    Edit1->setGeometry(layout.edit1);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeControls();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (scanRunning_) {
        // The user should not wait for the scan: it stops at its next integration step,
        // and the log shows where before the window closes.
        stopScan();
        scanJobs_->finishNow();
    }
    QWidget::closeEvent(event);
}

// A locale change while the program runs renews the separator and the hint. Text already typed
// into Edit1 is not rewritten. The event still goes on to QWidget afterwards.
void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        decimalSeparator_ = separatorSource_();
        showDegreeHint();
    }
    QWidget::changeEvent(event);
}

void TForm1::setPresenter(std::unique_ptr<Presenter> presenter) {
    presenter_ = std::move(presenter);
}

void TForm1::setClipboard(std::unique_ptr<ClipboardTarget> clipboard) {
    clipboard_ = std::move(clipboard);
}

// The source is called at once, so it must not be an empty function: that would throw
// std::bad_function_call. It is kept for later locale changes too.
void TForm1::setDecimalSeparatorSource(std::function<char()> source) {
    separatorSource_ = std::move(source);
    decimalSeparator_ = separatorSource_();
    showDegreeHint();
}

// The test lets this run while the edit box does not exist yet.
void TForm1::showDegreeHint() {
    if (Edit1) Edit1->setPlaceholderText(WithSeparator(kDegreeHint, decimalSeparator_));
}

// A snapshot by value: toggling the menu items later does not alter options already returned.
ScanOptions TForm1::scanOptions() const {
    ScanOptions options;
    options.exactDelay = exactDelayAction->isChecked();
    options.refine = refineOptimumAction->isChecked();
    return options;
}

// With the exact delay item unchecked this returns a default-constructed job and does not ask for
// the parameter source at all.
ResponseRunner::ExactJob TForm1::exactCheckFor(float alfa) const {
    if (!exactDelayAction->isChecked()) return {};
    return ExactCheckFromFile(parameterSource(), alfa);
}

// Built anew at each call from the current path and separator, so callers should ask when they
// need it instead of keeping an old one.
ParameterSource TForm1::parameterSource() const {
    return ParameterSource{parameterFile_, decimalSeparator_};
}

}  // namespace modal
