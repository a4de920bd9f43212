// SPDX-License-Identifier: GPL-3.0-or-later
// The response window's context menu: its items, the copy of the picture, "Сохранить
// график…" on both tabs, "Сохранить данные…" writing what `--response --csv` writes for the
// same degree, and the exports' error texts in the main window's box.
#include <QAction>
#include <QChartView>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTabWidget>
#include <QtTest>
#include <fstream>
#include <sstream>

#include "qt_test_registry.h"
#include "response_window_fixture.h"
#include "support/process_runner.h"

namespace modal::test {
namespace {

// Reads in binary mode so that neither the PNG bytes nor the line ends of the CSV are translated.
// A file that cannot be opened raises nothing here and gives an empty string, so callers have to
// check the content as well.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The window's seams with the file dialog answering `chosen`, under the filter `filter` (the
// first one when empty); the writer and the error box stay the main window's.
ResponseSeams Choosing(const ResponseWindow& window, QString chosen, int filter = 0,
                       std::shared_ptr<QStringList> asked = nullptr) {
    ResponseSeams seams = window.seams();
    // The lambda is kept in the window's seams after this function returns, so it captures by
    // value; `asked` is a shared pointer so that the test still sees what is appended later.
    seams.chooseSavePath = [chosen, filter, asked](QWidget*, const QString& title,
                                                   const QString& filters, QString* selected) {
        // Every dialog adds two entries, title then filters, so comparing the list with exactly
        // two strings also shows that the dialog opened once. The filter handed back is cut from
        // the same string: index 1 of "Рисунок SVG (*.svg);;Рисунок PNG (*.png)" gives "Рисунок
        // PNG (*.png)".
        if (asked) *asked << title << filters;
        *selected = filters.section(";;", filter, filter);
        return chosen;
    };
    return seams;
}

}  // namespace

// Each test builds its own ResponseOfDegree, so the folder, the windows and the list of recorded
// errors start afresh. Seams are replaced after open(), which creates the response window, and
// before the action is triggered.
class WindowResponseMenuTest : public QObject {
    Q_OBJECT

  private slots:
    void theMenusItems() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6"));
        QStringList items;
        for (QAction* action : degree.response->menu().actions()) {
            // Mnemonic marks are removed from a copy of the text, so the expected labels are
            // plain; order still counts in the comparison below.
            if (!action->isSeparator()) items << action->text().remove(QLatin1Char('&'));
        }
        QCOMPARE(items, (QStringList{"Скопировать график в буфер", "Сохранить график…",
                                     "Сохранить данные…", "Сохранить отчет…",
                                     "Показать весь процесс", "Добавить степень…",
                                     "Убрать степень"}));
        // A right click on every tab's charts opens it.
        for (QChartView* view :
             {degree.response->chart().view, degree.response->bode().magnitudeView,
              degree.response->bode().phaseView, degree.response->nyquist().view}) {
            // Only the policy is checked and no menu is opened: under it Qt makes the view emit
            // customContextMenuRequested in place of handling the event itself.
            QCOMPARE(view->contextMenuPolicy(), Qt::CustomContextMenu);
        }
    }

