// SPDX-License-Identifier: GPL-3.0-or-later
// "Параметры расчета…": where the window offers it, what the dialog shows of the file, its
// checks as the user types, and how it saves (only the values changed, asking before it
// replaces another program's change, an error box when the file cannot be written).
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "gui/params_dialog/parameters_dialog.h"
#include "gui/placement/screen_placement.h"
#include "gui/window/parameters_item.h"
#include "patient_waits.h"
#include "qt_test_registry.h"
#include "support/address_space_limit.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

// Opens the parameters dialog on small files written to a temporary folder, types into its fields,
// and checks the messages, the buttons and the exact bytes saved. The helpers read a file back,
// replace the dialog's question and error boxes with a record, open the dialog by its key and look
// for cut or overlapping widgets. A typical test writes the file, builds a window on it, opens the
// dialog, edits, clicks and compares the file. The replaced boxes must be set before the dialog
// opens, which openDialog sees to.
QByteArray contents(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    // A file that cannot be opened reads as empty, so a comparison with the expected bytes fails
    // where a file is missing.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// What the dialog asked and told.
struct DialogRecord {
    QStringList questions;
    QStringList errors;
    // The answer to the question whether to replace the file. It starts as a refusal, so a test
    // has to agree explicitly before anything is overwritten.
    bool replace = false;
};

// Fills the two seams by position: the question that returns the answer, then the error. Both
// lambdas share the record, so a test can change the answer while the dialog is open.
ParametersDialog::Seams recordingSeams(const std::shared_ptr<DialogRecord>& record) {
    return {[record](QWidget*, const QString& question) {
                record->questions << question;
                return record->replace;
            },
            [record](QWidget*, const QString& text) { record->errors << text; }};
}

// Opens the dialog of `window` through its shortcut.
ParametersDialog* openDialog(MainWindow& window, const std::shared_ptr<DialogRecord>& record) {
    window.parametersItem().setDialogSeams(recordingSeams(record));
    window.show();
    // A window that never appears gives null, the same as a key that opened nothing; callers check
    // the pointer before they use it.
    if (!QTest::qWaitForWindowExposed(&window, kPatienceMs)) return nullptr;
    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
    return window.parametersItem().dialog();
}

// One file with the cases that reading and saving must respect: CRLF endings, a comment, a quoted
// value with blanks around "=", a repeated key and an unknown section. The second key of [Data]
// looks like x1 but begins with a Cyrillic letter. Tests compare whole files with this text, so a
// change here changes what they expect.
const char kFile[] =
    "; my plant\r\n[Data]\r\nx1=1\r\nх1=9\r\npart = \"0.5\"\r\nu0=2\r\n[Model]\r\nfactor=20\r\n"
    "factor=40\r\n[Notes]\r\nby=me\r\n";

// Where `widget` lies in `dialog`'s coordinates.
QRect placeIn(const QWidget* widget, const QWidget* dialog) {
    // Widgets may sit in different parents, such as the content of a scroll area, so their own
    // geometries cannot be compared. Mapping each to the dialog gives them one origin.
    return QRect(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
}

// Whether every field and text of the dialog shows whole: a label as high as its wrapped
// text needs, a field's default with its mark not elided, and none covering another.
QString cutOrOverlapping(const ParametersDialog& dialog) {
    QList<QWidget*> shown;
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        // Asks whether the widget would show with the dialog. Message labels hidden at the moment
        // are left out, as they take no room.
        if (!widget->isVisibleTo(&dialog)) continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // An empty label has nothing to cut and is left out of the overlap check as well.
            if (label->text().isEmpty()) continue;
            // The height of a wrapped text depends on the width that it got, so it is asked for
            // that width; a label on one line needs just its size hint.
            const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                                 : label->sizeHint().height();
            if (label->height() < needed) {
                return QString("%1 is %2 high, needs %3")
                    .arg(label->text())
                    .arg(label->height())
                    .arg(needed);
            }
            shown << label;
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // The default shows only while the field is empty, so only then must it fit. The field
            // has to be at least 4 pixels wider than the text: a default 100 pixels wide needs a
            // field of 104.
            if (edit->text().isEmpty() &&
                edit->width() <
                    edit->fontMetrics().horizontalAdvance(edit->placeholderText()) + 4) {
                return QString("%1 elides %2").arg(edit->objectName(), edit->placeholderText());
            }
            shown << edit;
        }
    }
    // Starts the second index after the first, so each pair is compared once and no widget with
    // itself. Widgets that only touch at their edges do not intersect.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            if (placeIn(shown[i], &dialog).intersects(placeIn(shown[j], &dialog))) {
                // Labels and line edits both have a "text" property, so the message can name
                // either without a cast.
                return QString("%1 covers %2")
                    .arg(shown[i]->objectName() + " " + shown[i]->property("text").toString(),
                         shown[j]->objectName() + " " + shown[j]->property("text").toString());
            }
        }
    }
    // An empty string means that nothing is wrong. Comparing with it makes a failing test print
    // the first problem found instead of a bare false.
    return {};
}

}  // namespace

