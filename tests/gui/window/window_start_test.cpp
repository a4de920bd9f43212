// SPDX-License-Identifier: GPL-3.0-or-later
// The window right after start: names, captions, layout, chart settings, empty controls.
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QValueAxis>
#include <QtTest>

#include "gui/window/app_icon.h"
#include "patient_waits.h"
#include "qt_test_registry.h"
#include "window_test_support.h"

namespace modal::test {

// Checks a freshly made main window before any scan has run: object names, captions, chart
// contents, widget geometry, focus order and icon. Nothing carries over from one test to the next,
// because each test makes its own window with MakeWindow, with MissingParameterFile() as the
// parameter path. The window's members serve as the reference, and lookups, geometry and texts are
// compared with them. Tests about pixels show the window and wait until it is exposed, while the
// others read properties of a window that was never shown. The resize test is driven by a table of
// requested sizes, each carrying the chart height it must lead to.
class WindowStartTest : public QObject {
    Q_OBJECT

  private slots:
    // findChild searches the whole QObject tree under the window and needs both the type and the
    // object name to match; otherwise it returns null. Each comparison therefore also proves that
    // the control, series or action is still a descendant of the window, not merely that the
    // member is set.
    void controlsCarryTheirNames() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        QCOMPARE(TheMainWindow, &window);
        QCOMPARE(window.findChild<QPushButton*>("Button1"), window.scanButton);
        QCOMPARE(window.findChild<QPushButton*>("Button2"), window.typedDegreeButton);
        QCOMPARE(window.findChild<QChartView*>("Chart1"), window.chartView);
        QCOMPARE(window.findChild<QPlainTextEdit*>("Memo1"), window.logView);
        QCOMPARE(window.findChild<QMenu*>("PopupMenu1"), window.chartMenu);
        QCOMPARE(window.findChild<QLineEdit*>("Edit1"), window.degreeEdit);
        QCOMPARE(window.findChild<QLineSeries*>("Series1"), window.errorSeries);
        QCOMPARE(window.findChild<QLineSeries*>("Series2"), window.controlPeakSeries);
        QCOMPARE(window.findChild<QLineSeries*>("Series3"), window.u0LimitSeries);
        QCOMPARE(window.findChild<QLineSeries*>("Series4"), window.exactErrorSeries);
        QCOMPARE(window.findChild<QAction*>("N1"), window.copyChartAction);
        QCOMPARE(window.findChild<QAction*>("N2"), window.copyWindowAction);
    }

    void mainWindowPointerFollowsTheWindowsLife() {
        {
            // The inner block ends the life of `made`, and of the window it owns, before the last
            // comparison.
            TestWindow made = MakeWindow(MissingParameterFile());
            QCOMPARE(TheMainWindow, made.window.get());
        }
        // The global has to be cleared when the window goes, or it would point at a destroyed
        // object.
        QCOMPARE(TheMainWindow, nullptr);
    }