    void copiesTheTabShown() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6"));
        auto copies = std::make_shared<std::vector<QImage>>();
        ResponseSeams seams = degree.response->seams();
        seams.copyImage = [copies](const QImage& image) {
            copies->push_back(image);
            return true;
        };
        degree.response->setSeams(seams);
        degree.response->copyAction->trigger();
        degree.response->tabs().setCurrentIndex(1);
        // Lets the events posted by the tab change, such as layout, run before the second copy,
        // whose size is compared with the widget's.
        QCoreApplication::processEvents();
        degree.response->copyAction->trigger();
        QCOMPARE(copies->size(), std::size_t{2});
        // The copy is expected in device pixels: a view of 400 by 300 at a ratio of 1.5 must give
        // an image of 600 by 450.
        const qreal ratio = degree.response->devicePixelRatioF();
        QCOMPARE((*copies)[0].size(), degree.response->chart().view->size() * ratio);
        // The whole widget of the tab is compared, not the magnitude or phase view alone.
        QCOMPARE((*copies)[1].size(), degree.response->bode().widget->size() * ratio);
    }

    // A clipboard that refuses: the error box says so, nothing else happens.
    void aRefusedCopyIsAnError() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6"));
        ResponseSeams seams = degree.response->seams();
        seams.copyImage = [](const QImage&) { return false; };
        degree.response->setSeams(seams);
        degree.response->copyAction->trigger();
        QCOMPARE(degree.made.boxes->errors.size(), 1);
        QVERIFY2(degree.made.boxes->errors[0].startsWith("Cannot open clipboard"),
                 qPrintable(degree.made.boxes->errors[0]));
    }

    void savesTheChartOfEitherTab_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("name");
        QTest::newRow("response, SVG") << 0 << "chart.svg";
        QTest::newRow("response, PNG") << 0 << "chart.png";
        QTest::newRow("frequency, SVG") << 1 << "bode.svg";
        QTest::newRow("frequency, PNG chosen without extension") << 1 << "bode";
        QTest::newRow("Nyquist, SVG") << 2 << "nyquist.svg";
        QTest::newRow("Nyquist, PNG") << 2 << "nyquist.png";
    }
    void savesTheChartOfEitherTab() {
        QFETCH(int, tab);
        QFETCH(QString, name);
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6"));
        ResponseWindow& window = *degree.response;
        window.tabs().setCurrentIndex(tab);
        QCoreApplication::processEvents();
        const QString chosen = degree.folder.filePath(name);
        std::filesystem::path written = chosen.toStdString();
        // Without an extension, the filter chosen names the format: PNG here.
        if (!name.contains('.')) written += ".png";
        auto asked = std::make_shared<QStringList>();
        // A name with an extension is paired with the SVG filter. For "chart.png" the two
        // disagree, and the PNG check below passes only if the extension wins; "bode" has none and
        // gets filter 1, PNG.
        window.setSeams(Choosing(window, chosen, name.contains('.') ? 0 : 1, asked));
        window.saveChartAction->trigger();
        QVERIFY(degree.made.boxes->errors.isEmpty());
        QCOMPARE(*asked,
                 (QStringList{"Сохранить график", "Рисунок SVG (*.svg);;Рисунок PNG (*.png)"}));
        const QByteArray content = QByteArray::fromStdString(ReadAll(written));
        if (written.extension() == ".svg") {
            QVERIFY(content.contains("<svg"));
            // The text looked for differs by tab, so a picture of the wrong tab is noticed.
            QVERIFY(content.contains(tab == 0 ? "x(t)" : tab == 1 ? "ω" : "Re L(j"));
        } else {
            QImage image;
            QVERIFY(image.loadFromData(content, "PNG"));
            // Unlike the clipboard copy, the saved PNG is expected in the widget's logical size,
            // with no device pixel ratio applied.
            const QSize size = tab == 0   ? window.chart().view->size()
                               : tab == 1 ? window.bode().widget->size()
                                          : window.nyquist().view->size();
            QCOMPARE(image.size(), size);
        }
    }

    // The CSV of the degree shown is byte for byte what the batch writes for it, with the
    // exact check's columns when it ran.
    void savesTheDataAsTheBatchWritesThem_data() {
        QTest::addColumn<bool>("exact");
        QTest::newRow("model only") << false;
        QTest::newRow("with the exact check") << true;
    }
    void savesTheDataAsTheBatchWritesThem() {
        QFETCH(bool, exact);
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6", exact));
        // Given without an extension; the file is read back below as "window.csv".
        const QString saved = degree.folder.filePath("window");
        auto asked = std::make_shared<QStringList>();
        degree.response->setSeams(Choosing(*degree.response, saved, 0, asked));
        degree.response->saveDataAction->trigger();
        QVERIFY(degree.made.boxes->errors.isEmpty());
        QCOMPARE(*asked, (QStringList{"Сохранить данные", "Таблица CSV (*.csv)"}));

        const std::filesystem::path batch = degree.folder.filePath("batch.csv").toStdString();
        // The batch gets the same parameter file and the same text "1.6" as the window, so the
        // outputs can be compared byte for byte.
        std::vector<std::string> arguments = {"--batch",     "--params", degree.file.string(),
                                              "--response",  "1.6",      "--csv",
                                              batch.string()};
        if (exact) arguments.push_back("--exact-delay");
        const testing::ProcessOutcome run = testing::RunProcess(MODAL_EXECUTABLE, arguments);
        QCOMPARE(run.exitStatus, 0);
        const std::string expected = ReadAll(batch);
        // Two missing files would both read as empty and compare equal; the size and the header
        // rule that out.
        QVERIFY(expected.size() > 1000);
        QVERIFY(expected.starts_with(exact ? "t,x,u,x_exact,u_exact\n" : "t,x,u\n"));
        QVERIFY(ReadAll(saved.toStdString() + ".csv") == expected);
    }

    // A file that cannot be written: the exports' error text in the main window's box.
    void aFailedSaveShowsTheExportsError() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6"));
        // The folder in this path does not exist, so the write fails as long as the export does
        // not create folders.
        const QString missing = degree.folder.filePath("no such folder/data.csv");
        degree.response->setSeams(Choosing(*degree.response, missing));
        degree.response->saveDataAction->trigger();
        QCOMPARE(degree.made.boxes->errors.size(), 1);
        QVERIFY2(
            degree.made.boxes->errors[0].startsWith("Не удалось записать файл " + missing + ": "),
            qPrintable(degree.made.boxes->errors[0]));
    }
};

}  // namespace modal::test

// The class has Q_OBJECT in a .cpp file, so the moc output has to be included after it, as done
// below.
MODAL_QT_TEST(window_response_menu_test, modal::test::WindowResponseMenuTest)
#include "window_response_menu_test.moc"
