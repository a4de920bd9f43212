// SPDX-License-Identifier: GPL-3.0-or-later
// "Рассчитать параметры" through degreeEdit and typedDegreeButton, with no parameter file (all
// parameters at their defaults).
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "params/load_parameters.h"
#include "qt_test_registry.h"
#include "support/line_recorder.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

// The four lines the parameter echo writes for `file`.
QStringList EchoLines(const std::filesystem::path& file) {
    // The state is a throwaway: only the lines logged while loading are kept. The separator is
    // fixed at '.', which suits the callers here, since their file is either missing or holds a
    // whole number.
    ModelState state;
    LineRecorder log;
    LoadParameters(state, ParameterSource{file, '.'}, log);
    return ToQStringList(log.lines);
}

const QString kDegreeRequired = QString::fromUtf8("Надо указать степень устойчивости");

// The refusal's text: it names the separator in force (kept on its line) and offers the text
// with it when the other separator made it a number.
QString Refusal(char separator, const char* suggestion = "") {
    const QString text = kDegreeRequired +
                         QString::fromUtf8(". Дробная часть отделяется знаком\u00a0«") +
                         QChar::fromLatin1(separator) + QString::fromUtf8("»");
    // An empty suggestion ends the text with a full stop. Otherwise the corrected text is offered
    // as a question: Refusal('.', "2.5") ends in "; 2.5?".
    return *suggestion ? text + "; " + suggestion + "?" : text + ".";
}

QString GainsLine(const char* numbers) {
    return QString::fromUtf8("Для степени устойчивости ") + QString::fromUtf8(numbers);
}

}  // namespace

// Covers the path from the typed text to the log and the message boxes. One test presses the real
// button with the mouse; the others call computeTypedDegree() directly. Boxes are recorded in
// made.boxes, so refusals and errors can be counted.
class WindowTypedDegreeTest : public QObject {
    Q_OBJECT

  private slots:
    void typedTexts_data() {
        // A row has one of three outcomes: a gains line, a refusal in `message`, or a calculation
        // error in `error`. The other two columns stay empty.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("gainsLine");  // empty: none
        QTest::addColumn<QString>("message");    // the message box, or empty
        QTest::addColumn<QString>("error");      // the error box, or empty

        const QString none;
        // The expected gains fit Ke = alfa³, b2 = (3·alfa - 1) / Ke and b1 = (3·alfa² - 10) / Ke.
        // For 2.5 that is Ke = 15.625, b2 = 6.5 / 15.625 = 0.416 and b1 = 8.75 / 15.625 = 0.56.
        QTest::newRow("1") << "1" << '.'
                           << GainsLine("alfa=1.00000 Ke=1.00000 b2=2.00000 b1=-7.00000") << none
                           << none;
        QTest::newRow("1 with a comma separator")
            << "1" << ',' << GainsLine("alfa=1.00000 Ke=1.00000 b2=2.00000 b1=-7.00000") << none
            << none;
        QTest::newRow("-1") << "-1" << '.'
                            << GainsLine("alfa=-1.00000 Ke=-1.00000 b2=4.00000 b1=7.00000") << none
                            << none;
        // The wrong separator is refused outright, not read as 2 with the rest dropped.
        QTest::newRow("2,5 under a point") << "2,5" << '.' << none << Refusal('.', "2.5") << none;
        QTest::newRow("2.5 under a comma") << "2.5" << ',' << none << Refusal(',', "2,5") << none;
        QTest::newRow("2,5 under a comma")
            << "2,5" << ',' << GainsLine("alfa=2.50000 Ke=15.62500 b2=0.41600 b1=0.56000") << none
            << none;
        QTest::newRow("spaces around 2.5")
            << " 2.5 " << '.' << GainsLine("alfa=2.50000 Ke=15.62500 b2=0.41600 b1=0.56000") << none
            << none;
        QTest::newRow("1e1") << "1e1" << '.'
                             << GainsLine("alfa=10.00000 Ke=1000.00000 b2=0.02900 b1=0.29000")
                             << none << none;
        // In this row and the next two, swapping the separator would not make a number, so the
        // refusal offers no suggestion.
        QTest::newRow("empty") << "" << '.' << none << Refusal('.') << none;
        QTest::newRow("letters") << "abc" << '.' << none << Refusal('.') << none;
        QTest::newRow("two numbers") << "1 2" << '.' << none << Refusal('.') << none;
        // The suggestion comes without the spaces that surrounded the typed text.
        QTest::newRow("spaces around 1.6 under a comma")
            << " 1.6 " << ',' << none << Refusal(',', "1,6") << none;
        // Zero is a valid number, so it gets past the refusal and fails only in the calculation,
        // where Ke = 0 would be a divisor.
        QTest::newRow("0") << "0" << '.' << none << none
                           << QString("Floating point division by zero.");
        // The largest float is about 3.4e38, so this number does not fit one.
        QTest::newRow("1e39") << "1e39" << '.' << none << none
                              << QString("Floating point overflow.");
    }
    void typedTexts() {
        QFETCH(QString, typed);
        QFETCH(char, separator);
        QFETCH(QString, gainsLine);
        QFETCH(QString, message);
        QFETCH(QString, error);

        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        window.setDecimalSeparatorSource([separator] { return separator; });
        window.show();
        window.degreeEdit->setText(typed);
        QTest::mouseClick(window.typedDegreeButton, Qt::LeftButton);

        // A text that is no number is refused before anything is read or logged.
        QStringList expected;
        // Error rows expect the echo too: the parameters are read and logged before the
        // calculation fails.
        if (message.isEmpty()) expected = EchoLines(MissingParameterFile());
        if (!gainsLine.isEmpty()) expected << gainsLine;
        QCOMPARE(LogLines(window), expected);
        // Comparing whole lists also catches a second box, or a box of the wrong kind.
        QCOMPARE(made.boxes->messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(made.boxes->errors, error.isEmpty() ? QStringList() : QStringList{error});
        // Whatever the outcome, both buttons must be usable again afterwards.
        QVERIFY(window.scanButton->isEnabled());
        QVERIFY(window.typedDegreeButton->isEnabled());
    }

    // A refused or failed press leaves the stability degree and the gains as they were.
    void failedPressKeepsTheDegreeAndGains_data() {
        QTest::addColumn<QString>("typed");
        // The two rows stop at different stages: "x" is refused before the parameters are read,
        // while "1e39" fails after they were echoed.
        QTest::newRow("not a number") << "x";
        QTest::newRow("overflow") << "1e39";
    }
    void failedPressKeepsTheDegreeAndGains() {
        QFETCH(QString, typed);
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        window.degreeEdit->setText("2");
        window.computeTypedDegree();
        // Held by value, so the presses below cannot change what they are compared with.
        const ModelState before = window.modelState();
        // Proves that the first press took effect; without it, a window that ignores every press
        // would also pass.
        QCOMPARE(before.alfa, 2.0f);
        window.degreeEdit->setText(typed);
        window.computeTypedDegree();
        QCOMPARE(window.modelState().alfa, before.alfa);
        QCOMPARE(window.modelState().gains.Ke, before.gains.Ke);
        QCOMPARE(window.modelState().gains.b2, before.gains.b2);
        QCOMPARE(window.modelState().gains.b1, before.gains.b1);
    }

    void twoPressesAddTheSameFiveLinesTwice() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        window.degreeEdit->setText("1");
        window.computeTypedDegree();
        const QStringList once = LogLines(window);
        // Four echo lines and one gains line.
        QCOMPARE(once.size(), 5);
        window.computeTypedDegree();
        // The log is appended to, not cleared, and the second result does not depend on what the
        // first press left in the state.
        QCOMPARE(LogLines(window), once + once);
    }

