// SPDX-License-Identifier: GPL-3.0-or-later
// The log box: one line per message, user text at the end kept, newest line in view.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QtTest>

#include "gui/window/log_view.h"
#include "patient_waits.h"
#include "qt_test_registry.h"
#include "window_test_support.h"

namespace modal::test {

// Feeds lines to AppendLogLine and reads back the box's text, caret and scroll bars. The first
// three tests use a bare QPlainTextEdit, so they depend on nothing but the append itself. The last
// two go through the log box of a shown main window, because scrolling and wrapping depend on that
// window's size and settings. The tests share no state: each builds its own box or window.
class WindowLogTest : public QObject {
    Q_OBJECT

  private slots:
    void linesFollowEachOtherEachEndedByABreak() {
        QPlainTextEdit logView;
        AppendLogLine(logView, "first");
        AppendLogLine(logView, QString::fromUtf8("второй"));
        AppendLogLine(logView, "third 1.000");
        QCOMPARE(logView.toPlainText(), QString::fromUtf8("first\nвторой\nthird 1.000\n"));
        // The document counts one more character than its text, the end of its last block. Here
        // the text has 6 + 7 + 12 = 25 characters, characterCount() gives 26, and the caret must
        // stand at 25, after the last break.
        QCOMPARE(logView.textCursor().position(), logView.document()->characterCount() - 1);
    }

    void textTypedAtTheEndStaysAndTheNextLineFollowsIt_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("typed after a line") << "one\n"
                                            << "note"
                                            << "one\nnote\ntwo\n";
        QTest::newRow("typed into an empty log") << ""
                                                 << "note"
                                                 << "note\ntwo\n";
        QTest::newRow("typed with its own break") << "one\n"
                                                  << "note\n"
                                                  << "one\nnote\ntwo\n";
        QTest::newRow("typed two lines") << "one\n"
                                         << "a\nb"
                                         << "one\na\nb\ntwo\n";
    }
    void textTypedAtTheEndStaysAndTheNextLineFollowsIt() {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QPlainTextEdit logView;
        // AppendLogLine adds the break itself, so the one in the column is cut: "one\n" is
        // appended as "one". An empty column appends nothing, which leaves the log truly empty
        // instead of holding a blank line.
        if (!before.isEmpty()) AppendLogLine(logView, before.chopped(1));
        logView.moveCursor(QTextCursor::End);
        for (const QChar c : typed) {
            // A break is typed with the Return key, as a user would enter it, so that the box
            // starts a new block by its own key handling.
            if (c == QLatin1Char('\n')) {
                QTest::keyClick(&logView, Qt::Key_Return);
            } else {
                QTest::keyClicks(&logView, QString(c));
            }
        }
        AppendLogLine(logView, "two");
        QCOMPARE(logView.toPlainText(), after);
    }

    void userCaretElsewhereDoesNotSplitTheNewLine() {
        QPlainTextEdit logView;
        AppendLogLine(logView, "one");
        AppendLogLine(logView, "two");
        QTextCursor caret = logView.textCursor();
        // Position 1 lies between "o" and "n" of the first line. An append that wrote at the
        // user's caret would split "one" there.
        caret.setPosition(1);
        logView.setTextCursor(caret);
        AppendLogLine(logView, "three");
        QCOMPARE(logView.toPlainText(), QString("one\ntwo\nthree\n"));
    }

    void newestLineIsScrolledIntoView() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        for (int i = 0; i < 200; ++i) AppendLogLine(*window.logView, QString("line %1").arg(i));
        // Lets the layout and scroll updates still pending run before any geometry is read.
        QCoreApplication::processEvents();
        QVERIFY(window.logView->verticalScrollBar()->maximum() > 0);
        // The newest line and the caret after it lie inside the visible part of the box.
        const QRect viewport = window.logView->viewport()->rect();
        // Blocks are numbered from zero, so 199 is the last of the 200 lines. The break after it
        // opens one more block, empty, where the box's own caret stands.
        QTextCursor newest(window.logView->document()->findBlockByNumber(199));
        QCOMPARE(newest.block().text(), QString("line 199"));
        QVERIFY(viewport.contains(window.logView->cursorRect(newest)));
        QVERIFY(viewport.contains(window.logView->cursorRect()));
        // The first line scrolled out.
        QTextCursor first(window.logView->document()->firstBlock());
        QVERIFY(!viewport.intersects(window.logView->cursorRect(first)));
    }

    void longLinesWrapInsteadOfScrollingSideways() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        // The 400 letters hold no blank, so the box has to break inside a word to keep them in
        // view.
        AppendLogLine(*window.logView, QString(400, QLatin1Char('x')));
        QCoreApplication::processEvents();
        QCOMPARE(window.logView->horizontalScrollBar()->maximum(), 0);
        // One block for the line and an empty one after its break. Wrapping makes no new blocks,
        // so the wrapped rows are counted in the first block's layout.
        QCOMPARE(window.logView->document()->blockCount(), 2);
        QVERIFY(window.logView->document()->firstBlock().layout()->lineCount() > 1);
    }
};

}  // namespace modal::test

// The include that follows brings in the moc code for a Q_OBJECT class defined in a .cpp; without
// it the class would have no meta-object to link with.
MODAL_QT_TEST(window_log_test, modal::test::WindowLogTest)
#include "window_log_test.moc"
