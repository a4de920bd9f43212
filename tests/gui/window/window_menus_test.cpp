// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar: its menus and items in order, each key from each control of the window,
// "Открыть файл параметров…" switching the file the commands, the dialog and the caption use,
// "Сохранить журнал…", "Руководство" and "О программе"; the guide found installed or in a
// build tree.
#include <QAction>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "gui/params_dialog/parameters_dialog.h"
#include "gui/window/guide_location.h"
#include "gui/window/parameters_item.h"
#include "gui/window/window_menus.h"
#include "patient_waits.h"
#include "qt_test_registry.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

// What the menu bar's seams were asked.
struct MenuRecord {
    // A count and not a flag, so that a test can tell one question from two for a single key
    // press.
    int parameterChoices = 0;
    QString parameterChoice;  // what the open dialog answers
    QString logChoice;        // what the save dialog answers
    // Path and bytes of each write in the order asked; nothing goes to the disk, so the paths need
    // not exist.
    std::vector<std::pair<std::filesystem::path, QByteArray>> writes;
    QList<QUrl> openedUrls;
    QStringList aboutTexts;
    // Read when the seam is called, not when it is made, so a test may set it after the window is
    // built.
    std::filesystem::path programFolder;
};

// Replaces the dialogs, the file writing and the opening of links with lambdas that note what they
// were asked and give the answers prepared in the record. Each lambda holds its own shared
// pointer, so the record lives as long as any of the seams does, even past the test's own copy.
MenuSeams recordingSeams(const std::shared_ptr<MenuRecord>& record) {
    MenuSeams seams;
    seams.chooseParameterFile = [record](QWidget*) {
        ++record->parameterChoices;
        return record->parameterChoice;
    };
    // The suggested texts and the output argument are left alone; only the prepared path comes
    // back. An empty path plays the cancelled dialog.
    seams.files.chooseSavePath = [record](QWidget*, const QString&, const QString&, QString*) {
        return record->logChoice;
    };
    seams.files.writeFile = [record](QWidget*, const std::filesystem::path& path,
                                     const QByteArray& content) {
        record->writes.emplace_back(path, content);
    };
    seams.openUrl = [record](const QUrl& url) {
        record->openedUrls << url;
        return true;
    };
    seams.showAbout = [record](QWidget*, const QString& title, const QString& text) {
        // Title and text go into one string with a bar between them, so one entry stands for one
        // box and a test can check where the title ends.
        record->aboutTexts << title + QStringLiteral("|") + text;
    };
    seams.programFolder = [record] { return record->programFolder; };
    return seams;
}

// The items of a menu as the user reads them: without the key letter's mark and the key.
QStringList itemTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        // The text before the first tab is the item's name and what follows it is the key shown
        // beside it: "&Name\tEsc" gives "Name". Separators have no text of their own and become
        // "-", which keeps their places in the compared lists.
        texts << (action->isSeparator()
                      ? QStringLiteral("-")
                      : action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')));
    }
    return texts;
}

// A window with its menu seams already replaced, so that no test can open a real dialog or browser
// through them. The record is shared with the seams: a test changes its answers at any time before
// triggering an item, and reads afterwards what was asked.
struct MenuWindow {
    TestWindow made;
    std::shared_ptr<MenuRecord> record = std::make_shared<MenuRecord>();

    explicit MenuWindow(const std::filesystem::path& file) : made(MakeWindow(file)) {
        // Runs in the body, when both members exist: the window to receive the seams and the
        // record that they capture.
        made.window->menus().setSeams(recordingSeams(record));
    }
    MainWindow& window() const { return *made.window; }
};

// Makes an empty file together with the folders above it. The guide search is tested by which
// paths exist, so no content is needed. QVERIFY leaves by a plain return, which is why the helper
// returns void.
void touch(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    QFile file(QString::fromStdString(path.string()));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

}  // namespace

// Triggers the menu items through their actions or real key presses, then compares the record with
// what the window shows. Each test makes a fresh MenuWindow, so counts and lists in the record
// start empty; only the guide search is called directly, without a window.
class WindowMenusTest : public QObject {
    Q_OBJECT

