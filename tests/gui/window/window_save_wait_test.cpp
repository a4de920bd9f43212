// SPDX-License-Identifier: GPL-3.0-or-later
// "Сохранить график…" into a FIFO that nobody reads: the write waits off the window's thread,
// a dialog offers to give it up, and its "Отмена" or Esc ends the wait with an error box
// while the window goes on.
#include <sys/stat.h>
#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/texts/window_texts.h"
#include "gui/window/tools/chart_files.h"
#include "gui/window/tools/chart_tools.h"
#include "patient_waits.h"
#include "qt_test_registry.h"
#include "window_test_support.h"

namespace modal::test {
// Not in the unnamed namespace: the test class's lambdas capture it.
enum class GiveUp { CancelButton, Escape };

namespace {

// The dialog over the waiting write, when it is shown.
QProgressDialog* ShownWriteDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QProgressDialog*>(widget);
        if (dialog && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

// Opens the FIFO for reading and drains it, so that a write nobody gave up still ends.
void ReadFifo(const QString& path) {
    QFile reader(path);
    if (reader.open(QIODevice::ReadOnly)) reader.readAll();
}

}  // namespace

class WindowSaveWaitTest : public QObject {
    Q_OBJECT

  private slots:
    void givingUpEndsTheWaitForAReader_data() {
        QTest::addColumn<GiveUp>("way");
        QTest::newRow("Отмена") << GiveUp::CancelButton;
        QTest::newRow("Esc") << GiveUp::Escape;
    }
    void givingUpEndsTheWaitForAReader() {
        QFETCH(GiveUp, way);
        QTemporaryDir folder;
        const QString fifo = folder.filePath("chart.svg");
        QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
        TestWindow made = MakeWindow(TestDataFile("small_scan.txt"));
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        QVERIFY(RunScan(window));

        ChartFileSeams seams = DesktopChartFileSeams();
        seams.chooseSavePath = [fifo](QWidget*, QString* filter) {
            *filter = QString::fromUtf8(kSvgFilter);
            return fifo;
        };
        window.chartTools().setFileSeams(seams);

        // The save returns only after the write ended; the dialog is answered meanwhile,
        // from the nested event loop that waits for the write. Answered again while it stays
        // up: on a loaded machine a dialog may count as visible before its button is laid
        // out, and a click then misses it.
        bool dialogSeen = false;
        bool saveReturned = false;
        QString dialogText;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            QProgressDialog* dialog = ShownWriteDialog();
            if (!dialog) return;
            dialogSeen = true;
            dialogText = dialog->labelText();
            if (way == GiveUp::CancelButton) {
                auto* cancel = dialog->findChild<QPushButton*>();
                if (cancel) QTest::mouseClick(cancel, Qt::LeftButton);
            } else {
                QTest::keyClick(dialog, Qt::Key_Escape);
            }
        });
        poll.start();
        // Should giving up never work, a reader ends the write and the checks below fail.
        QTimer::singleShot(60000, &window, [&] {
            if (!saveReturned) ReadFifo(fifo);
        });
        window.chartTools().saveChartAction->trigger();
        saveReturned = true;
        poll.stop();

        QVERIFY(dialogSeen);
        QCOMPARE(dialogText, QString::fromUtf8(kWritingFileText));
        QCOMPARE(made.boxes->errors.size(), 1);
        QCOMPARE(made.boxes->errors[0], "Не удалось записать файл " + fifo + ": работа прервана.");
        QVERIFY(window.scanButton->isEnabled());
        struct stat status {};
        QVERIFY(::stat(fifo.toLocal8Bit().constData(), &status) == 0 && S_ISFIFO(status.st_mode));
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_save_wait_test, modal::test::WindowSaveWaitTest)
#include "window_save_wait_test.moc"
