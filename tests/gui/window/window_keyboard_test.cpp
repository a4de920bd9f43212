// SPDX-License-Identifier: GPL-3.0-or-later
// The window by keyboard and on first use: Enter and F5 run the commands, Tab leaves the
// log, Ctrl+Z keeps the program's lines, the edit box's hint and refusal name the
// separator, and a missing parameter file is warned about once.
#include <QAction>
#include <QChartView>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "patient_waits.h"
#include "qt_test_registry.h"
#include "window_test_support.h"

namespace modal::test {

// Each test makes its own main window, over a missing parameter file or small_scan.txt, then sends
// it keys or calls its commands directly. Results are read from the log, the chart and the texts
// recorded in made.boxes. The typed degree is computed before the call or key press returns, while
// a scan goes on afterwards and has to be waited for. Tests that check where the focus is first
// wait for the window to become active.
class WindowKeyboardTest : public QObject {
    Q_OBJECT

  private slots:
    void enterInTheEditBoxComputesTheGains_data() {
        // Carried as an int and cast back to Qt::Key in the test. The main and the keypad Enter
        // are different keys to Qt, so each has its row.
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void enterInTheEditBoxComputesTheGains() {
        QFETCH(int, key);
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        window.show();
        window.degreeEdit->setText("1");
        QTest::keyClick(window.degreeEdit, Qt::Key(key));
        // Checked first because last() must not be called on an empty list.
        QVERIFY(!LogLines(window).isEmpty());
        QVERIFY(LogLines(window).last().contains("alfa=1.00000 Ke=1.00000"));
    }

    void f5RunsTheScan() {
        TestWindow made = MakeWindow(TestDataFile("small_scan.txt"));
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window, kPatienceMs));
        // The key is sent to the log, a widget that takes typing itself, to show that F5 works
        // from there and not only near the button.
        window.logView->setFocus();
        QTest::keyClick(window.logView, Qt::Key_F5);
        QVERIFY(WaitForScanEnd(window));
        QVERIFY(window.errorSeries->count() > 0);
        QVERIFY(made.boxes->errors.isEmpty());
    }

