// SPDX-License-Identifier: GPL-3.0-or-later
// "Переходный процесс": the step response window, opened from the context menu for the
// degree under the pointer or the last chosen one, following later degrees, computed from
// the file afresh without touching the window's state or log.
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

#include "gui/response/response_window.h"
#include "gui/window/tools/chart_tools.h"
#include "patient_waits.h"
#include "qt_test_registry.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

// Opens the context menu at `position` of the chart's viewport, as a right click does, and
// closes it again.
void OpenMenuAt(MainWindow& window, QPoint position) {
    QWidget* viewport = window.chartView->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, viewport->mapToGlobal(position));
    QCoreApplication::sendEvent(viewport, &event);
}

QPoint OnViewport(const MainWindow& window, QLineSeries* series, QPointF value) {
    QChart* chart = window.chartView->chart();
    return window.chartView->mapFromScene(chart->mapToScene(chart->mapToPosition(value, series)));
}

// Waits until the response window shows the outcome of its newest degree.
bool WaitForResponse(ResponseWindow& response) {
    if (!response.computing()) return true;
    QSignalSpy shown(&response, &ResponseWindow::responseShown);
    return shown.wait(kPatienceMs);
}

bool SameState(const ModelState& a, const ModelState& b) {
    return std::memcmp(&a, &b, sizeof(ModelState)) == 0;
}

struct Scanned {
    TestWindow made;
    MainWindow& window;
    explicit Scanned(const std::filesystem::path& file = TestDataFile("small_scan.txt"))
        : made(MakeWindow(file)), window(*made.window) {}
    bool run() {
        window.move(0, 0);
        window.show();
        return QTest::qWaitForWindowExposed(&window, kPatienceMs) && RunScan(window) &&
               made.boxes->errors.isEmpty();
    }
    ChartTools& tools() { return window.chartTools(); }
    // Opens the menu at `position` and picks "Показать переходный процесс".
    ResponseWindow* showResponseAt(QPoint position) {
        OpenMenuAt(window, position);
        QAction* item = tools().showResponseAction;
        const bool enabled = item->isEnabled();
        window.chartMenu->close();
        if (!enabled) return nullptr;
        item->trigger();
        return tools().responseWindow();
    }
};

}  // namespace

class WindowResponseTest : public QObject {
    Q_OBJECT

  private slots:
    void opensForTheDegreeUnderThePointer() {
        Scanned scanned;
        QVERIFY(scanned.run());
        const ModelState before = scanned.window.modelState();
        const QStringList log = LogLines(scanned.window);
        QLineSeries* e = scanned.window.errorSeries;
        // The minimum of e, at 1.7 (the optimum is 1.6).
        ResponseWindow* response = scanned.showResponseAt(OnViewport(scanned.window, e, e->at(5)));
        QVERIFY(response);
        QVERIFY(response->isVisible());
        QVERIFY(response->isWindow());
        QCOMPARE(response->windowModality(), Qt::NonModal);
        QCOMPARE(response->windowTitle(), QString("Переходный процесс при alfa=1.700"));
        QCOMPARE(*response->degree(), float(e->at(5).x()));
        QVERIFY(WaitForResponse(*response));
        // The run the scan made for 1.7: its e and peak control level.
        QVERIFY2(response->statusText().startsWith(
                     "Переходный процесс при alfa=1.700: e=1.861, max(u)="),
                 qPrintable(response->statusText()));
        QVERIFY(response->chart().x->count() > 100);
        QVERIFY(response->chart().u->count() > 100);
        QVERIFY(response->chart().chart->title().contains("alfa=1.700"));
        // Read afresh, computed apart: the window's state and log stay as they were.
        QVERIFY(SameState(scanned.window.modelState(), before));
        QCOMPARE(LogLines(scanned.window), log);
        QVERIFY(scanned.made.boxes->errors.isEmpty());
    }

    void awayFromThePointsOpensForTheOptimum() {
        Scanned scanned;
        QVERIFY(scanned.run());
        ResponseWindow* response = scanned.showResponseAt(QPoint(5, 5));
        QVERIFY(response);
        QCOMPARE(response->windowTitle(), QString("Переходный процесс при alfa=1.600"));
        QVERIFY(WaitForResponse(*response));
        QVERIFY2(response->statusText().startsWith(
                     "Переходный процесс при alfa=1.600: e=1.897, max(u)=2.048"),
                 qPrintable(response->statusText()));
    }

