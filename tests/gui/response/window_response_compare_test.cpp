// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing degrees in the response window: "Добавить степень…" draws another degree over
// every tab in its own colour, with a row of its figures in the panel's table; each can be
// taken away; six at most; a text that is no degree is refused as the degree box refuses it;
// and "Сравнить с оптимумом" from the scan chart.
#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include "gui/response/degree_comparison.h"
#include "gui/window/tools/chart_readout.h"
#include "gui/window/tools/chart_tools.h"
#include "patient_waits.h"
#include "qt_test_registry.h"
#include "response_window_fixture.h"

namespace modal::test {
namespace {

QStringList VisibleLegend(QChart* chart) {
    QStringList names;
    for (QLegendMarker* marker : chart->legend()->markers()) {
        if (marker->isVisible()) names << marker->label();
    }
    return names;
}

int ComparedCurves(QChart* chart) {
    int count = 0;
    for (QAbstractSeries* series : chart->series()) {
        if (series->objectName() == QLatin1String("ComparedCurve")) ++count;
    }
    return count;
}

// Answers "Добавить степень…" with `text`.
void Answering(ResponseWindow& window, const QString& text) {
    ResponseSeams seams = window.seams();
    seams.askText = [text](QWidget*, const QString&, const QString&) -> std::optional<QString> {
        return text;
    };
    window.setSeams(seams);
}

bool WaitForComparison(ResponseWindow& window) {
    window.comparison().waitForAll();
    return !window.comparison().busy();
}

}  // namespace

class WindowResponseCompareTest : public QObject {
    Q_OBJECT

  private slots:
    void aDegreeAddedIsDrawnEverywhereAndTabulated() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6"));
        ResponseWindow& window = *degree.response;
        const QString ownPanel = window.statusText();
        Answering(window, "1.2");
        QSignalSpy changed(&window.comparison(), &DegreeComparison::changed);
        window.addDegreeAction->trigger();
        QVERIFY(changed.count() == 1 || changed.wait(kPatienceMs));
        QVERIFY2(degree.made.boxes->errors.isEmpty(),
                 qPrintable(degree.made.boxes->errors.join('|')));
        QCOMPARE(window.comparison().shown().size(), std::size_t{1});
        // The response chart names it in the legend; the frequency and Nyquist charts draw it.
        MODAL_TRY_COMPARE(VisibleLegend(window.chart().chart),
                          (QStringList{"x(t)", "u(t)", "x(t) при alfa=1.200"}));
        QCOMPARE(ComparedCurves(window.chart().chart), 1);
        QCOMPARE(ComparedCurves(window.bode().magnitude), 1);
        QCOMPARE(ComparedCurves(window.bode().phase), 1);
        QCOMPARE(ComparedCurves(window.nyquist().chart), 1);
        for (QAbstractSeries* series : window.nyquist().chart->series()) {
            if (series->objectName() == QLatin1String("ComparedCurve")) {
                QVERIFY(static_cast<QLineSeries*>(series)->count() > 100);
            }
        }
        // The panel keeps the degree's lines and adds a row per degree.
        const QString panel = window.statusText();
        QVERIFY2(panel.contains("<table"), qPrintable(panel));
        QVERIFY(panel.contains("перерегулирование, %"));
        QVERIFY(panel.contains("1.600</td><td>1.897</td><td>2.048</td><td>1.12</td><td>1.300"));
        QVERIFY(panel.contains("1.200</td>"));
        QVERIFY(panel.contains("18.25</td><td>4.488"));
        // Taken away from the menu's list: as before.
        emit window.menu().aboutToShow();
        QCOMPARE(window.removeDegreeMenu->actions().size(), 1);
        QCOMPARE(window.removeDegreeMenu->actions()[0]->text(), QString("alfa=1.200"));
        window.removeDegreeMenu->actions()[0]->trigger();
        QCOMPARE(ComparedCurves(window.chart().chart), 0);
        QCOMPARE(ComparedCurves(window.bode().magnitude), 0);
        QCOMPARE(ComparedCurves(window.nyquist().chart), 0);
        QCOMPARE(window.statusText(), ownPanel);
        emit window.menu().aboutToShow();
        QVERIFY(!window.removeDegreeMenu->isEnabled());
    }