  private slots:
    void menusListEveryCommandInOrder() {
        MenuWindow shown(MissingParameterFile());
        const WindowMenus& menus = shown.window().menus();
        QStringList titles;
        // The titles keep their "&" here, so the letters that open the menus are checked along
        // with the names.
        for (const QAction* action : menus.bar->actions()) titles << action->text();
        QCOMPARE(titles, (QStringList{"&Файл", "&Расчет", "&Справка"}));
        QCOMPARE(itemTexts(*menus.fileMenu),
                 (QStringList{"Открыть файл параметров…", "Параметры расчета…", "-",
                              "Сохранить график…", "Сохранить данные…", "Сохранить отчет…",
                              "Сохранить журнал…", "-", "Выход"}));
        QCOMPARE(itemTexts(*menus.commandsMenu),
                 (QStringList{"Построить график", "Остановить расчет", "-", "Рассчитать параметры",
                              "Показать переходный процесс…", "Идентификация по данным…", "-",
                              "Точная задержка", "Уточнять оптимум"}));
        QCOMPARE(itemTexts(*menus.helpMenu), (QStringList{"Руководство", "О программе"}));
        // The keys the menus show.
        QCOMPARE(menus.openParametersAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        // This action belongs to the parameters item, not to the menus, so its key is read from
        // there.
        QCOMPARE(shown.window().parametersItem().action()->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_E));
        QCOMPARE(menus.quitAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(shown.window().scanAction()->shortcut(), QKeySequence(Qt::Key_F5));
        // Esc stands in the item's text after a tab, where Qt draws it in the key column. It is
        // not checked as the action's shortcut, unlike the keys above.
        QVERIFY(menus.stopAction->text().endsWith(QStringLiteral("\tEsc")));
        QCOMPARE(menus.guideAction->shortcut(), QKeySequence(Qt::Key_F1));
        // The stop is there before a scan, but off.
        QVERIFY(menus.stopAction->isVisible());
        // Visible and disabled are checked apart: the item must keep its place in the menu while
        // there is nothing to stop.
        QVERIFY(!menus.stopAction->isEnabled());
    }

    // Every item of every menu has a letter of its own to choose it by.
    void everyItemHasItsOwnLetter() {
        MenuWindow shown(MissingParameterFile());
        MainWindow& window = shown.window();
        const WindowMenus& menus = window.menus();
        for (const QMenu* menu :
             {window.chartMenu, menus.fileMenu, menus.commandsMenu, menus.helpMenu}) {
            // Made anew for each menu, since two menus may use the same letter and only items of
            // one menu compete for it.
            QSet<QChar> letters;
            for (const QAction* action : menu->actions()) {
                if (action->isSeparator()) continue;
                // Cut at the tab first, so that the mark is looked for in the name only.
                const QString text = action->text().section(QLatin1Char('\t'), 0, 0);
                const qsizetype mark = text.indexOf(QLatin1Char('&'));
                // A mark must exist and have a character after it; this also keeps the at() below
                // inside the text.
                QVERIFY2(mark >= 0 && mark + 1 < text.size(), qPrintable(text));
                // Compared in lower case, because a menu takes the letter whichever case the label
                // writes it in.
                const QChar letter = text.at(mark + 1).toLower();
                QVERIFY2(!letters.contains(letter), qPrintable(text));
                letters.insert(letter);
            }
        }
    }

    // Each key reaches its command whichever control has the focus.
    void keysWorkFromEveryControl_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("control");
        // Each of the five keys is crossed with each of the five controls below, 25 rows in all.
        // Keys without a modifier need QKeyCombination written out, as there is no "|" to build
        // one.
        const QList<std::pair<const char*, QKeyCombination>> keys = {
            {"Ctrl+O", Qt::CTRL | Qt::Key_O},
            {"Ctrl+E", Qt::CTRL | Qt::Key_E},
            {"F5", QKeyCombination(Qt::Key_F5)},
            {"F1", QKeyCombination(Qt::Key_F1)},
            {"Ctrl+Q", Qt::CTRL | Qt::Key_Q}};
        for (const auto& [name, key] : keys) {
            // These are object names; the test finds the widgets by them.
            for (const char* control : {"Chart1", "Button1", "Button2", "Edit1", "Memo1"}) {
                QTest::addRow("%s in %s", name, control)
                    << int(key.key()) << int(key.keyboardModifiers()) << QString(control);
            }
        }
    }
    void keysWorkFromEveryControl() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, control);
        QTemporaryDir folder;
        // A file that exists and can be scanned, as the F5 rows need a scan that ends with points
        // on the chart.
        MenuWindow shown(TestDataFile("small_scan.txt"));
        MainWindow& window = shown.window();
        shown.record->programFolder = folder.path().toStdString();
        // The guide's files go into the temporary folder, and the program is then said to run from
        // "build" inside it. The search therefore has to go one level up, as in a build tree.
        touch(std::filesystem::path(folder.path().toStdString()) / "README.md");
        touch(std::filesystem::path(folder.path().toStdString()) / "docs" / "guide.md");
        shown.record->programFolder /= "build";
        window.show();
        // Waits for an active window, not just an exposed one, because a widget gets the keyboard
        // focus only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&window, kPatienceMs));
        QWidget* focused = window.findChild<QWidget*>(control);
        QVERIFY(focused);
        focused->setFocus();
        MODAL_TRY_VERIFY(focused->hasFocus());
        // Sent to the focused control and not to the window, so a control that kept the key for
        // itself would make the row fail.
        QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        switch (key) {
            case Qt::Key_O:
                QCOMPARE(shown.record->parameterChoices, 1);
                break;
            case Qt::Key_E:
                QVERIFY(window.parametersItem().dialog() != nullptr);
                window.parametersItem().dialog()->close();
                break;
            case Qt::Key_F5:
                // Waits for the end because the points are counted next, and so that no scan is
                // left running when the window is destroyed.
                QVERIFY(WaitForScanEnd(window));
                QVERIFY(window.errorSeries->count() > 0);
                break;
            case Qt::Key_F1:
                QCOMPARE(shown.record->openedUrls.size(), 1);
                break;
            case Qt::Key_Q:
                MODAL_TRY_VERIFY(!window.isVisible());
                break;
        }
        // Holds for every key: none of the commands may have ended in the error box.
        QVERIFY(shown.made.boxes->errors.isEmpty());
    }

    // The scan, the parameters dialog, the tool tip and the caption follow the file opened.
    void openingAnotherFileSwitchesTheCommandsToIt() {
        QTemporaryDir folder;
        const std::filesystem::path other = WriteFile(folder, "other.txt", "[Data]\nKu=4\n");
        MenuWindow shown(MissingParameterFile());
        MainWindow& window = shown.window();
        shown.record->parameterChoice = QString::fromStdString(other.string());
        window.menus().openParametersAction->trigger();
        QCOMPARE(window.parameterFile(), other);
        QCOMPARE(window.windowTitle(), QString("Модальный метод ситеза — other.txt"));
        QVERIFY(window.scanButton->toolTip().contains(QString::fromStdString(other.string())));
        // The old path must be gone too; a tool tip that merely added the new one would pass the
        // check above.
        QVERIFY(!window.scanButton->toolTip().contains(
            QString::fromStdString(MissingParameterFile().string())));
        // Computing for a typed degree writes the parameters it used to the log. Ku=4 stands only
        // in the new file, so "Ku=4.000" shows that the command read that one.
        window.degreeEdit->setText("1");
        window.computeTypedDegree();
        QVERIFY(LogLines(window).join('\n').contains("Ku=4.000"));
        window.menus().aboutAction->trigger();
        QCOMPARE(shown.record->aboutTexts.size(), 1);
        QVERIFY(shown.record->aboutTexts[0].contains(QString::fromStdString(other.string())));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        window.parametersItem().open();
        QVERIFY(window.parametersItem().dialog());
        QVERIFY(window.parametersItem().dialog()->fileLabel()->text().contains(
            QString::fromStdString(other.filename().string())));
        window.parametersItem().dialog()->close();
    }

    // The record's answer is left empty, which stands for a cancelled dialog. The count of 1
    // proves that the dialog was asked, so the unchanged file and the caption without a file name
    // are not due to the item doing nothing.
    void cancelledChoiceKeepsTheFile() {
        MenuWindow shown(MissingParameterFile());
        shown.window().menus().openParametersAction->trigger();
        QCOMPARE(shown.record->parameterChoices, 1);
        QCOMPARE(shown.window().parameterFile(), MissingParameterFile());
        QCOMPARE(shown.window().windowTitle(), QString("Модальный метод ситеза"));
    }

    void logIsSavedAsUtf8Text_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("named with .txt") << "/tmp/x/log.txt"
                                         << "/tmp/x/log.txt";
        // ".txt" is added only where the chosen name has no extension; the next row shows that
        // another extension is kept as typed.
        QTest::newRow("without extension") << "/tmp/x/log"
                                           << "/tmp/x/log.txt";
        QTest::newRow("other extension") << "/tmp/x/log.csv"
                                         << "/tmp/x/log.csv";
    }
    void logIsSavedAsUtf8Text() {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        MenuWindow shown(MissingParameterFile());
        MainWindow& window = shown.window();
        // Puts lines with Cyrillic text in the log first, so that the comparison of the saved
        // bytes covers more than an empty or plain ASCII text.
        window.degreeEdit->setText("1");
        window.computeTypedDegree();
        shown.record->logChoice = chosen;
        window.menus().saveLogAction->trigger();
        QCOMPARE(shown.record->writes.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(shown.record->writes[0].first.string()), written);
        QCOMPARE(QString::fromUtf8(shown.record->writes[0].second), window.logView->toPlainText());
        QVERIFY(shown.record->writes[0].second.contains("Для степени устойчивости"));
        // Cancelled: nothing written.
        shown.record->logChoice.clear();
        // The count stays at 1, the write made before: an empty choice must add none.
        window.menus().saveLogAction->trigger();
        QCOMPARE(shown.record->writes.size(), std::size_t(1));
    }

    void aboutNamesVersionLicenseAndFile() {
        MenuWindow shown(MissingParameterFile());
        shown.window().menus().aboutAction->trigger();
        QCOMPARE(shown.record->aboutTexts.size(), 1);
        const QString text = shown.record->aboutTexts[0];
        QVERIFY(text.startsWith("О программе|"));
        // Only the form of the version is checked, three numbers with points, so a new release
        // does not break the test.
        QVERIFY(text.contains(QRegularExpression("версия \\d+\\.\\d+\\.\\d+")));
        QVERIFY(text.contains("GNU General Public License"));
        QVERIFY(text.contains(QString::fromStdString(MissingParameterFile().filename().string())));
    }

    // The order of the steps matters: the search must fail while the folder is empty, so this is
    // checked before the first file is made. Each later case adds its files to the same root, and
    // the last one must find the installed guide although the source tree's README lies there as
    // well.
    void guideIsFoundInstalledOrInABuildTree() {
        QTemporaryDir folder;
        const std::filesystem::path root(folder.path().toStdString());
        QVERIFY(!FindUserGuide(root / "bin").has_value());
        // A build tree: the README of the source tree above the program.
        touch(root / "src" / "README.md");
        touch(root / "src" / "docs" / "guide.md");
        // The program lies three folders below the source tree's root. The paths are compared in
        // normal form, since equality of paths goes by their elements and a ".." would make them
        // differ.
        QCOMPARE(FindUserGuide(root / "src" / "build" / "src" / "app"),
                 std::optional((root / "src" / "README.md").lexically_normal()));
        // Installed: the guide in the prefix's documentation.
        const std::filesystem::path installed =
            root / "usr" / "share" / "doc" / "modal-synthesis" / "docs" / "guide.md";
        touch(installed);
        QCOMPARE(FindUserGuide(root / "usr" / "bin"), std::optional(installed.lexically_normal()));
    }

    void missingGuideIsToldInTheErrorBox() {
        QTemporaryDir folder;
        MenuWindow shown(MissingParameterFile());
        // Neither this folder nor any guide is made, so the search has nothing to find.
        shown.record->programFolder = std::filesystem::path(folder.path().toStdString()) / "bin";
        shown.window().menus().guideAction->trigger();
        QCOMPARE(shown.made.boxes->errors, QStringList{"Руководство пользователя не найдено."});
        // The message has to replace the opening, not accompany it.
        QVERIFY(shown.record->openedUrls.isEmpty());
    }

    // The menu bar takes its height above the classic layout; the smallest window, frame
    // aside, fits a 1024×600 screen.
    void menuBarSitsAboveTheLayout() {
        MenuWindow shown(MissingParameterFile());
        MainWindow& window = shown.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        const int bar = window.menus().bar->height();
        // Rules out a bar that is hidden or squeezed flat, with which the sums below would prove
        // little.
        QVERIFY(bar > 10);
        QCOMPARE(window.menus().bar->geometry(), QRect(0, 0, window.width(), bar));
        // The client area keeps its size and only moves down: the bar's height is added to the
        // window, not taken from the layout.
        QCOMPARE(window.clientArea->geometry(), QRect(0, bar, 742, 607));
        QCOMPARE(window.minimumSize(), QSize(440, 500 + bar));
        // With a minimum height of 500 + bar and 40 set aside for the frame, the bar may be at
        // most 60 pixels high.
        QVERIFY(window.minimumHeight() + 40 <= 600);
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_menus_test, modal::test::WindowMenusTest)
#include "window_menus_test.moc"
