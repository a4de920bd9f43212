// SPDX-License-Identifier: GPL-3.0-or-later
// The response window to work in: the analysis's lines in the panel, the frequency tab, the
// legend with the set point and its band, the read-out tip, the zoom and the way back, the
// first view of a long run and the minimum size.
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHash>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QScrollArea>
#include <QTabWidget>
#include <QValueAxis>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "gui/chart/chart_tip.h"
#include "gui/chart/value_axis_fit.h"
#include "gui/response/degree_report.h"
#include "gui/response/response_runner.h"
#include "model/response.h"
#include "patient_waits.h"
#include "qt_test_registry.h"
#include "response_window_fixture.h"
#include "synthesis/analysis/degree_analysis.h"
#include "synthesis/analysis/step_figures.h"

namespace modal::test {
namespace {

void SendMouse(QWidget* target, QEvent::Type type, QPoint position, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, position, target->mapToGlobal(position), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void MoveTo(QWidget* viewport, QPoint position) {
    SendMouse(viewport, QEvent::MouseMove, position, Qt::NoButton, Qt::NoButton);
}

QChartView& view(ResponseWindow& window) {
    return *window.chart().view;
}

QPoint OnViewport(QChartView& view, QXYSeries* series, QPointF value) {
    QChart* chart = view.chart();
    return view.mapFromScene(chart->mapToScene(chart->mapToPosition(value, series)));
}

// The legend's visible labels, in order.
QStringList LegendNames(QChart* chart) {
    QStringList names;
    for (QLegendMarker* marker : chart->legend()->markers()) {
        if (marker->isVisible()) names << marker->label();
    }
    return names;
}

// The analysis the panel should show, computed here from the file as the batch does.
QString ExpectedPanel(const std::filesystem::path& file, float alfa) {
    const ModelParameters params = ResponseParameters(ParameterSource{file});
    const Response response = ComputeResponse(params, alfa);
    QStringList lines;
    for (const std::string& line :
         DegreeAnalysisLines(AnalyzeDegree(params, alfa, GainsFor(params, alfa), response))) {
        lines << QString::fromStdString(line);
    }
    return lines.join('\n');
}

// Every point of `series` within the time range shown lies strictly inside the plot area's
// height, a few pixels off its frame.
bool InsideThePlot(QChart& chart, QLineSeries* series) {
    const QRectF area = chart.plotArea();
    int inside = 0;
    for (const QPointF& point : series->points()) {
        const QPointF shown = chart.mapToPosition(point, series);
        if (shown.x() < area.left() || shown.x() > area.right()) continue;
        if (shown.y() <= area.top() + 2 || shown.y() >= area.bottom() - 2) return false;
        ++inside;
    }
    return inside > 0;
}

// The chart's tick labels read cleanly: no exponent form, no "-0", no long tails of digits,
// no label twice on one axis (a range whose ticks fall between its labels' digits).
bool CleanTickLabels(const QChart& chart, QString& offending) {
    QHash<const QGraphicsItem*, QStringList> byAxis;
    for (QGraphicsItem* item : chart.scene()->items()) {
        const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible()) continue;
        const QString label = text->toPlainText();
        bool number = false;
        const double value = label.toDouble(&number);
        if (!number) continue;
        QStringList& axis = byAxis[item->parentItem()];
        if (label.contains('e') || (label.startsWith('-') && value == 0) || label.size() > 8 ||
            axis.contains(label)) {
            offending = label;
            return false;
        }
        axis << label;
    }
    offending = QString::number(byAxis.size()) + " axes";
    return byAxis.size() == 3;
}

// Both ends of the axis are multiples of its tick step, a step of 1, 2, 2.5 or 5 times a
// power of ten.
bool RoundTicks(const QValueAxis& axis) {
    if (axis.tickCount() < 2) return false;
    const double step = (axis.max() - axis.min()) / (axis.tickCount() - 1);
    const double power = std::pow(10.0, std::floor(std::log10(step)));
    const double factor = step / power;
    const double factors[] = {1.0, 2.0, 2.5, 5.0, 10.0};
    const bool roundStep = std::any_of(std::begin(factors), std::end(factors),
                                       [&](double f) { return std::fabs(factor - f) < 1e-9; });
    const auto whole = [&](double v) { return std::fabs(v / step - std::round(v / step)) < 1e-6; };
    return roundStep && whole(axis.min()) && whole(axis.max());
}

// The phase axis's ticks read as angles: a step of 180°, 90°, 45°, 30°, 15° or 10° (or a
// round decimal step inside a narrow zoom), both ends multiples of it.
bool AngleTicks(const QValueAxis& axis) {
    if (axis.tickCount() < 3) return false;
    const double step = (axis.max() - axis.min()) / (axis.tickCount() - 1);
    const double angles[] = {180.0, 90.0, 45.0, 30.0, 15.0, 10.0};
    const bool angle = std::any_of(std::begin(angles), std::end(angles),
                                   [&](double a) { return std::fabs(step - a) < 1e-9; });
    const auto whole = [&](double v) { return std::fabs(v / step - std::round(v / step)) < 1e-6; };
    return (angle || (step < 10 && RoundTicks(axis))) && whole(axis.min()) && whole(axis.max());
}

// The ω axis's labels, left to right.
QStringList OmegaLabels(QChart& chart) {
    QList<QGraphicsTextItem*> items = chart.findChildren<QGraphicsTextItem*>("LogAxisLabel");
    std::sort(items.begin(), items.end(),
              [](auto* a, auto* b) { return a->pos().x() < b->pos().x(); });
    QStringList texts;
    for (QGraphicsTextItem* item : items) texts << item->toPlainText();
    return texts;
}

// Each ω label is centred under its value as the chart maps it, below the plot, and no two
// overlap.
bool LabelsUnderTheirValues(QChart& chart, QLogValueAxis& omega) {
    QList<QGraphicsTextItem*> items = chart.findChildren<QGraphicsTextItem*>("LogAxisLabel");
    std::sort(items.begin(), items.end(),
              [](auto* a, auto* b) { return a->pos().x() < b->pos().x(); });
    QLineSeries* any = nullptr;
    for (QAbstractSeries* series : chart.series()) {
        if (auto* line = qobject_cast<QLineSeries*>(series)) any = line;
    }
    if (!any || items.isEmpty()) return false;
    const QRectF area = chart.plotArea();
    double lastRight = -1e9;
    for (QGraphicsTextItem* item : items) {
        const double value = item->toPlainText().toDouble();
        if (value < omega.min() * (1 - 1e-9) || value > omega.max() * (1 + 1e-9)) return false;
        const double x = chart.mapToPosition(QPointF(value, 0), any).x();
        const QRectF box(item->pos(), item->boundingRect().size());
        if (std::fabs(box.center().x() - x) > 1.5 || box.top() < area.bottom() - 1) return false;
        if (box.left() < lastRight) return false;
        lastRight = box.right();
    }
    return true;
}

// Every visible mark label of the chart lies next to its mark's point as the chart draws it:
// its nearest corner within a few pixels of the point.
bool LabelsBesideTheirMarks(QChart& chart) {
    int labels = 0;
    for (QGraphicsTextItem* label : chart.findChildren<QGraphicsTextItem*>("BodeMarkLabel")) {
        if (!label->isVisible()) continue;
        auto* mark = qobject_cast<QScatterSeries*>(label->parent());
        if (!mark || mark->count() == 0) return false;
        const QPointF point = chart.mapToPosition(mark->at(0), mark);
        const QRectF box(label->pos(), label->boundingRect().size());
        const double dx = std::max({box.left() - point.x(), point.x() - box.right(), 0.0});
        const double dy = std::max({box.top() - point.y(), point.y() - box.bottom(), 0.0});
        if (dx > 6 || dy > 6) return false;
        ++labels;
    }
    return labels > 0;
}

}  // namespace

class WindowResponseTabsTest : public QObject {
    Q_OBJECT

