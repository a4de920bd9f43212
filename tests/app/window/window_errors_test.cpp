// An exception that leaves a handler ends in the error box, and the window goes on.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "window_test_support.h"

namespace modal::test {

class WindowErrorsTest : public QObject {
    Q_OBJECT

  private slots:
    // In floating-point arithmetic a nonzero number divided by 0 is a division by zero, while 0/0
    // is an invalid operation; this is why adding part=0 changes the message. The last row passes
    // the largest single value, about 3.4e38.
    void faultsInEitherCommandAreShownAndTheWindowGoesOn_data() {
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<bool>("scan");
        QTest::addColumn<QString>("error");
        QTest::newRow("factor 0, scan") << "[Model]\nfactor=0\n"
                                        << true << "Floating point division by zero.";
        QTest::newRow("factor 0, typed degree") << "[Model]\nfactor=0\n"
                                                << false << "Floating point division by zero.";
        QTest::newRow("factor and part 0") << "[Data]\npart=0\n[Model]\nfactor=0\n"
                                           << false << "Invalid floating point operation.";
        QTest::newRow("Ku beyond single range") << "[Data]\nKu=1e39\n"
                                                << false << "Floating point overflow.";
    }
    void faultsInEitherCommandAreShownAndTheWindowGoesOn() {
        QFETCH(QString, parameters);
        QFETCH(bool, scan);
        QFETCH(QString, error);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const auto file = WriteFile(folder, "params.txt", parameters.toUtf8().constData());
        TestWindow made = MakeWindow(file);
        TForm1& window = *made.window;
        window.show();
        // A valid degree, so an error from Button2 can come only from the parameters.
        window.Edit1->setText("1");
        QTest::mouseClick(scan ? window.Button1 : window.Button2, Qt::LeftButton);
        QCOMPARE(made.boxes->errors, QStringList{error});
        QVERIFY(LogLines(window).isEmpty());  // the fault comes before the echo
        QVERIFY(window.Button1->isEnabled());
        QVERIFY(window.Button2->isEnabled());

        // Mended parameters: both commands work again in the same window.
        WriteFile(folder, "params.txt", "");
        // The same window succeeds without being rebuilt because the command reads the file again.
        // The log then has four echo lines and one line of gains.
        QTest::mouseClick(window.Button2, Qt::LeftButton);
        QCOMPARE(LogLines(window).size(), 5);
        // Still the one error from before: the second command added none.
        QCOMPARE(made.boxes->errors.size(), 1);
    }

    void commandErrorTextIsShownWithItsStop() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // With a step of 0 the scan from 1 would not reach 2, so it is refused with a message that
        // names the key.
        const auto file = WriteFile(folder, "params.txt",
                                    "[alfa]\nalfa1=1\nalfa2=2\nalfastep=0\n[Model]\nfactor=20\n");
        TestWindow made = MakeWindow(file);
        TForm1& window = *made.window;
        window.Button1Click();
        QCOMPARE(made.boxes->errors.size(), 1);
        const QString& text = made.boxes->errors.front();
        QVERIFY(text.contains("alfastep"));
        QVERIFY(text.endsWith(QLatin1Char('.')));
        QVERIFY(window.Button1->isEnabled());
    }

    void errorAfterAnErrorIsShownAgain() {
        TestWindow made = MakeWindow(MissingParameterFile());
        TForm1& window = *made.window;
        window.Edit1->setText("0");
        window.Button2Click();
        window.Button2Click();
        // Two equal messages in a row must both be shown; a repeated text is not suppressed.
        QCOMPARE(made.boxes->errors, QStringList({"Floating point division by zero.",
                                                  "Floating point division by zero."}));
        window.Edit1->setText("1");
        window.Button2Click();
        QCOMPARE(made.boxes->errors.size(), 2);
        // A typed 0 fails only after the echo, so each failed command leaves 4 lines and the good
        // one adds 5: 4 + 4 + 5 = 13.
        QCOMPARE(LogLines(window).size(), 13);
    }
};

}  // namespace modal::test

QTEST_MAIN(modal::test::WindowErrorsTest)
#include "window_errors_test.moc"