    void decimalSeparatorIsReadAgainWhenTheLocaleChanges() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        char desktop = '.';
        // Captured by reference, so that assigning to `desktop` later changes what the source
        // returns.
        window.setDecimalSeparatorSource([&desktop] { return desktop; });
        window.degreeEdit->setText("2,5");
        window.computeTypedDegree();
        QCOMPARE(made.boxes->messages.size(), 1);

        desktop = ',';
        window.computeTypedDegree();  // not announced yet: the separator read before still holds
        QCOMPARE(made.boxes->messages.size(), 2);

        QEvent localeChange(QEvent::LocaleChange);
        // sendEvent delivers the event before it returns, so the new separator can be checked on
        // the next line.
        QCoreApplication::sendEvent(&window, &localeChange);
        QCOMPARE(window.decimalSeparator(), ',');
        window.computeTypedDegree();
        // Still two boxes: the same text is now accepted.
        QCOMPARE(made.boxes->messages.size(), 2);
        QCOMPARE(LogLines(window).back(),
                 GainsLine("alfa=2.50000 Ke=15.62500 b2=0.41600 b1=0.56000"));
    }

    void parameterFileIsReadAtEveryPress() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const auto file = WriteFile(folder, "params.txt", "[Data]\nKu=1\n");
        TestWindow made = MakeWindow(file);
        MainWindow& window = *made.window;
        window.degreeEdit->setText("1");
        window.computeTypedDegree();
        const QString withKu1 = LogLines(window).back();
        // Overwrites the file under the same path, the one the window was made with.
        WriteFile(folder, "params.txt", "[Data]\nKu=2\n");
        window.computeTypedDegree();
        QVERIFY(LogLines(window).back() != withKu1);
        QCOMPARE(LogLines(window).mid(5, 4), EchoLines(file));
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_typed_degree_test, modal::test::WindowTypedDegreeTest)
#include "window_typed_degree_test.moc"
