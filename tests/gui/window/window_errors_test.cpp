// SPDX-License-Identifier: GPL-3.0-or-later
// An exception that leaves a handler ends in the error box, and the window goes on.
#include <malloc.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "gui/window/presenter.h"
#include "patient_waits.h"
#include "support/address_space_limit.h"

#include "window_test_support.h"

namespace modal::test {

class WindowErrorsTest : public QObject {
    Q_OBJECT

  private slots:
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
        MainWindow& window = *made.window;
        window.show();
        window.degreeEdit->setText("1");
        QTest::mouseClick(scan ? window.scanButton : window.typedDegreeButton, Qt::LeftButton);
        QVERIFY(WaitForScanEnd(window));
        QCOMPARE(made.boxes->errors, QStringList{error});
        // The fault comes before the echo; a failed scan's log keeps its error.
        QCOMPARE(LogLines(window), scan ? QStringList{error} : QStringList{});
        QVERIFY(window.scanButton->isEnabled());
        QVERIFY(window.typedDegreeButton->isEnabled());

        // Mended parameters: both commands work again in the same window.
        WriteFile(folder, "params.txt", "");
        QTest::mouseClick(window.typedDegreeButton, Qt::LeftButton);
        QCOMPARE(LogLines(window).size(), scan ? 6 : 5);
        QCOMPARE(made.boxes->errors.size(), 1);
    }

    void commandErrorTextIsShownWithItsStop() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const auto file = WriteFile(folder, "params.txt",
                                    "[alfa]\nalfa1=1\nalfa2=2\nalfastep=0\n[Model]\nfactor=20\n");
        TestWindow made = MakeWindow(file);
        MainWindow& window = *made.window;
        QVERIFY(RunScan(window));
        QCOMPARE(made.boxes->errors.size(), 1);
        const QString& text = made.boxes->errors.front();
        QVERIFY(text.contains("alfastep"));
        QVERIFY(text.endsWith(QLatin1Char('.')));
        QCOMPARE(LogLines(window).last(), text);  // the log keeps why the scan ended
        QVERIFY(window.scanButton->isEnabled());
    }

    // Memory that runs out is named in the box; the log so far stays and the window goes on.
    void allocationFailureIsShownAndTheWindowGoesOn() {
        if (!testing::kAddressSpaceLimitUsable) QSKIP(testing::kAddressSpaceLimitUnusable);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The longest delay line a scan accepts: 40 MB, more than the limit below leaves.
        const auto file = WriteFile(folder, "params.txt", "[Model]\nfactor=10000000\n");
        TestWindow made = MakeWindow(file);
        MainWindow& window = *made.window;
        window.show();
        // Painted before the limit: Qt's painting starts threads of its own, and waits
        // for ever when it cannot.
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        QCoreApplication::processEvents();
        {
            const testing::AddressSpaceLimit limit(16 << 20);
            QVERIFY(limit.active());
            QVERIFY(RunScan(window));
        }
        QCOMPARE(made.boxes->errors, QStringList{"Недостаточно памяти для расчета."});
        // The echo, written before the allocation, and the error.
        QCOMPARE(LogLines(window).size(), 5);
        QCOMPARE(LogLines(window).last(), QString("Недостаточно памяти для расчета."));
        QVERIFY(window.scanButton->isEnabled());

        window.degreeEdit->setText("1");
        QTest::mouseClick(window.typedDegreeButton, Qt::LeftButton);
        QCOMPARE(LogLines(window).size(), 10);
    }

    // The boxes of the running program: read by a timer inside the modal loop, then
    // closed with their one button.
    void realBoxesCarryTheTitleTheirIconAndOneButton_data() {
        QTest::addColumn<bool>("error");
        QTest::addColumn<int>("icon");
        QTest::newRow("error box") << true << int(QMessageBox::Critical);
        QTest::newRow("message box") << false << int(QMessageBox::Warning);
    }
    void realBoxesCarryTheTitleTheirIconAndOneButton() {
        QFETCH(bool, error);
        QFETCH(int, icon);
        QWidget parent;
        parent.show();
        struct Seen {
            QString title;
            QString text;
            int icon = -1;
            qsizetype buttons = 0;
        } seen;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            poll.stop();
            seen = {box->windowTitle(), box->text(), int(box->icon()), box->buttons().size()};
            box->button(QMessageBox::Ok)->click();
        });
        poll.start();
        MessageBoxPresenter presenter;
        const QString text = QString::fromUtf8("Надо указать степень устойчивости");
        if (error) {
            presenter.showError(&parent, text);
        } else {
            presenter.showMessage(&parent, text);
        }
        QCOMPARE(seen.title, QString::fromUtf8("Модальный метод синтеза"));
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.icon, icon);
        QCOMPARE(seen.buttons, 1);
    }

    void errorAfterAnErrorIsShownAgain() {
        TestWindow made = MakeWindow(MissingParameterFile());
        MainWindow& window = *made.window;
        window.degreeEdit->setText("0");
        window.computeTypedDegree();
        window.computeTypedDegree();
        QCOMPARE(made.boxes->errors, QStringList({"Floating point division by zero.",
                                                  "Floating point division by zero."}));
        window.degreeEdit->setText("1");
        window.computeTypedDegree();
        QCOMPARE(made.boxes->errors.size(), 2);
        QCOMPARE(LogLines(window).size(), 13);
    }
};

}  // namespace modal::test

// QTEST_MAIN, with one malloc arena for every thread. The scan allocates on its worker
// thread, and a thread's own arena keeps 64 MB of address space reserved, inside which an
// allocation succeeds whatever the address-space limit; the one shared heap grows only
// within the limit. The setting takes effect only before a second thread allocates.
int main(int argc, char** argv) {
    mallopt(M_ARENA_MAX, 1);
    QApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    modal::test::WindowErrorsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "window_errors_test.moc"