// Tests that write files declare the temporary folder before the window, so it is destroyed after
// the window and the files outlast everything that may read them.
class WindowParametersTest : public QObject {
    Q_OBJECT

  private slots:
    void offeredAfterTheCopiesAndByCtrlE() {
        QTemporaryDir folder;
        TestWindow made = MakeWindow(WriteFile(folder, "p.txt", kFile));
        MainWindow& window = *made.window;
        const QList<QAction*> items = window.chartMenu->actions();
        // Guards the three index reads below, and asks for at least one more item after the
        // parameters.
        QVERIFY(items.size() > 3);
        QCOMPARE(items[0], window.copyChartAction);
        QCOMPARE(items[1], window.copyWindowAction);
        QCOMPARE(items[2], window.parametersItem().action());
        QCOMPARE(items[2]->text().remove(QLatin1Char('&')), QString("Параметры расчета…"));
        QCOMPARE(items[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
        QVERIFY(window.scanButton->toolTip().startsWith("Клавиша F5. Файл параметров: "));
        QVERIFY(window.scanButton->toolTip().contains("«Параметры расчета…» (Ctrl+E)"));

        // Shared with the seams, which may outlive this scope's own pointer to it.
        auto record = std::make_shared<DialogRecord>();
        ParametersDialog* dialog = openDialog(window, record);
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog, kPatienceMs));
        QCOMPARE(dialog->windowTitle(), QString("Параметры расчета"));
        // Esc cancels: nothing written.
        QTest::keyClick(dialog, Qt::Key_Escape);
        MODAL_TRY_VERIFY(!window.parametersItem().dialog());
        // Compared byte for byte, so even rewritten line endings would count as a write.
        QCOMPARE(contents(folder.filePath("p.txt").toStdString()), QByteArray(kFile));
    }