  private slots:
    void thePanelShowsTheDegreesAnalysis() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6"));
        const QString panel = degree.response->statusText();
        QCOMPARE(panel, ExpectedPanel(degree.file, 1.6f));
        const QStringList lines = panel.split('\n');
        QVERIFY2(lines.size() >= 6, qPrintable(panel));
        QVERIFY2(lines[0].startsWith("Переходный процесс при alfa=1.600: e=1.897, max(u)=2.048 при "
                                     "t="),
                 qPrintable(lines[0]));
        QVERIFY(lines[1].startsWith("Перерегулирование "));
        QVERIFY(panel.contains("Запасы устойчивости с запаздыванием part=0.500 сек: по амплитуде"));
        QVERIFY(panel.contains("Доминирующие полюса с запаздыванием: -0.39"));
        QCOMPARE(degree.response->panel().objectName(), QString("ResponseStatus"));
        QVERIFY(degree.made.boxes->errors.isEmpty());
    }

    void theExactRunAddsItsLine() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6", /*exact=*/true));
        QVERIFY2(degree.response->statusText().contains("\nС точной задержкой: e=1.968, "),
                 qPrintable(degree.response->statusText()));
    }

    // The batch's --response line, last in the panel.
    void theRobustSectionAddsTheWorstCase() {
        const std::string parameters =
            std::string(kExampleParameters) + "[Robust]\nMsmax=2.5\ndKu=10\ndpart=20\n";
        ResponseOfDegree degree(parameters.c_str());
        QVERIFY(degree.open("1.6"));
        const QStringList lines = degree.response->statusText().split('\n');
        QCOMPARE(lines.last(),
                 QString("Наихудший случай: e=2.796 при Ku=2.2 a2=1 a1=3 part=0.6; max(u)=2.180 "
                         "при Ku=2.2 a2=1 a1=3 part=0.6; Ms=76.603 при Ku=2.2 a2=1 a1=3 "
                         "part=0.6"));
        QVERIFY(lines[lines.size() - 2].startsWith("Доминирующие полюса с запаздыванием"));
    }

    void anAbandonedRunSaysWhereItStopped() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("2"));
        QVERIFY2(degree.response->statusText().startsWith("При t="),
                 qPrintable(degree.response->statusText()));
        QVERIFY(
            degree.response->statusText().contains("интеграл ошибки превысил 10: расчет прерван"));
    }

    void theSecondTabShowsTheFrequencyResponse() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6"));
        QTabWidget& tabs = degree.response->tabs();
        QCOMPARE(tabs.count(), 3);
        QCOMPARE(tabs.tabText(0), QString("Переходный процесс"));
        QCOMPARE(tabs.tabText(1), QString("Частотные характеристики"));
        QCOMPARE(tabs.tabText(2), QString("Годограф Найквиста"));
        const BodeChartParts& bode = degree.response->bode();
        QVERIFY(bode.magnitudeCurve->count() > 100);
        QCOMPARE(bode.phaseCurve->count(), bode.magnitudeCurve->count());
        QVERIFY(bode.magnitudeOmega->base() == 10);
        // The phase starts near −90° and the delay takes it far below −180°.
        QVERIFY(bode.phaseCurve->at(0).y() > -180 && bode.phaseCurve->at(0).y() < -90);
        QVERIFY(bode.phaseCurve->points().last().y() < -180);
        QCOMPARE(bode.zeroDb->at(0).y(), 0.0);
        QCOMPARE(bode.minus180->at(0).y(), -180.0);
        // The crossings marked with their margins, on both charts.
        QStringList labels;
        for (QChart* chart : {bode.magnitude, bode.phase}) {
            for (QGraphicsTextItem* label :
                 chart->findChildren<QGraphicsTextItem*>("BodeMarkLabel")) {
                QVERIFY(label->isVisible());
                labels << label->toPlainText();
            }
        }
        QVERIFY2(labels.filter("по фазе ").size() >= 1, qPrintable(labels.join('|')));
        QVERIFY2(labels.filter("по амплитуде ").size() >= 1, qPrintable(labels.join('|')));
        // The example's margins: 2.94 dB at 2.7540 rad/s, 18.25° at 2.0389 rad/s.
        QVERIFY2(labels.contains("по амплитуде 2.94 дБ"), qPrintable(labels.join('|')));
        QVERIFY2(labels.contains("по фазе 18.25°"), qPrintable(labels.join('|')));
        // One ω at one x on both charts, although "-1000" is wider than "-40": the plot
        // areas line up, at the first size and at another.
        tabs.setCurrentIndex(1);
        for (int width : {800, 700}) {
            degree.response->resize(width, degree.response->height());
            // Within a pixel: the charts' margins are whole pixels, their edges not.
            const auto apart = [&bode](auto edge) {
                return std::fabs(edge(bode.magnitude->plotArea()) - edge(bode.phase->plotArea()));
            };
            MODAL_TRY_VERIFY2(apart([](const QRectF& r) { return r.left(); }) < 1,
                              qPrintable(QString("%1 against %2")
                                             .arg(bode.magnitude->plotArea().left())
                                             .arg(bode.phase->plotArea().left())));
            MODAL_TRY_VERIFY(apart([](const QRectF& r) { return r.right(); }) < 1);
            const QPointF one = bode.magnitude->mapToPosition(QPointF(1, 0), bode.zeroDb);
            const QPointF same = bode.phase->mapToPosition(QPointF(1, -180), bode.minus180);
            QVERIFY(std::fabs(one.x() - same.x()) < 1);
        }
    }

    void marksCarryEachCrossingsMargin() {
        FrequencyResponse frequency;
        frequency.points = {{0.1, 20, -95}, {10, -20, -300}};
        frequency.crossings = {{CrossingKind::Gain, 1.25, 0, -135},
                               {CrossingKind::Phase, 2.5, -6, -180},
                               {CrossingKind::Sensitivity, 2, 3, -160}};
        const BodePlot plot = BodePlotOf(frequency);
        QCOMPARE(plot.points.size(), std::size_t{2});
        QCOMPARE(plot.magnitudeMarks.size(), std::size_t{2});
        QCOMPARE(plot.phaseMarks.size(), std::size_t{2});
        QCOMPARE(plot.magnitudeMarks[0].label, QString());
        QCOMPARE(plot.magnitudeMarks[0].value, 0.0);
        QCOMPARE(plot.phaseMarks[0].label, QString("по фазе 45.00°"));
        QCOMPARE(plot.phaseMarks[0].value, -135.0);
        QCOMPARE(plot.phaseMarks[1].label, QString());
        QCOMPARE(plot.phaseMarks[1].value, -180.0);
        QCOMPARE(plot.magnitudeMarks[1].label, QString("по амплитуде 6.00 дБ"));
        QCOMPARE(plot.magnitudeMarks[1].value, -6.0);
        // The phase brought into (−180°, 180°] before the margin is taken.
        QCOMPARE(PhaseMarginAt(-135 - 360), 45.0);
        QCOMPARE(PhaseMarginAt(-360), 180.0);
        QCOMPARE(PhaseMarginAt(-190), -10.0);
    }

    // A degree near 0 has its gain margin's crossing at the left end of the view and its
    // phase margin's near the right end: their labels turn to the side that keeps them
    // inside the plot (they ran over the axis and off the chart).
    void markLabelsStayInsideThePlot() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("0.000001"));
        degree.response->tabs().setCurrentIndex(1);
        const BodeChartParts& bode = degree.response->bode();
        QCoreApplication::processEvents();
        for (QChart* chart : {bode.magnitude, bode.phase}) {
            int shown = 0;
            for (QGraphicsTextItem* label :
                 chart->findChildren<QGraphicsTextItem*>("BodeMarkLabel")) {
                if (!label->isVisible()) continue;
                const QRectF box(label->pos(), label->boundingRect().size());
                QVERIFY2(chart->plotArea().adjusted(-1, -1, 1, 1).contains(box),
                         qPrintable(label->toPlainText()));
                ++shown;
            }
            QCOMPARE(shown, 1);
            QVERIFY(LabelsBesideTheirMarks(*chart));
        }
    }

    void theLegendTheSetPointAndItsBand() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6", /*exact=*/true));
        QChart* chart = degree.response->chart().chart;
        QVERIFY(chart->legend()->isVisible());
        // The legend shows its markers once the chart has laid them out, which a loaded
        // machine may do some event-loop rounds after the window is exposed.
        MODAL_TRY_COMPARE(LegendNames(chart),
                          (QStringList{"x(t)", "u(t)", "x(t) с точной задержкой"}));
        auto* setPoint = chart->findChild<QLineSeries*>("ResponseSetPoint");
        auto* band = chart->findChild<QAreaSeries*>("ResponseBand");
        QVERIFY(setPoint && band);
        QCOMPARE(setPoint->at(0).y(), 1.0);
        QCOMPARE(band->upperSeries()->at(0).y(), 1.05);
        QCOMPARE(band->lowerSeries()->at(0).y(), 0.95);
        QCOMPARE(band->upperSeries()->points().last().x(),
                 static_cast<double>(degree.response->shownResponse()->rows.back().t));
        QVERIFY(band->brush().color().alpha() < 64);

        // Without the exact run, its name leaves the legend.
        QVERIFY(degree.open("1.6", /*exact=*/false));
        MODAL_TRY_COMPARE(LegendNames(chart), (QStringList{"x(t)", "u(t)"}));
    }

    // Each degree gets axes of its own in the reused window: a degree near 0, whose x stays
    // below a millionth, shows x and u inside their axes, counted in units of 1e-8 and 1e-9
    // with clean labels (the set point's band left outside); a zoom keeps the unit; the next
    // degree counts in plain numbers again. (A degree like 0.000001, with x below 4.2e-17,
    // counts the same way.)
    void eachDegreeGetsAxesOfItsOwn() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6"));
        ResponseWindow& window = *degree.response;
        const ResponseChartParts& parts = window.chart();
        QCOMPARE(parts.left->titleText(), QString("x(t)"));
        QString offending;

        QVERIFY(degree.open("0.001"));
        QCOMPARE(parts.left->titleText(), QString::fromUtf8("x(t), ×1e-8"));
        QCOMPARE(parts.right->titleText(), QString::fromUtf8("u(t), ×1e-9"));
        QVERIFY(InsideThePlot(*parts.chart, parts.x));
        QVERIFY(InsideThePlot(*parts.chart, parts.u));
        MODAL_TRY_VERIFY2(CleanTickLabels(*parts.chart, offending), qPrintable(offending));
        QVERIFY(DataValue(parts.left, parts.left->max()) < 1e-6);
        auto* band = parts.chart->findChild<QAreaSeries*>("ResponseBand");
        QVERIFY(band && !band->isVisible());

        const QRectF area = parts.chart->plotArea();
        parts.chart->zoomIn(area.adjusted(area.width() / 4, area.height() / 4, -area.width() / 4,
                                          -area.height() / 4));
        QCoreApplication::processEvents();
        QCOMPARE(ShownExponent(parts.left), -8);
        MODAL_TRY_VERIFY2(CleanTickLabels(*parts.chart, offending), qPrintable(offending));

        QVERIFY(degree.open("1.6"));
        QCOMPARE(parts.left->titleText(), QString("x(t)"));
        QCOMPARE(parts.right->titleText(), QString("u(t)"));
        QVERIFY(band->isVisible());
        MODAL_TRY_COMPARE(LegendNames(parts.chart), (QStringList{"x(t)", "u(t)"}));
        QVERIFY(InsideThePlot(*parts.chart, parts.x));
        MODAL_TRY_VERIFY2(CleanTickLabels(*parts.chart, offending), qPrintable(offending));
    }

    // A long run against its settling opens at three times the 2% settling time;
    // "Показать весь процесс" shows it all.
    void theFirstViewOfALongRun() {
        // The example's 2% settling time at 1.6 is 4.65 s: a run of 60 s is long against it.
        ResponseOfDegree degree(
            "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
            "[Model]\nfactor=20\ntfinite=60\n");
        QVERIFY(degree.open("1.6"));
        ResponseWindow& window = *degree.response;
        const StepFigures figures = ComputeStepFigures(*window.shownResponse());
        QVERIFY(figures.settling2 && *figures.settling2 < 6);
        QValueAxis* time = window.chart().time;
        QCOMPARE(time->min(), 0.0);
        QCOMPARE(time->max(), 3 * *figures.settling2);
        // The curves are thinned for the range shown: more points than columns in the view.
        QVERIFY(window.chart().x->count() > 100);
        window.showWholeAction->trigger();
        QCOMPARE(time->max(), static_cast<double>(window.shownResponse()->rows.back().t));
    }

    void theFirstViewRule_data() {
        QTest::addColumn<double>("settling");
        QTest::addColumn<double>("tfinite");
        QTest::addColumn<double>("end");
        QTest::newRow("long run") << 2.0 << 30.0 << 6.0;
        QTest::newRow("just under a tenth") << 2.999 << 30.0 << 8.997;
        QTest::newRow("a tenth exactly") << 3.0 << 30.0 << 30.0;
        QTest::newRow("short run") << 5.0 << 30.0 << 30.0;
        QTest::newRow("never settles") << -1.0 << 30.0 << 30.0;
    }
    void theFirstViewRule() {
        QFETCH(double, settling);
        QFETCH(double, tfinite);
        QFETCH(double, end);
        DegreeReport report;
        if (settling >= 0) report.settling2 = settling;
        report.tfinite = tfinite;
        QCOMPARE(FirstViewEnd(report, tfinite), end);
    }

    void aShortRunOpensWhole() {
        ResponseOfDegree degree(
            "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
            "[Model]\nfactor=20\ntfinite=6\n");
        QVERIFY(degree.open("1.6"));
        QCOMPARE(degree.response->chart().time->max(),
                 static_cast<double>(degree.response->shownResponse()->rows.back().t));
    }

    // The tip stays while the pointer stays near a point, follows it to the next, and goes
    // away from them; a button pressed hides it for the rubber band.
    void theReadoutTipFollowsThePointer() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6"));
        ResponseWindow& window = *degree.response;
        QChartView& view = *window.chart().view;
        QLineSeries* x = window.chart().x;
        const int i = x->count() / 4;
        MoveTo(view.viewport(), OnViewport(view, x, x->at(i)));
        QVERIFY(window.responseTip().shown());
        const QString first = window.responseTip().text();
        // The row of the point under the pointer, or of one a few pixels away.
        static const QRegularExpression kRow(
            "^t=([0-9]+\\.[0-9]{3}) сек  x=-?[0-9]+\\.[0-9]{4}  u=-?[0-9]+\\.[0-9]{4}$");
        const QRegularExpressionMatch row = kRow.match(first);
        QVERIFY2(row.hasMatch(), qPrintable(first));
        QVERIFY(qAbs(row.captured(1).toDouble() - x->at(i).x()) < 0.2);
        QVERIFY(window.responseTip().label().isVisible());
        // Other events pass; the tip is still there.
        QCoreApplication::processEvents();
        QVERIFY(window.responseTip().shown());
        MoveTo(view.viewport(), OnViewport(view, x, x->at(i + 40)));
        QVERIFY(window.responseTip().text() != first);
        QVERIFY(window.responseTip().shown());
        // The tip lies inside the view.
        QVERIFY(view.viewport()->rect().contains(window.responseTip().label().geometry()));
        MoveTo(view.viewport(), QPoint(2, 2));
        QVERIFY(!window.responseTip().shown());

        // On the frequency tab too.
        window.tabs().setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        QChartView& magnitude = *window.bode().magnitudeView;
        QLineSeries* curve = window.bode().magnitudeCurve;
        MoveTo(magnitude.viewport(), OnViewport(magnitude, curve, curve->at(200)));
        QVERIFY(window.magnitudeTip().shown());
        QVERIFY2(window.magnitudeTip().text().startsWith("ω="),
                 qPrintable(window.magnitudeTip().text()));
        QVERIFY(window.magnitudeTip().text().contains(" дБ  фаза="));
        QChartView& phase = *window.bode().phaseView;
        QLineSeries* phaseCurve = window.bode().phaseCurve;
        MoveTo(phase.viewport(), OnViewport(phase, phaseCurve, phaseCurve->at(300)));
        QVERIFY(window.phaseTip().shown());
    }

    // A rubber band zooms; a double click goes back to the first view.
    void zoomAndBack() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6"));
        ResponseWindow& window = *degree.response;
        QChart* chart = window.chart().chart;
        QValueAxis* time = window.chart().time;
        const double firstEnd = time->max();
        const QRectF area = chart->plotArea();
        // The rubber band, drawn with the left button across a quarter of the plot's width.
        const QPoint from = view(window).mapFromScene(
            chart->mapToScene(QPointF(area.left() + area.width() / 4, area.top() + 5)));
        const QPoint to = view(window).mapFromScene(
            chart->mapToScene(QPointF(area.left() + area.width() / 2, area.center().y())));
        QWidget* viewport = view(window).viewport();
        SendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendMouse(viewport, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        SendMouse(viewport, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        SendMouse(viewport, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QVERIFY(time->min() > 0);
        QVERIFY(time->max() < firstEnd * 0.6);
        const double zoomedMin = time->min();
        const double zoomedMax = time->max();
        // Held through a redraw (a new width).
        window.resize(window.width() + 40, window.height());
        QCoreApplication::processEvents();
        QCOMPARE(time->min(), zoomedMin);
        QCOMPARE(time->max(), zoomedMax);
        SendMouse(viewport, QEvent::MouseButtonDblClick, from, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(time->min(), 0.0);
        QCOMPARE(time->max(), firstEnd);
        // The frequency charts zoom along ω together.
        const BodeChartParts& bode = window.bode();
        window.tabs().setCurrentIndex(1);
        QCoreApplication::processEvents();
        const double omegaMax = bode.phaseOmega->max();
        bode.magnitude->zoomIn(bode.magnitude->plotArea().adjusted(40, 10, -40, -10));
        QVERIFY(bode.magnitudeOmega->max() < omegaMax);
        QCOMPARE(bode.phaseOmega->max(), bode.magnitudeOmega->max());
        // The zoomed dB axis is rounded outwards to round ticks (a band's edges gave
        // 17.0833, 0.416667), and each chart's labels stay beside their marks: the chart
        // that follows the zoom along ω left its labels where the old range had put them.
        MODAL_TRY_VERIFY2(RoundTicks(*bode.db), qPrintable(QString("%1 .. %2, %3 ticks")
                                                               .arg(bode.db->min())
                                                               .arg(bode.db->max())
                                                               .arg(bode.db->tickCount())));
        QCoreApplication::processEvents();
        QVERIFY(LabelsBesideTheirMarks(*bode.magnitude));
        QVERIFY(LabelsBesideTheirMarks(*bode.phase));
        SendMouse(bode.phaseView->viewport(), QEvent::MouseButtonDblClick,
                  bode.phaseView->viewport()->rect().center(), Qt::LeftButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(bode.phaseOmega->max(), omegaMax);
        QVERIFY(LabelsBesideTheirMarks(*bode.magnitude));
        QVERIFY(LabelsBesideTheirMarks(*bode.phase));
        bode.phase->zoomIn(bode.phase->plotArea().adjusted(60, 5, -20, -20));
        MODAL_TRY_VERIFY2(AngleTicks(*bode.degrees),
                          qPrintable(QString("%1 .. %2, %3 ticks")
                                         .arg(bode.degrees->min())
                                         .arg(bode.degrees->max())
                                         .arg(bode.degrees->tickCount())));
        QCoreApplication::processEvents();
        QVERIFY(LabelsBesideTheirMarks(*bode.magnitude));
        QVERIFY(LabelsBesideTheirMarks(*bode.phase));
        // The first view ends a little beyond the crossings; the whole run shows every
        // point, down to where the delay has wound the phase far below.
        window.showWholeAction->trigger();
        QCOMPARE(bode.phaseOmega->max(), bode.phaseCurve->points().last().x());
        QVERIFY(bode.phaseOmega->max() > 2 * omegaMax);
        QVERIFY(bode.degrees->min() <= bode.phaseCurve->points().last().y());
    }

    // The phase in whole angles and its first view around the crossings; the ω axis labelled
    // between the decades (and inside a zoom), each label under its own value.
    void theFrequencyAxesReadRight() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6"));
        ResponseWindow& window = *degree.response;
        window.tabs().setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        const BodeChartParts& bode = window.bode();
        QVERIFY(AngleTicks(*bode.degrees));
        const double step =
            (bode.degrees->max() - bode.degrees->min()) / (bode.degrees->tickCount() - 1);
        QVERIFY2(step == 90 || step == 180, qPrintable(QString::number(step)));
        // The delay winds the phase to about −1000° at the end of the curve; the first view
        // stops a little beyond the crossings.
        QVERIFY(bode.phaseCurve->points().last().y() < -720);
        QVERIFY2(bode.degrees->min() >= -450, qPrintable(QString::number(bode.degrees->min())));
        QVERIFY(bode.degrees->max() >= -90);
        for (QChart* chart : {bode.magnitude, bode.phase}) {
            QLogValueAxis* omega = chart == bode.magnitude ? bode.magnitudeOmega : bode.phaseOmega;
            MODAL_TRY_VERIFY2(OmegaLabels(*chart).contains("2"),
                              qPrintable(OmegaLabels(*chart).join("|") +
                                         QString(" %1..%2").arg(omega->min()).arg(omega->max())));
            const QStringList labels = OmegaLabels(*chart);
            QVERIFY2(labels.contains("1") && labels.contains("5"), qPrintable(labels.join('|')));
            QVERIFY2(LabelsUnderTheirValues(*chart, *omega), qPrintable(labels.join('|')));
        }
        // A zoom inside a decade still has labels, at round values.
        bode.magnitude->zoomIn(
            bode.magnitude->plotArea().adjusted(bode.magnitude->plotArea().width() * 0.52, 5,
                                                -bode.magnitude->plotArea().width() * 0.4, -5));
        QVERIFY(bode.magnitudeOmega->max() / bode.magnitudeOmega->min() < 10);
        MODAL_TRY_VERIFY(OmegaLabels(*bode.phase).size() >= 2);
        for (QChart* chart : {bode.magnitude, bode.phase}) {
            QLogValueAxis* omega = chart == bode.magnitude ? bode.magnitudeOmega : bode.phaseOmega;
            MODAL_TRY_VERIFY(OmegaLabels(*chart).size() >= 2);
            QVERIFY2(LabelsUnderTheirValues(*chart, *omega),
                     qPrintable(OmegaLabels(*chart).join('|')));
        }
    }

    // The step figures of the panel are marked on x(t): the rise's ends, the peak and where x
    // enters the ±5% band for good; a response that never overshoots has no peak's mark.
    void theStepFiguresAreMarked_data() {
        QTest::addColumn<QString>("alfa");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("optimum") << "1.6"
                                 << QStringList{"нарастание 1.300 сек", "перерегулирование 1.12%",
                                                "регулирование 5%: 4.400 сек"};
        QTest::newRow("slow") << "0.4"
                              << QStringList{"нарастание", "перерегулирование 3.76%",
                                             "регулирование 5%:"};
        QTest::newRow("no overshoot") << "1.2" << QStringList{"нарастание", "регулирование 5%:"};
    }
    void theStepFiguresAreMarked() {
        QFETCH(QString, alfa);
        QFETCH(QStringList, labels);
        ResponseOfDegree degree;
        QVERIFY(degree.open(alfa.toUtf8().constData()));
        ResponseWindow& window = *degree.response;
        QChart* chart = window.chart().chart;
        QScatterSeries* points = window.stepFigureMarks().points;
        MODAL_TRY_VERIFY(points->count() >= 1 + labels.size());
        QStringList shown;
        QList<QRectF> boxes;
        for (QGraphicsTextItem* label :
             chart->findChildren<QGraphicsTextItem*>("StepFigureLabel")) {
            shown << label->toPlainText();
            QVERIFY(label->isVisible());
            const QRectF box(label->pos(), label->boundingRect().size());
            QVERIFY2(chart->plotArea().adjusted(-1, -1, 1, 1).contains(box),
                     qPrintable(label->toPlainText()));
            // No label covers another.
            for (const QRectF& other : boxes) QVERIFY(!box.intersects(other));
            boxes << box;
        }
        QCOMPARE(shown.size(), labels.size());
        for (qsizetype i = 0; i < labels.size(); ++i) {
            QVERIFY2(shown[i].startsWith(labels[i]), qPrintable(shown.join('|')));
        }
        // Each mark is a row of the response: on the curve.
        const std::vector<ResponseRow>& rows = window.shownResponse()->rows;
        for (const QPointF& point : points->points()) {
            QVERIFY(std::any_of(rows.begin(), rows.end(), [&](const ResponseRow& row) {
                return double(row.t) == point.x() && double(row.x) == point.y();
            }));
        }
        // Out of the legend.
        MODAL_TRY_COMPARE(LegendNames(chart), (QStringList{"x(t)", "u(t)"}));
    }

    // A margin's label lies beside its point and never across the chart's guide line, for a
    // stable loop (its points above 0 dB's line and −180°'s) and an unstable one (below).
    void markLabelsKeepOffTheGuideLines_data() {
        QTest::addColumn<QString>("alfa");
        QTest::newRow("stable") << "1.6";
        QTest::newRow("unstable") << "2.5";
    }
    void markLabelsKeepOffTheGuideLines() {
        QFETCH(QString, alfa);
        ResponseOfDegree degree;
        QVERIFY(degree.open(alfa.toUtf8().constData()));
        degree.response->tabs().setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowExposed(degree.response, kPatienceMs));
        const BodeChartParts& bode = degree.response->bode();
        int labels = 0;
        for (const auto& [chart, guide] :
             {std::pair{bode.magnitude, bode.zeroDb}, {bode.phase, bode.minus180}}) {
            const double lineY = chart->mapToPosition(guide->at(0), guide).y();
            for (QGraphicsTextItem* label :
                 chart->findChildren<QGraphicsTextItem*>("BodeMarkLabel")) {
                if (!label->isVisible()) continue;
                const QRectF box(label->pos(), label->boundingRect().size());
                QVERIFY2(lineY < box.top() || lineY > box.bottom(),
                         qPrintable(label->toPlainText()));
                ++labels;
            }
            QVERIFY(LabelsBesideTheirMarks(*chart));
        }
        QVERIFY(labels >= 2);
    }

    // The curves are drawn over the set point and its band (in the order the chart holds its
    // series), so that a settled x(t) stays a solid line.
    void curvesLieAboveTheGuides() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6", /*exact=*/true));
        const ResponseChartParts& parts = degree.response->chart();
        const QList<QAbstractSeries*> order = parts.chart->series();
        const auto named = [&](const char* name) {
            for (qsizetype i = 0; i < order.size(); ++i) {
                if (order[i]->objectName() == QLatin1String(name)) return i;
            }
            return qsizetype(-1);
        };
        const qsizetype setPoint = named("ResponseSetPoint");
        const qsizetype band = named("ResponseBand");
        QVERIFY(setPoint >= 0 && band >= 0);
        for (QAbstractSeries* curve :
             {static_cast<QAbstractSeries*>(parts.x), static_cast<QAbstractSeries*>(parts.u),
              static_cast<QAbstractSeries*>(parts.xExact)}) {
            QVERIFY2(order.indexOf(curve) > std::max(setPoint, band), qPrintable(curve->name()));
        }
    }

    // An unstable loop says so in the chart's title and at the end of the panel's margins
    // line, without a sensitivity peak; a stable one keeps its plain title and its peak.
    void unstableLoopIsMarked_data() {
        QTest::addColumn<QString>("alfa");
        QTest::addColumn<bool>("unstable");
        QTest::newRow("the optimum 1.6") << "1.6" << false;
        QTest::newRow("2.5, poles 0.853 ± 3.203j") << "2.5" << true;
    }
    void unstableLoopIsMarked() {
        QFETCH(QString, alfa);
        QFETCH(bool, unstable);
        ResponseOfDegree degree;
        QVERIFY(degree.open(alfa.toUtf8().constData()));
        const QString title = degree.response->chart().chart->title();
        const QString said = QString::fromUtf8("система с запаздыванием неустойчива");
        QCOMPARE(title.endsWith(QString::fromUtf8(" — ") + said), unstable);
        QVERIFY(title.startsWith(QString::fromUtf8("Переходный процесс при alfa=")));
        const QStringList lines = degree.response->statusText().split('\n');
        const auto margins = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
            return line.startsWith(QString::fromUtf8("Запасы устойчивости"));
        });
        QVERIFY(margins != lines.end());
        QCOMPARE(margins->endsWith(QString::fromUtf8("по запаздыванию нет, ") + said), unstable);
        QCOMPARE(margins->contains("Ms="), !unstable);
        // The next degree shown is marked by its own loop.
        QVERIFY(degree.open(unstable ? "1.6" : "2.5"));
        QCOMPARE(degree.response->chart().chart->title().endsWith(said), !unstable);
    }

    // At its minimum size the window still shows every line of the panel (scrolled to, where
    // they take more than their share of the height), the legend apart from the plot and
    // room for the curves on both tabs.
    void nothingOverlapsAtTheMinimumSize() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6", /*exact=*/true));
        ResponseWindow& window = *degree.response;
        QCOMPARE(window.minimumSize(), ResponseWindow::kMinimumSize);
        window.resize(ResponseWindow::kMinimumSize);
        for (int tab : {0, 1}) {
            window.tabs().setCurrentIndex(tab);
            QCoreApplication::processEvents();
            QCOMPARE(window.size(), ResponseWindow::kMinimumSize);
            QLabel& panel = window.panel();
            QVERIFY2(panel.height() >= panel.heightForWidth(panel.width()),
                     qPrintable(QString("%1 < %2")
                                    .arg(panel.height())
                                    .arg(panel.heightForWidth(panel.width()))));
            QVERIFY(!window.panelArea().geometry().intersects(window.tabs().geometry()));
        }
        QChart* chart = window.chart().chart;
        const QRectF plot = chart->plotArea();
        QVERIFY(plot.width() > 300 && plot.height() > 150);
        QVERIFY(!chart->legend()->geometry().intersects(plot));
        for (QChart* bode : {window.bode().magnitude, window.bode().phase}) {
            QVERIFY(bode->plotArea().height() > 60);
            QVERIFY(bode->plotArea().width() > 300);
        }
        // Smaller is refused.
        window.resize(ResponseWindow::kMinimumSize - QSize(100, 100));
        QCOMPARE(window.size(), ResponseWindow::kMinimumSize);
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_response_tabs_test, modal::test::WindowResponseTabsTest)
#include "window_response_tabs_test.moc"
