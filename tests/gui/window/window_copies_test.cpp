// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's context menu and the two clipboard copies.
#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

#include "patient_waits.h"
#include "qt_test_registry.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

// True when the image holds something besides white: the chart's title and axes.
bool HasInk(const QImage& image) {
    // Stops at the first pixel that is not white. An image without pixels skips the loops and
    // counts as having no ink.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != QColor(Qt::white)) return true;
        }
    }
    return false;
}

}  // namespace

// The copies normally go to a recording clipboard, which keeps the images in order and can be told
// to refuse. One test turns the recording off and uses the system's clipboard.
class WindowCopiesTest : public QObject {
    Q_OBJECT

  private slots:
    void contextMenuOpensAtTheMousePointer_data() {
        QTest::addColumn<QPoint>("position");
        QTest::newRow("near the corner") << QPoint(10, 12);
        QTest::newRow("in the middle") << QPoint(370, 160);
    }
    void contextMenuOpensAtTheMousePointer() {
        QFETCH(QPoint, position);
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        window.move(0, 0);  // the whole menu fits on the screen: Qt does not shift it
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        QWidget* viewport = window.chartView->viewport();
        // Worked out once the window is on the screen, because the global position depends on
        // where the window really is.
        const QPoint global = viewport->mapToGlobal(position);
        QContextMenuEvent event(QContextMenuEvent::Mouse, position, global);
        QCoreApplication::sendEvent(viewport, &event);
        // Waits with a limit, as the menu need not be visible the moment the event returns.
        MODAL_TRY_VERIFY(window.chartMenu->isVisible());
        QCOMPARE(window.chartMenu->pos(), global);
        window.chartMenu->close();
        QVERIFY(made.clipboard->images.empty());  // closing without a choice copies nothing
    }

    void copiesHaveTheExactSize_data() {
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<int>("chartHeight");
        // The chart takes up the whole change in height: 700 - 607 = 93 and 337 + 93 = 430. The
        // part below it keeps its 270 pixels.
        QTest::newRow("the layout's size") << QSize(742, 607) << 337;
        QTest::newRow("resized") << QSize(915, 700) << 430;
    }
    void copiesHaveTheExactSize() {
        QFETCH(QSize, windowSize);
        QFETCH(int, chartHeight);
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        // The rows give the size of the client area, whereas resize() sets that of the window, so
        // the size is converted first.
        window.resize(WindowSizeFor(window, windowSize));
        // The new size reaches the client area through the layout. Copying before that would give
        // pictures of the old size.
        MODAL_TRY_COMPARE(window.clientArea->size(), windowSize);

        // The order of the two copies decides the indexes below: image 0 is the chart, image 1 the
        // window.
        window.copyChartAction->trigger();
        window.copyWindowAction->trigger();
        QVERIFY(made.boxes->errors.isEmpty());
        QCOMPARE(made.clipboard->images.size(), std::size_t(2));
        const QImage& chart = made.clipboard->images[0];
        const QImage& client = made.clipboard->images[1];
        QCOMPARE(chart.size(), QSize(windowSize.width(), chartHeight));
        QCOMPARE(client.size(), windowSize);
        // The right size alone would also fit a blank picture.
        QVERIFY(HasInk(chart));
        // The chart fills the top of the window's picture.
        QCOMPARE(client.copy(0, 0, chart.width(), chart.height()), chart);
    }

    void copyReplacesTheSystemClipboard() {
        TestWindow made = MakeWindow(MissingParameterFile(), /*recordClipboard=*/false);
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Something other than an image to begin with, so that its absence later shows that the
        // copy replaced it.
        clipboard->setText("held before");

        window.copyChartAction->trigger();
        QVERIFY(made.boxes->errors.isEmpty());
        QCOMPARE(clipboard->image().size(), QSize(742, 337));
        // The copy replaces the whole content; text left beside the image could be pasted instead
        // of it.
        QVERIFY(!clipboard->mimeData()->hasText());

        window.copyWindowAction->trigger();
        QVERIFY(made.boxes->errors.isEmpty());
        QCOMPARE(clipboard->image().size(), QSize(742, 607));
    }

    void refusedClipboardGivesTheErrorBox_data() {
        QTest::addColumn<bool>("copyChart");
        QTest::newRow("chart") << true;
        QTest::newRow("window") << false;
    }
    void refusedClipboardGivesTheErrorBox() {
        QFETCH(bool, copyChart);
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        // Set before the trigger. The window is never shown in this test, as copying does not
        // depend on it.
        made.clipboard->refuse = true;
        (copyChart ? window.copyChartAction : window.copyWindowAction)->trigger();
        QCOMPARE(made.boxes->errors, QStringList{"Cannot open clipboard."});
        // The window goes on: the next copy works.
        made.clipboard->refuse = false;
        window.copyChartAction->trigger();
        // Still the one error from the refused copy: the second attempt added none.
        QCOMPARE(made.boxes->errors.size(), 1);
        // One image and not two, so the refused copy left nothing behind.
        QCOMPARE(made.clipboard->images.size(), std::size_t(1));
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_copies_test, modal::test::WindowCopiesTest)
#include "window_copies_test.moc"