    void showsTheFileAsTheCommandsReadIt() {
        QTemporaryDir folder;
        const auto file = WriteFile(folder, "p.txt", kFile);
        TestWindow made = MakeWindow(file);
        auto record = std::make_shared<DialogRecord>();
        ParametersDialog* dialog = openDialog(*made.window, record);
        QVERIFY(dialog);
        QCOMPARE(dialog->field("x1")->text(), QString("1"));
        QCOMPARE(dialog->field("part")->text(), QString("0.5"));   // inside its quotes
        QCOMPARE(dialog->field("factor")->text(), QString("20"));  // the first is read
        // A key missing from the file leaves the field empty and shows the default as a
        // placeholder. The dialog can thus tell "not set" from a value that happens to equal the
        // default.
        QCOMPARE(dialog->field("Ku")->text(), QString());
        QCOMPARE(dialog->field("Ku")->placeholderText(), QString("0.1 — по умолчанию"));
        QCOMPARE(dialog->field("tfinite")->placeholderText(), QString("10 — по умолчанию"));
        QVERIFY(dialog->fileLabel()->text().endsWith(QString::fromStdString(file.string())));
        // Every line in one form, the line's number first.
        QCOMPARE(dialog->unreadLabel()->text(),
                 QString("Программа не читает из этого файла:\n"
                         "строка 4: неизвестный ключ х1 в разделе [Data] (в имени есть "
                         "нелатинские буквы)\n"
                         "строка 9: повтор ключа factor, читается строка 8\n"
                         "строка 10: неизвестный раздел [Notes]\n"
                         "строка 11: неизвестный ключ by в разделе [Notes]"));
        // Without an [alfa] section the defaults make an empty range: told beside alfa1.
        QCOMPARE(dialog->message("alfa1")->text(),
                 QString("Диапазон alfa1..alfa2 пуст: задайте alfa1 меньше alfa2"));
        // Nothing was edited yet, but the file as it stands would be refused, so it cannot be
        // saved either.
        QVERIFY(!dialog->saveButton()->isEnabled());
        // Setting alfa2 alone is enough, because 3 lies above the default of alfa1; the message
        // beside alfa1 depends on both fields.
        dialog->field("alfa2")->setText("3");
        QVERIFY(dialog->saveButton()->isEnabled());
    }

    void tellsAFileWithoutAKnownKey() {
        QTemporaryDir folder;
        // A misspelt section: every key in it is unknown, so nothing is read.
        const auto file = WriteFile(folder, "p.txt", "[Dta]\nx1=2\n");
        TestWindow made = MakeWindow(file);
        auto record = std::make_shared<DialogRecord>();
        ParametersDialog* dialog = openDialog(*made.window, record);
        QVERIFY(dialog);
        // The message names the file by its absolute path, so the expected text is built the same
        // way.
        const QString path = QString::fromStdString(std::filesystem::absolute(file).string());
        QCOMPARE(dialog->unreadLabel()->text(),
                 "Программа не читает из этого файла:\nстрока 1: неизвестный раздел [Dta]\n"
                 "строка 2: неизвестный ключ x1 в разделе [Dta]\n"
                 "modal-synthesis: в файле параметров " +
                     path + " не найдено ни одного известного ключа: все значения по умолчанию");
        QTest::keyClick(dialog, Qt::Key_Escape);
        MODAL_TRY_VERIFY(!made.window->parametersItem().dialog());
    }

    void checksAsTheUserTypes_data() {
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The hint repeats the number with the separator in force: "0.25" under a comma gives
        // "0,25?", and the next row does the reverse.
        QTest::newRow("point under comma") << ',' << "part"
                                           << "0.25"
                                           << "не число при разделителе «,»; 0,25?";
        QTest::newRow("comma under point") << '.' << "part"
                                           << "0,25"
                                           << "не число при разделителе «.»; 0.25?";
        // factor takes whole numbers only. "20.0" has a whole value but not the right form, and
        // the hint offers it as 20.
        QTest::newRow("integer rule") << '.' << "factor"
                                      << "20.0"
                                      << "не целое число; 20?";
        // From here the typed text is a proper number, and it is the computation's own rule that
        // refuses it. The message is still expected beside the field that was typed into.
        QTest::newRow("refused tfinite")
            << '.' << "tfinite"
            << "0"
            << "Время расчета tfinite=0.00 сек не положительно: задайте tfinite больше нуля";
        // dt = 0.1/20 no longer advances t long before three million seconds.
        QTest::newRow("clock that would stall")
            << '.' << "tfinite"
            << "3000000"
            << "Шаг интегрирования dt=part/factor не продвигает время до tfinite: задайте part, "
               "factor и tfinite так, чтобы шаг был больше нуля и не терялся на фоне tfinite";
        QTest::newRow("refused step")
            << ',' << "alfastep"
            << "-1"
            << "Степень устойчивости не растет: шаг alfastep не положителен или слишком мал для "
               "диапазона alfa1..alfa2, задайте больший alfastep";
        // The refusal prints the value with a point and three decimals even though the field is
        // read with a comma.
        QTest::newRow("refused tolerance")
            << ',' << "dpart"
            << "100"
            << "Допуск dpart=100.000% не меньше 100%: задайте dpart от 0 до значения меньше 100";
        QTest::newRow("tolerance under comma") << ',' << "dKu"
                                               << "10.5"
                                               << "не число при разделителе «,»; 10,5?";
    }