    // The chart shows when it has the focus: a frame along its edge, which its copies leave out.
    void chartShowsItsFocus() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window, kPatienceMs));
        auto* frame = window.chartView->findChild<QWidget*>("FocusFrame");
        QVERIFY(frame);
        // Starts from a known state with the focus elsewhere, so that the first copy is made with
        // no frame on the chart and can serve as the reference.
        window.degreeEdit->setFocus();
        MODAL_TRY_VERIFY(!frame->isVisible());
        window.copyChartAction->trigger();
        window.chartView->setFocus();
        MODAL_TRY_VERIFY(frame->isVisible());
        // The frame covers the view exactly, in the view's own coordinates.
        QCOMPARE(frame->geometry(), window.chartView->rect());
        const QImage shown = window.chartView->grab().toImage();
        const QColor highlight = window.palette().color(QPalette::Highlight);
        int marked = 0;
        for (int y = 0; y < shown.height(); ++y) {
            // Counts along a single column, one pixel in from the left edge, where the frame's
            // side runs. Only an exact match with the palette's highlight colour counts.
            if (shown.pixelColor(1, y) == highlight) ++marked;
        }
        // A quarter of the height is enough, since the side need not be solid: an image 400 pixels
        // high needs at least 101 marked ones.
        QVERIFY2(marked > shown.height() / 4, qPrintable(QString::number(marked)));
        // The second copy is made with the frame showing; its equality with the first proves that
        // the frame stays out of copies.
        window.copyChartAction->trigger();
        // Guards the two indexes below and shows that each trigger made one copy.
        QCOMPARE(made.clipboard->images.size(), std::size_t(2));
        QCOMPARE(made.clipboard->images[1], made.clipboard->images[0]);
        QVERIFY(frame->isVisible());  // still shown on the screen
    }

    void buttonsNameTheirKeys() {
        TestWindow made = MakeWindow(MissingParameterFile());
        QVERIFY(made.window->scanButton->toolTip().contains("F5"));
        QVERIFY(made.window->typedDegreeButton->toolTip().contains("Enter"));
    }

    void tabLeavesTheLogAndTypesNoTab() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window, kPatienceMs));
        window.logView->setFocus();
        // Without this the check after Tab would also pass if the log had never had the focus.
        QVERIFY(window.logView->hasFocus());
        QTest::keyClick(window.logView, Qt::Key_Tab);
        QVERIFY(!window.logView->hasFocus());
        QVERIFY(!window.logView->toPlainText().contains('\t'));
    }

    void undoNeverTakesTheProgramsLines() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        window.show();
        window.degreeEdit->setText("1");
        window.computeTypedDegree();
        const QStringList written = LogLines(window);
        QVERIFY(!written.isEmpty());
        window.logView->setFocus();
        // Pressed several times because one undo may take back only a part of what was written.
        for (int i = 0; i < 5; ++i) QTest::keyClick(window.logView, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(LogLines(window), written);
        // The user's own typing still undoes.
        window.logView->moveCursor(QTextCursor::End);
        QTest::keyClicks(window.logView, "note");
        QVERIFY(window.logView->toPlainText().endsWith("note"));
        // A single Ctrl+Z must reach the typed note although the program's own lines cannot be
        // undone.
        QTest::keyClick(window.logView, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!window.logView->toPlainText().endsWith("note"));
        // Compares only the beginning, so the program's lines must be whole whatever the undo
        // leaves after them.
        QVERIFY(window.logView->toPlainText().startsWith(written.join('\n')));
    }

    void hintAndRefusalNameTheSeparator_data() {
        QTest::addColumn<char>("separator");
        QTest::newRow("point") << '.';
        QTest::newRow("comma") << ',';
    }
    void hintAndRefusalNameTheSeparator() {
        QFETCH(char, separator);
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        // The hint is read right after this call, so setting the source must also refresh the
        // placeholder text.
        window.setDecimalSeparatorSource([separator] { return separator; });
        QCOMPARE(window.degreeEdit->placeholderText(),
                 QString::fromUtf8("например 1") + QChar::fromLatin1(separator) + "6");
        // Typed with the separator that is not in force, so the text is refused. With a point in
        // force, "1,5" is entered and the message suggests "1.5?".
        window.degreeEdit->setText(separator == ',' ? "1.5" : "1,5");
        window.computeTypedDegree();
        // Comparing the whole list also checks that exactly one message was shown. The no-break
        // space keeps the quoted sign on the same line as the word before it.
        QCOMPARE(made.boxes->messages,
                 QStringList{QString::fromUtf8("Надо указать степень устойчивости. Дробная часть "
                                               "отделяется знаком\u00a0«") +
                             QChar::fromLatin1(separator) + QString::fromUtf8("»; 1") +
                             QChar::fromLatin1(separator) + QStringLiteral("5?")});
    }

    // Warned once per path, then the commands go on with the defaults as before.
    void missingFileIsWarnedAboutOnce() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        window.degreeEdit->setText("1");
        window.computeTypedDegree();
        // The second call repeats the same command and the scan after it is the other command;
        // neither may warn again.
        window.computeTypedDegree();
        QVERIFY(RunScan(window));
        QCOMPARE(made.boxes->warnings.size(), 1);
        QVERIFY(made.boxes->warnings[0].contains(
            QString::fromStdString(MissingParameterFile().string())));
        QVERIFY(made.boxes->warnings[0].contains(QString::fromUtf8("по умолчанию")));
        QVERIFY(made.boxes->errors.isEmpty());
        // Searched for in the whole log because the scan has since added its own lines below the
        // gains.
        QVERIFY(LogLines(window).contains(QString::fromUtf8(
            "Для степени устойчивости alfa=1.00000 Ke=1.00000 b2=2.00000 b1=-7.00000")));
    }

    void fileThatExistsIsNotWarnedAbout() {
        TestWindow made = MakeWindow(TestDataFile("small_scan.txt"));
        made.window->degreeEdit->setText("1");
        made.window->computeTypedDegree();
        // The counterpart of the missing file: a warning given on every first command would fail
        // here.
        QVERIFY(made.boxes->warnings.isEmpty());
    }

    // The user's file could not be made: the reason in a warning box, and no second box
    // for the same missing file at the first command.
    void creationProblemIsWarnedAboutOnce() {
        // The file is really missing here, so the first command would warn by itself if the
        // warning below did not already count for it.
        TestWindow made = MakeWindow(MissingParameterFile());
        made.window->warnAboutParameterFile(
            "Не удалось создать файл параметров X: Permission denied");
        made.window->degreeEdit->setText("1");
        made.window->computeTypedDegree();
        QCOMPARE(made.boxes->warnings.size(), 1);
        // Only the beginning is fixed, which leaves room for more text after the reason.
        QVERIFY(made.boxes->warnings[0].startsWith(
            QString::fromUtf8("Не удалось создать файл параметров X: Permission denied")));
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_keyboard_test, modal::test::WindowKeyboardTest)
#include "window_keyboard_test.moc"