    void captionsAndTexts() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        QCOMPARE(window.windowTitle(), QString::fromUtf8("Модальный метод ситеза"));
        QCOMPARE(window.scanButton->text(), QString::fromUtf8("Построить график"));
        QCOMPARE(window.typedDegreeButton->text(), QString::fromUtf8("Рассчитать параметры"));
        // The copies come first, in their order; the chart's other items follow.
        const QList<QAction*> items = window.chartMenu->actions();
        // Guards the two indexes below and also requires at least one item after the two copies.
        QVERIFY(items.size() > 2);
        QCOMPARE(items[0], window.copyChartAction);
        QCOMPARE(items[1], window.copyWindowAction);
        // An ampersand in an action's text marks its keyboard mnemonic. It is taken out so that
        // only the wording is compared, wherever the mnemonic stands.
        QCOMPARE(window.copyChartAction->text().remove(QLatin1Char('&')),
                 QString::fromUtf8("Скопировать график в буфер"));
        QCOMPARE(window.copyWindowAction->text().remove(QLatin1Char('&')),
                 QString::fromUtf8("Скопировать окно в буфер"));
        QVERIFY(window.scanButton->isEnabled());
        QVERIFY(window.typedDegreeButton->isEnabled());
        // With both properties off, neither button can be picked as a dialog's default button and
        // be pressed by Enter.
        QVERIFY(!window.scanButton->isDefault() && !window.scanButton->autoDefault());
        QVERIFY(!window.typedDegreeButton->isDefault() && !window.typedDegreeButton->autoDefault());
    }

    void logAndEditBoxStartEmpty() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        QCOMPARE(window.logView->toPlainText(), QString());
        QCOMPARE(window.degreeEdit->text(), QString());
        // The log is a plain editor that the user may also type into.
        QVERIFY(!window.logView->isReadOnly());
        QCOMPARE(window.logView->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // A bar that is always there keeps the text width constant: the wrapped lines do not
        // reflow when the log first grows past its height.
        QCOMPARE(window.logView->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    void chartShowsTitlesAndNoPoints() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        QChart* chart = window.chartView->chart();
        // Only the beginning of the title is fixed here; what follows it may change without
        // failing this test.
        QVERIFY(chart->title().startsWith(QString::fromUtf8("Зависимость e(alfa)")));
        // The legend lies inside the plot area, out of the chart's layout.
        QVERIFY(chart->legend()->isVisible());
        QVERIFY(!chart->legend()->isAttachedToChart());
        QCOMPARE(chart->backgroundBrush().color(), QColor(Qt::white));
        const QList<QAbstractSeries*> series = chart->series();
        // The size is checked before the indexes are used. The order matters too: a series added
        // in another place fails the next four lines.
        QCOMPARE(series.size(), 4);
        QCOMPARE(series[0], window.errorSeries);
        QCOMPARE(series[1], window.controlPeakSeries);
        QCOMPARE(series[2], window.u0LimitSeries);
        QCOMPARE(series[3], window.exactErrorSeries);
        for (QLineSeries* line : {window.errorSeries, window.controlPeakSeries,
                                  window.u0LimitSeries, window.exactErrorSeries}) {
            QCOMPARE(line->count(), 0);
            QVERIFY(!line->pointsVisible());
            QVERIFY(!line->pointLabelsVisible());
            // Only the axis title is compared, so the series may share one bottom axis or have one
            // each.
            QCOMPARE(AxisAt(line, Qt::AlignBottom)->titleText(), QString("alfa"));
        }
        // The two e series are read against the left axis and the two u series against the right
        // one, so the quantities have separate vertical scales.
        QCOMPARE(AxisAt(window.errorSeries, Qt::AlignLeft)->titleText(), QString("e(alfa)"));
        QCOMPARE(AxisAt(window.exactErrorSeries, Qt::AlignLeft)->titleText(), QString("e(alfa)"));
        QCOMPARE(AxisAt(window.controlPeakSeries, Qt::AlignRight)->titleText(), QString("u(alfa)"));
        QCOMPARE(AxisAt(window.u0LimitSeries, Qt::AlignRight)->titleText(), QString("u(alfa)"));
        // The series' own colours (they show only while a series has no points).
        QCOMPARE(window.errorSeries->color(), QColor(255, 0, 0));
        QCOMPARE(window.controlPeakSeries->color(), QColor(0, 128, 0));
        QCOMPARE(window.u0LimitSeries->color(), QColor(255, 255, 0));
        QCOMPARE(window.exactErrorSeries->color(), QColor(0, 0, 255));
    }

    void layoutAtItsOwnSize() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        // The sizes in these tests are those of the client area. WindowSizeFor turns one into the
        // size of the whole window, which also holds the menu bar.
        QCOMPARE(window.size(), WindowSizeFor(window, QSize(742, 607)));
        QCOMPARE(window.clientArea->geometry(), QRect(0, MenuBarHeight(window), 742, 607));
        // From here on the coordinates are relative to the client area. From top to bottom: chart
        // 0 to 337, a gap of 7, the row at 344, buttons 25 high down to 369, a gap of 15, then the
        // log from 384 to 607.
        QCOMPARE(window.chartView->geometry(), QRect(0, 0, 742, 337));
        QCOMPARE(window.logView->geometry(), QRect(0, 384, 742, 223));
        QCOMPARE(window.scanButton->geometry(), QRect(8, 344, 137, 25));
        QCOMPARE(window.typedDegreeButton->geometry(), QRect(152, 344, 145, 25));
        // The edit box shares the top of the buttons but is 21 high instead of 25.
        QCOMPARE(window.degreeEdit->geometry(), QRect(304, 344, 121, 21));
    }

    // The chart takes the extra height (or gives it up); the row of buttons stays 7 pixels
    // under it and the log keeps its 223 at the bottom. Below the minimum size the window
    // does not go.
    void resizingGivesTheHeightToTheChart_data() {
        // `asked` is the client size requested and `size` the one expected afterwards. In every
        // row chartHeight is the height of `size` less 270, which is 7 + 25 + 15 + 223 for the
        // gap, the buttons, the second gap and the log. For 800 that gives 530.
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("chartHeight");
        QTest::newRow("wider") << QSize(1000, 607) << QSize(1000, 607) << 337;
        QTest::newRow("taller") << QSize(742, 800) << QSize(742, 800) << 530;
        QTest::newRow("narrower and shorter") << QSize(600, 580) << QSize(600, 580) << 310;
        QTest::newRow("larger") << QSize(1200, 900) << QSize(1200, 900) << 630;
        QTest::newRow("where the buttons used to slide under the log")
            << QSize(742, 550) << QSize(742, 550) << 280;
        QTest::newRow("the minimum") << QSize(440, 500) << QSize(440, 500) << 230;
        // The only row where the two sizes differ: 200x150 is held at 440x500, which leaves the
        // chart 500 - 270 = 230.
        QTest::newRow("below the minimum") << QSize(200, 150) << QSize(440, 500) << 230;
    }
    void resizingGivesTheHeightToTheChart() {
        QFETCH(QSize, asked);
        QFETCH(QSize, size);
        QFETCH(int, chartHeight);
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        window.resize(WindowSizeFor(window, asked));
        // The geometry checks below compare once without retrying, so the client area must have
        // reached its new size first.
        MODAL_TRY_COMPARE(window.clientArea->size(), size);
        QCOMPARE(window.minimumSize(), WindowSizeFor(window, QSize(440, 500)));
        // For a chart height of 310 the row starts at 317, and in the 580 high client area the log
        // starts at 580 - 223 = 357.
        const int row = chartHeight + 7;
        QCOMPARE(window.chartView->geometry(), QRect(0, 0, size.width(), chartHeight));
        QCOMPARE(window.logView->geometry(), QRect(0, size.height() - 223, size.width(), 223));
        QCOMPARE(window.scanButton->geometry(), QRect(8, row, 137, 25));
        QCOMPARE(window.typedDegreeButton->geometry(), QRect(152, row, 145, 25));
        QCOMPARE(window.degreeEdit->geometry(), QRect(304, row, 121, 21));
        // Nothing overlaps and everything lies inside the window.
        const QList<QWidget*> controls = {window.chartView, window.scanButton,
                                          window.typedDegreeButton, window.degreeEdit,
                                          window.logView};
        for (qsizetype i = 0; i < controls.size(); ++i) {
            // geometry() is relative to the parent, and rect() starts at (0, 0), so both are in
            // the client area's coordinates.
            QVERIFY(window.clientArea->rect().contains(controls[i]->geometry()));
            // Starting at i + 1 takes each pair once and never compares a control with itself.
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                         qPrintable(controls[i]->objectName() + " " + controls[j]->objectName()));
            }
        }
        // The chart still has room to plot.
        MODAL_TRY_VERIFY2(
            window.chartView->chart()->plotArea().height() > 90,
            qPrintable(QString::number(window.chartView->chart()->plotArea().height())));
    }

    void tabOrderFollowsTheLayout() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        const QList<QWidget*> order = {window.chartView, window.scanButton,
                                       window.typedDegreeButton, window.degreeEdit, window.logView};
        // The next of these controls in the focus chain (children such as the chart's
        // viewport lie in between).
        const auto nextControl = [&](QWidget* from) {
            // The focus chain is a ring, so the walk ends when it comes back to `from`.
            for (QWidget* w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain()) {
                if (order.contains(w)) return w;
            }
            // The cast gives both returns the type QWidget*; a bare nullptr would make the
            // lambda's deduced return types disagree.
            return static_cast<QWidget*>(nullptr);
        };
        // Checks the four neighbouring pairs; the step from the log back to the chart is not
        // compared.
        for (qsizetype i = 0; i + 1 < order.size(); ++i) {
            QCOMPARE(nextControl(order[i]), order[i + 1]);
        }
    }

    void iconOfOurOwnAtLeast32Pixels() {
        const QIcon icon = ApplicationIcon();
        QVERIFY(!icon.isNull());
        // The icon must offer this exact size, so that the picture examined below is not a larger
        // one scaled down.
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
        const QImage image = icon.pixmap(QSize(32, 32)).toImage();
        QCOMPARE(image.size(), QSize(32, 32));
        // The glyph shows the blue e curve.
        bool blue = false;
        // Testing `blue` in both loop conditions ends the search at the first matching pixel.
        for (int y = 0; y < image.height() && !blue; ++y) {
            for (int x = 0; x < image.width() && !blue; ++x) {
                const QColor c = image.pixelColor(x, y);
                // The alpha bound skips transparent pixels, whose colour is not seen. Opaque pure
                // blue (0, 0, 255) passes, while white (255, 255, 255) fails on its red and green.
                blue = c.blue() > 200 && c.red() < 80 && c.green() < 80 && c.alpha() > 200;
            }
        }
        QVERIFY(blue);
        TestWindow made = MakeWindow(MissingParameterFile());
        QVERIFY(!made.window->windowIcon().isNull());
    }
};

}  // namespace modal::test

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after the class
// is complete.
MODAL_QT_TEST(window_start_test, modal::test::WindowStartTest)
#include "window_start_test.moc"