    void checksAsTheUserTypes() {
        QFETCH(char, separator);
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QTemporaryDir folder;
        // The file holds a proper range 1..2, so the typed field is the only thing wrong. With the
        // defaults the empty range would keep the save button disabled and the last check would
        // fail.
        const auto file =
            WriteFile(folder, "p.txt", "[alfa]\nalfa1=1\nalfa2=2\n[Model]\nfactor=20\n");
        TestWindow made = MakeWindow(file);
        // Replaces the system's separator before the dialog opens, so the rows do not depend on
        // the machine's locale.
        made.window->setDecimalSeparatorSource([separator] { return separator; });
        auto record = std::make_shared<DialogRecord>();
        ParametersDialog* dialog = openDialog(*made.window, record);
        QVERIFY(dialog);
        QLineEdit* field = dialog->field(key.toStdString());
        // Some fields already hold a value, factor for one; selecting it makes the typed text
        // replace it, not extend it.
        field->selectAll();
        QTest::keyClicks(field, typed);
        QCOMPARE(dialog->message(key.toStdString())->text(), message);
        QVERIFY(dialog->message(key.toStdString())->isVisibleTo(dialog));
        QVERIFY(!dialog->saveButton()->isEnabled());
        QVERIFY(!dialog->saveAndScanButton()->isEnabled());
        // An empty field stands for the default, which is accepted for each key in the rows, so
        // the message must go and saving must be possible again.
        field->clear();  // the default again
        QVERIFY(!dialog->message(key.toStdString())->isVisibleTo(dialog));
        QVERIFY(dialog->saveButton()->isEnabled());
    }