    void withoutAnyDegreeTheItemIsOff() {
        TestWindow made = MakeWindow(MissingParameterFile());
        made.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(made.window.get(), kPatienceMs));
        OpenMenuAt(*made.window, QPoint(100, 100));
        QVERIFY(!made.window->chartTools().showResponseAction->isEnabled());
        made.window->chartMenu->close();
        // A typed degree is one.
        made.window->degreeEdit->setText("1");
        made.window->computeTypedDegree();
        OpenMenuAt(*made.window, QPoint(100, 100));
        QVERIFY(made.window->chartTools().showResponseAction->isEnabled());
        made.window->chartMenu->close();
    }

    // Once open, the window follows each typed degree and each scan's optimum; closed, it
    // follows nothing.
    void followsTypedDegreesAndScans() {
        Scanned scanned;
        QVERIFY(scanned.run());
        ResponseWindow* response = scanned.showResponseAt(QPoint(5, 5));
        QVERIFY(response);
        QVERIFY(WaitForResponse(*response));

        scanned.window.degreeEdit->setText("2");
        scanned.window.computeTypedDegree();
        QCOMPARE(response->windowTitle(), QString("Переходный процесс при alfa=2.000"));
        QVERIFY(WaitForResponse(*response));
        // At 2 the error integral passes 10: the run is abandoned, and the window says when.
        QVERIFY2(response->statusText().contains("интеграл ошибки превысил 10"),
                 qPrintable(response->statusText()));

        QVERIFY(RunScan(scanned.window));
        QCOMPARE(response->windowTitle(), QString("Переходный процесс при alfa=1.600"));
        QVERIFY(WaitForResponse(*response));

        response->close();
        scanned.window.degreeEdit->setText("1");
        scanned.window.computeTypedDegree();
        QVERIFY(!response->isVisible());
        QCOMPARE(*response->degree(), float(scanned.window.errorSeries->at(4).x()));
    }

    // Failures show in the window as text, not as error boxes.
    void failuresShowAsText_data() {
        QTest::addColumn<QByteArray>("parameters");
        QTest::addColumn<QString>("text");
        QTest::newRow("no delay line: dt = part / 0")
            << QByteArray("[Model]\nfactor=0\n") << "Floating point division by zero";
        QTest::newRow("too long a delay line") << QByteArray("[Model]\nfactor=20000000\n")
                                               << "Линия задержки factor=20000000 слишком длинная";
        QTest::newRow("no time") << QByteArray("[Model]\ntfinite=0\n") << "Время расчета tfinite=0";
    }
    void failuresShowAsText() {
        QFETCH(QByteArray, parameters);
        QFETCH(QString, text);
        QTemporaryDir folder;
        const auto file = WriteFile(folder, "params.txt", "[alfa]\nalfa1=1\n");
        TestWindow made = MakeWindow(file);
        made.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(made.window.get(), kPatienceMs));
        made.window->degreeEdit->setText("1");
        made.window->computeTypedDegree();
        // The file changes after the typed degree: the response reads it afresh.
        WriteFile(folder, "params.txt", parameters.constData());
        made.window->chartTools().showResponseAction->trigger();
        ResponseWindow* response = made.window->chartTools().responseWindow();
        QVERIFY(response);
        QVERIFY(WaitForResponse(*response));
        QVERIFY2(response->statusText().startsWith(text), qPrintable(response->statusText()));
        QCOMPARE(response->chart().x->count(), 0);
        QVERIFY(made.boxes->errors.isEmpty());
        QVERIFY(made.boxes->messages.isEmpty());
    }

    // A new degree while one is computed: only the newest is shown.
    void theNewestDegreeWins() {
        QTemporaryDir folder;
        // Long runs: a million steps each.
        const auto file = WriteFile(folder, "params.txt",
                                    "[Data]\nx1=1\nKu=2\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
                                    "[Model]\nfactor=20000\ntfinite=30\n");
        TestWindow made = MakeWindow(file);
        made.window->degreeEdit->setText("1");
        made.window->computeTypedDegree();
        made.window->chartTools().showResponseAction->trigger();
        ResponseWindow* response = made.window->chartTools().responseWindow();
        QVERIFY(response);
        QSignalSpy shown(response, &ResponseWindow::responseShown);
        made.window->degreeEdit->setText("1.5");
        made.window->computeTypedDegree();
        QVERIFY(WaitForResponse(*response));
        QCOMPARE(response->windowTitle(), QString("Переходный процесс при alfa=1.500"));
        QCOMPARE(response->chart().chart->title(), QString("Переходный процесс при alfa=1.500"));
        QCOMPARE(shown.size(), 1);
        QVERIFY(response->statusText().startsWith("Переходный процесс при alfa=1.500: e="));
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_response_test, modal::test::WindowResponseTest)
#include "window_response_test.moc"
