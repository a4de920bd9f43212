// SPDX-License-Identifier: GPL-3.0-or-later
// The log box: one line per message, user text at the end kept, newest line in view.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QtTest>

#include "gui/window/memo_log.h"
#include "window_test_support.h"

namespace modal::test {

class WindowLogTest : public QObject {
    Q_OBJECT

  private slots:
    void linesFollowEachOtherEachEndedByABreak() {
        QPlainTextEdit memo;
        AppendLogLine(memo, "first");
        AppendLogLine(memo, QString::fromUtf8("второй"));
        AppendLogLine(memo, "third 1.000");
        QCOMPARE(memo.toPlainText(), QString::fromUtf8("first\nвторой\nthird 1.000\n"));
        QCOMPARE(memo.textCursor().position(), memo.document()->characterCount() - 1);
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
        QPlainTextEdit memo;
        if (!before.isEmpty()) AppendLogLine(memo, before.chopped(1));
        memo.moveCursor(QTextCursor::End);
        for (const QChar c : typed) {
            if (c == QLatin1Char('\n')) {
                QTest::keyClick(&memo, Qt::Key_Return);
            } else {
                QTest::keyClicks(&memo, QString(c));
            }
        }
        AppendLogLine(memo, "two");
        QCOMPARE(memo.toPlainText(), after);
    }

    void userCaretElsewhereDoesNotSplitTheNewLine() {
        QPlainTextEdit memo;
        AppendLogLine(memo, "one");
        AppendLogLine(memo, "two");
        QTextCursor caret = memo.textCursor();
        caret.setPosition(1);
        memo.setTextCursor(caret);
        AppendLogLine(memo, "three");
        QCOMPARE(memo.toPlainText(), QString("one\ntwo\nthree\n"));
    }

    void newestLineIsScrolledIntoView() {
        TestWindow made = MakeWindow(MissingParameterFile());
        TForm1& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int i = 0; i < 200; ++i) AppendLogLine(*window.Memo1, QString("line %1").arg(i));
        QCoreApplication::processEvents();
        QVERIFY(window.Memo1->verticalScrollBar()->maximum() > 0);
        // The newest line and the caret after it lie inside the visible part of the box.
        const QRect viewport = window.Memo1->viewport()->rect();
        QTextCursor newest(window.Memo1->document()->findBlockByNumber(199));
        QCOMPARE(newest.block().text(), QString("line 199"));
        QVERIFY(viewport.contains(window.Memo1->cursorRect(newest)));
        QVERIFY(viewport.contains(window.Memo1->cursorRect()));
        // The first line scrolled out.
        QTextCursor first(window.Memo1->document()->firstBlock());
        QVERIFY(!viewport.intersects(window.Memo1->cursorRect(first)));
    }

    void longLinesWrapInsteadOfScrollingSideways() {
        TestWindow made = MakeWindow(MissingParameterFile());
        TForm1& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AppendLogLine(*window.Memo1, QString(400, QLatin1Char('x')));
        QCoreApplication::processEvents();
        QCOMPARE(window.Memo1->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(window.Memo1->document()->blockCount(), 2);
        QVERIFY(window.Memo1->document()->firstBlock().layout()->lineCount() > 1);
    }
};

}  // namespace modal::test

QTEST_MAIN(modal::test::WindowLogTest)
#include "window_log_test.moc"