    // Every message at once, the long refusals wrapped over lines, on the offscreen screen
    // (800 x 600): the dialog grows to show them whole, keeps within the screen, and scrolls
    // the fields rather than squeezing them over one another.
    void showsEveryFieldAndMessageWhole_data() {
        QTest::addColumn<char>("separator");
        QTest::newRow("point") << '.';
        QTest::newRow("comma") << ',';
    }
    void showsEveryFieldAndMessageWhole() {
        QFETCH(char, separator);
        // As the program keeps its windows on the screen.
        ScreenPlacement placement;
        qApp->installEventFilter(&placement);
        const auto removeFilter = qScopeGuard([&] { qApp->removeEventFilter(&placement); });
        QTemporaryDir folder;
        // The look-alike key and the unknown section make the dialog list unread lines, so that
        // text takes its room in the layout too.
        const auto file = WriteFile(folder, "p.txt",
                                    "[Data]\nx1=1\nх1=2\n[alfa]\nalfa1=1\nalfa2=3\n[Model]\n"
                                    "factor=20\n[Notes]\nby=me\n");
        TestWindow made = MakeWindow(file);
        made.window->setDecimalSeparatorSource([separator] { return separator; });
        auto record = std::make_shared<DialogRecord>();
        ParametersDialog* dialog = openDialog(*made.window, record);
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog, kPatienceMs));
        // The area left free for windows, which the dialog has to fit together with its frame.
        const QRect screen = dialog->screen()->availableGeometry();
        MODAL_TRY_VERIFY2(screen.contains(dialog->frameGeometry()),
                          qPrintable(QString("%1,%2 %3x%4")
                                         .arg(dialog->x())
                                         .arg(dialog->y())
                                         .arg(dialog->width())
                                         .arg(dialog->height())));
        MODAL_TRY_COMPARE(cutOrOverlapping(*dialog), QString());

        // The size without any message, the measure for both the growth and the return below.
        const QSize opened = dialog->size();
        // None of these values holds a point or a comma, so they are wrong under both separators:
        // "0;5" is no number either way. alfa1=5 is a number, but it lies above the file's alfa2=3
        // and empties the range.
        const std::pair<const char*, const char*> wrong[] = {
            {"x1", "-1"},    {"f0", "a"},       {"Ku", "b"},      {"Kf", "c"},
            {"part", "0;5"}, {"u0", "d"},       {"a2", "e"},      {"a1", "f"},
            {"alfa1", "5"},  {"alfastep", "0"}, {"factor", "-1"}, {"tfinite", "0"}};
        for (const auto& [key, text] : wrong) {
            QLineEdit* field = dialog->field(key);
            field->selectAll();
            QTest::keyClicks(field, text);
            QVERIFY2(dialog->message(key)->isVisibleTo(dialog), key);
        }
        MODAL_TRY_COMPARE(cutOrOverlapping(*dialog), QString());
        QVERIFY(dialog->height() >= opened.height());
        // Only the height may change; the longer messages have to wrap within the width that the
        // dialog had.
        QCOMPARE(dialog->width(), opened.width());
        QVERIFY(screen.contains(dialog->frameGeometry()));
        // The fields may scroll up and down, but a horizontal bar would mean that some row is
        // wider than the dialog.
        for (const QScrollArea* area : dialog->findChildren<QScrollArea*>()) {
            QVERIFY(!area->horizontalScrollBar()->isVisible());
        }
        MODAL_TRY_COMPARE(cutOrOverlapping(*dialog), QString());

        // The messages gone, the dialog is as small as it opened.
        for (const auto& [key, text] : wrong) dialog->field(key)->clear();
        MODAL_TRY_COMPARE(dialog->size(), opened);
        MODAL_TRY_COMPARE(cutOrOverlapping(*dialog), QString());

        // A height the user gave it stays when a message comes and goes.
        const QSize userSize(opened.width(), opened.height() + 40);
        dialog->resize(userSize);
        MODAL_TRY_COMPARE(dialog->size(), userSize);
        // The field was cleared above, so nothing has to be selected before typing.
        QTest::keyClicks(dialog->field("x1"), "-1");
        QVERIFY(dialog->message("x1")->isVisibleTo(dialog));
        dialog->field("x1")->clear();
        QVERIFY(!dialog->message("x1")->isVisibleTo(dialog));
        QCOMPARE(dialog->size(), userSize);
    }

    // A field is checked as the file will be read once it is saved: the reading drops blanks
    // and quotes around an unquoted value, and keeps what stands inside the file's quotes.
    void checksTheTextAsTheFileWillBeRead_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The line expected in the file after saving; empty in the row whose text is refused and
        // never saved.
        QTest::addColumn<QByteArray>("saved");
        // The blanks are ignored for the check but written as typed: " 40  " passes as 40 and the
        // file gets "factor= 40  ".
        QTest::newRow("integer with blanks")
            << "factor"
            << " 40  " << QString() << QByteArray("factor= 40  \n");
        QTest::newRow("quoted integer") << "factor"
                                        << "\"40\"" << QString() << QByteArray("factor=\"40\"\n");
        // The file already has quotes around part, so the typed ones become part of the value, and
        // that is no number. The message has no hint at its end here.
        QTest::newRow("inside the file's quotes")
            << "part"
            << "\"0.25\"" << QString("не число при разделителе «.»") << QByteArray();
        // Here the blanks end up between the file's own quotes and are kept there, and the value
        // is still accepted as a number.
        QTest::newRow("blanks inside the file's quotes")
            << "part"
            << " 0.25 " << QString() << QByteArray("part=\" 0.25 \"\n");
    }
    void checksTheTextAsTheFileWillBeRead() {
        QFETCH(QString, key);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QByteArray, saved);
        QTemporaryDir folder;
        // part stands in quotes and factor does not, which gives the rows both ways of reading;
        // the proper alfa range leaves no other message to block saving.
        const auto file = WriteFile(folder, "p.txt",
                                    "[Data]\npart=\"0.5\"\n[alfa]\nalfa1=1\nalfa2=2\n[Model]\n"
                                    "factor=20\n");
        TestWindow made = MakeWindow(file);
        made.window->setDecimalSeparatorSource([] { return '.'; });
        auto record = std::make_shared<DialogRecord>();
        ParametersDialog* dialog = openDialog(*made.window, record);
        QVERIFY(dialog);
        dialog->field(key.toStdString())->setText(typed);
        QCOMPARE(dialog->message(key.toStdString())->text(), message);
        // The button must follow the message exactly: enabled without one, disabled with one.
        QCOMPARE(dialog->saveButton()->isEnabled(), message.isEmpty());
        if (saved.isEmpty()) return;
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // On failure the whole file is printed, as the missing line alone would not tell what was
        // written instead.
        QVERIFY2(contents(file).contains(saved), contents(file).constData());
    }

    // The expected bytes show how a save treats the file. A changed value is replaced where it
    // stands, with its quotes and the blanks around "=" kept. Keys that had no place go into a new
    // [alfa] section at the end, with the file's CRLF endings. The comment, the look-alike key,
    // the repeated factor and the unknown section stay as they were.
    void savesOnlyTheChangedValuesThenScans() {
        QTemporaryDir folder;
        const auto file = WriteFile(folder, "p.txt", kFile);
        TestWindow made = MakeWindow(file);
        auto record = std::make_shared<DialogRecord>();
        ParametersDialog* dialog = openDialog(*made.window, record);
        QVERIFY(dialog);
        dialog->field("part")->setText("0.25");
        // Needed for saving at all: the file has no [alfa] section, and the default range is
        // empty.
        dialog->field("alfa2")->setText("3");
        dialog->field("alfastep")->setText("0.5");
        QTest::mouseClick(dialog->saveAndScanButton(), Qt::LeftButton);
        // The dialog closes only after a successful save, so its absence comes first and the file
        // is compared next.
        MODAL_TRY_VERIFY(!made.window->parametersItem().dialog());
        QCOMPARE(contents(file),
                 QByteArray("; my plant\r\n[Data]\r\nx1=1\r\nх1=9\r\npart = \"0.25\"\r\nu0=2\r\n"
                            "[Model]\r\nfactor=20\r\nfactor=40\r\n[Notes]\r\nby=me\r\n"
                            "[alfa]\r\nalfa2=3\r\nalfastep=0.5\r\n"));
        // Nobody else touched the file, so there was nothing to ask.
        QVERIFY(record->questions.isEmpty());
        QVERIFY(record->errors.isEmpty());
        // The scan started and read the new values.
        QVERIFY(WaitForScanEnd(*made.window));
        QVERIFY(made.boxes->errors.isEmpty());
        // The old value was 0.5, so "0.250" in the log can only come from the file as just saved.
        QVERIFY(LogLines(*made.window).join('\n').contains("part=0.250"));
    }

    // A scan under way cannot be followed by another: the dialog saves for the next one
    // only, until the scan has ended.
    void saveAndScanWaitsForTheRunningScan() {
        QTemporaryDir folder;
        // From 0.4 to 3 in steps of 0.00001 makes about 260,000 steps. The scan is meant to be
        // still running while the buttons are checked, and the test ends it by the stop action.
        const auto file = WriteFile(folder, "p.txt",
                                    "[Data]\nx1=1\nKu=2\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
                                    "[alfa]\nalfa1=0.4\nalfa2=3\nalfastep=0.00001\n"
                                    "[Model]\nfactor=20\ntfinite=30\n");
        TestWindow made = MakeWindow(file);
        made.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(made.window.get(), kPatienceMs));
        made.window->startScan();
        // The stop action shows only during a scan, so this confirms that one is under way before
        // the dialog opens.
        QVERIFY(made.window->stopScanAction->isVisible());
        auto record = std::make_shared<DialogRecord>();
        ParametersDialog* dialog = openDialog(*made.window, record);
        QVERIFY(dialog);
        // Plain saving does not start a scan and stays possible.
        QVERIFY(dialog->saveButton()->isEnabled());
        QVERIFY(!dialog->saveAndScanButton()->isEnabled());
        // A wrong field keeps it disabled after the scan too; a right one enables it.
        dialog->field("x1")->setText("0");
        made.window->stopScanAction->trigger();
        QVERIFY(WaitForScanEnd(*made.window));
        // Two conditions hold the button back, a running scan and a wrong field. The end of the
        // scan lifts only the first, and x1=0 still stands.
        QVERIFY(!dialog->saveAndScanButton()->isEnabled());
        dialog->field("x1")->setText("2");
        QVERIFY(dialog->saveAndScanButton()->isEnabled());
        // Drops the edits and closes the dialog, so that the next call opens a new one instead of
        // meeting this one.
        dialog->reject();

        // Opened while no scan runs, it is disabled by a scan that starts meanwhile.
        dialog = openDialog(*made.window, record);
        QVERIFY(dialog);
        QVERIFY(dialog->saveAndScanButton()->isEnabled());
        made.window->startScan();
        QVERIFY(!dialog->saveAndScanButton()->isEnabled());
        // Ends the long scan, which also shows that its end enables the button again without any
        // edit.
        made.window->stopScanAction->trigger();
        QVERIFY(WaitForScanEnd(*made.window));
        QVERIFY(dialog->saveAndScanButton()->isEnabled());
    }

    // A file the dialog cannot read is told in the window's error box, and the window goes
    // on: here one grown (sparse) past what memory holds, read in one allocation, as a file
    // without read permission is (which root, running the tests, would read anyway).
    void unreadableFileIsToldNotFatal() {
        // The test works by limiting the process's address space; where that cannot be done it is
        // skipped, with the reason given.
        if (!testing::kAddressSpaceLimitUsable) QSKIP(testing::kAddressSpaceLimitUnusable);
        QTemporaryDir folder;
        const auto file = WriteFile(folder, "p.txt", "[Data]\nx1=1\n");
        TestWindow made = MakeWindow(file);
        made.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(made.window.get(), kPatienceMs));
        // Lets the work of showing the window finish before memory becomes scarce, so that the
        // file's reading is what meets the limit.
        QCoreApplication::processEvents();
        // Within the file's bound, but more than the memory left.
        std::filesystem::resize_file(file, std::uintmax_t(48) << 20);
        {
            // 16 MiB are left while the file has 48 MiB, so one allocation for all of it must
            // fail. The inner block ends the limit before the results are compared, since the
            // checks need memory themselves.
            const testing::AddressSpaceLimit limit(16 << 20);
            QVERIFY(limit.active());
            made.window->parametersItem().action()->trigger();
        }
        QCOMPARE(made.boxes->errors, QStringList{"Недостаточно памяти для расчета."});
        QVERIFY(!made.window->parametersItem().dialog());
        // Beyond the bound: refused by its size, before anything is read.
        made.boxes->errors.clear();
        // 1 << 40 bytes is one tebibyte, far over the 64 MB named in the message; as a sparse file
        // it takes almost no room on the disk.
        std::filesystem::resize_file(file, std::uintmax_t(1) << 40);
        made.window->parametersItem().action()->trigger();
        QCOMPARE(made.boxes->errors,
                 QStringList{QString::fromStdString(
                     "файл параметров слишком велик: " + file.string() + " (больше 64 МБ)")});
        QVERIFY(!made.window->parametersItem().dialog());
        // The original text "[Data]\nx1=1\n" is 7 + 5 = 12 bytes long. Growing the file only added
        // zeros after it, so cutting it to 12 restores it, and the item must work again after two
        // failures.
        std::filesystem::resize_file(file, 12);
        made.window->parametersItem().action()->trigger();
        QVERIFY(made.window->parametersItem().dialog());
        QCOMPARE(made.window->parametersItem().dialog()->field("x1")->text(), QString("1"));
    }

    void asksBeforeReplacingAnotherProgramsChange() {
        QTemporaryDir folder;
        // alfa2=3 is there to make the range valid; without it the dialog could not be saved and
        // the question would never come.
        const auto file = WriteFile(folder, "p.txt", "[Data]\nx1=1\n[alfa]\nalfa2=3\n");
        TestWindow made = MakeWindow(file);
        auto record = std::make_shared<DialogRecord>();
        ParametersDialog* dialog = openDialog(*made.window, record);
        QVERIFY(dialog);
        // Written after the dialog has read the file, with another value for the same key, so the
        // dialog's copy is now out of date.
        WriteFile(folder, "p.txt", "[Data]\nx1=3\n[alfa]\nalfa2=3\n");
        dialog->field("x1")->setText("2");
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QCOMPARE(record->questions,
                 QStringList{"Файл параметров изменен другой программой. Заменить его?"});
        // The answer was no, so the other program's x1=3 must still be there.
        QCOMPARE(contents(file), QByteArray("[Data]\nx1=3\n[alfa]\nalfa2=3\n"));
        QVERIFY(made.window->parametersItem().dialog());  // kept open, edits intact
        // The same dialog is clicked again with the other answer, which shows that the refusal
        // lost neither the edit nor the chance to save.
        record->replace = true;
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QCOMPARE(contents(file), QByteArray("[Data]\nx1=2\n[alfa]\nalfa2=3\n"));
        MODAL_TRY_VERIFY(!made.window->parametersItem().dialog());
    }

    void createsAMissingFileAndTellsAWriteFailure() {
        QTemporaryDir folder;
        // The folder "new" does not exist either, so saving has to make it before the file.
        const std::filesystem::path missing =
            std::filesystem::path(folder.path().toStdString()) / "new" / "p.txt";
        TestWindow made = MakeWindow(missing);
        auto record = std::make_shared<DialogRecord>();
        ParametersDialog* dialog = openDialog(*made.window, record);
        QVERIFY(dialog);
        QVERIFY(dialog->fileLabel()->text().endsWith("(будет создан при сохранении)"));
        dialog->field("alfa2")->setText("3");
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // Only what was set is written: one section with one key, and none of the defaults.
        QCOMPARE(contents(missing), QByteArray("[alfa]\nalfa2=3\n"));
        MODAL_TRY_VERIFY(!made.window->parametersItem().dialog());

        // A folder in the way of the file's own folder.
        const auto blocker = WriteFile(folder, "blocker", "");
        TestWindow blocked = MakeWindow(blocker / "p.txt");
        dialog = openDialog(*blocked.window, record);
        QVERIFY(dialog);
        dialog->field("alfa2")->setText("3");
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // The record is shared with the first part, so a count of 1 also shows that the successful
        // save reported no error.
        QCOMPARE(record->errors.size(), 1);
        // Only the beginning is compared; the reason after the colon may differ between systems.
        QVERIFY2(record->errors[0].startsWith("Не удалось записать файл параметров " +
                                              QString::fromStdString((blocker / "p.txt").string()) +
                                              ": "),
                 qPrintable(record->errors[0]));
        // After a failed write the dialog stays open, so that the values typed are not lost.
        QVERIFY(blocked.window->parametersItem().dialog());
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_parameters_test, modal::test::WindowParametersTest)
#include "window_parameters_test.moc"