    // Six degrees with the window's own; the sixth is refused in the error box, and the item
    // is disabled once they are all taken. A degree twice is drawn once.
    void sixDegreesAtMost() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6"));
        ResponseWindow& window = *degree.response;
        for (float alfa : {0.8f, 1.0f, 1.2f, 1.4f, 1.2f, 1.6f, 1.8f}) window.compareDegree(alfa);
        QVERIFY(WaitForComparison(window));
        QCOMPARE(window.comparison().shown().size(), std::size_t{5});
        emit window.menu().aboutToShow();
        QVERIFY(!window.addDegreeAction->isEnabled());
        Answering(window, "2.0");
        window.addDegreeAction->setEnabled(true);
        window.addDegreeAction->trigger();
        QCOMPARE(degree.made.boxes->errors.size(), 1);
        QVERIFY2(degree.made.boxes->errors[0].contains("не больше шести"),
                 qPrintable(degree.made.boxes->errors[0]));
        QCOMPARE(ComparedCurves(window.chart().chart), 5);
        // Five colours of their own.
        QSet<QRgb> colours;
        for (const ComparedDegree& compared : window.comparison().shown()) {
            colours.insert(compared.colour.rgb());
        }
        QCOMPARE(colours.size(), 5);
    }

    void aTextThatIsNoDegreeIsRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("said");
        QTest::newRow("not a number") << "abc"
                                      << "Надо указать степень устойчивости";
        QTest::newRow("the other separator") << "1,2"
                                             << "; 1.2?";
    }
    void aTextThatIsNoDegreeIsRefused() {
        QFETCH(QString, typed);
        QFETCH(QString, said);
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6"));
        Answering(*degree.response, typed);
        degree.response->addDegreeAction->trigger();
        QCOMPARE(degree.made.boxes->errors.size(), 1);
        QVERIFY2(degree.made.boxes->errors[0].contains(said),
                 qPrintable(degree.made.boxes->errors[0]));
        QVERIFY(degree.response->comparison().degrees().empty());
    }

    // From the scan chart: the degree under the pointer opens beside the optimum.
    void compareWithTheOptimumFromTheScanChart() {
        ResponseOfDegree degree;
        MainWindow& window = *degree.made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        QVERIFY(RunScan(window));
        ChartTools& tools = window.chartTools();
        // The point of alfa = 1.0 on the e curve.
        QChart* chart = window.chartView->chart();
        QLineSeries* e = nullptr;
        for (QAbstractSeries* series : chart->series()) {
            if (series->objectName() == QLatin1String("Series1"))
                e = static_cast<QLineSeries*>(series);
        }
        QVERIFY(e);
        QPointF value;
        for (const QPointF& point : e->points()) {
            if (qAbs(point.x() - 1.0) < 1e-4) value = point;
        }
        QVERIFY(value.x() > 0);
        QWidget* viewport = window.chartView->viewport();
        const QPoint position =
            window.chartView->mapFromScene(chart->mapToScene(chart->mapToPosition(value, e)));
        QContextMenuEvent event(QContextMenuEvent::Mouse, position,
                                viewport->mapToGlobal(position));
        QCoreApplication::sendEvent(viewport, &event);
        MODAL_TRY_VERIFY(window.chartMenu->isVisible());
        QVERIFY(tools.compareAction->isEnabled());
        tools.compareAction->trigger();
        window.chartMenu->close();
        ResponseWindow* response = tools.responseWindow();
        QVERIFY(response);
        response->waitForResponse();
        QVERIFY(WaitForComparison(*response));
        QVERIFY2(degree.made.boxes->errors.isEmpty(),
                 qPrintable(degree.made.boxes->errors.join('|')));
        QVERIFY(response->degree() && qAbs(*response->degree() - 1.6f) < 1e-5f);
        QCOMPARE(response->comparison().shown().size(), std::size_t{1});
        QVERIFY(qAbs(response->comparison().shown()[0].alfa - 1.0f) < 1e-5f);
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_response_compare_test, modal::test::WindowResponseCompareTest)

#include "window_response_compare_test.moc"
