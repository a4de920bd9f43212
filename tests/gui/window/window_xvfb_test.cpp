// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a real X server (Xvfb, the xcb platform): the program itself starts and
// shows its window; after a scan, the screen shows the chart with its curves; the copies
// reach the X clipboard where other programs see them; the step response window shows its
// curves and read-out, and its frequency tab; the parameters dialog shows its fields and
// messages. The screenshots are kept in the build folder for a look by eye, and the guide's
// pictures (docs/window.png, docs/response.png, docs/frequency.png, docs/parameters.png) are
// copies of four of them.
#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "gui/chart/chart_tip.h"
#include "gui/params_dialog/parameters_dialog.h"
#include "gui/placement/screen_placement.h"
#include "gui/response/response_window.h"
#include "gui/window/app_icon.h"
#include "gui/window/parameters_item.h"
#include "gui/window/tools/chart_readout.h"
#include "gui/window/tools/chart_tools.h"
#include "patient_waits.h"
#include "window_test_support.h"

namespace modal::test {
namespace {

enum class Hue { Red, Green, Blue };

// How many pixels of `image` inside `area` are tinted with `hue`: that channel clearly
// above both others, as the curves are drawn, antialiased edges included.
int CountTinted(const QImage& image, const QRect& area, Hue hue) {
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int r = c.red(), g = c.green(), b = c.blue();
            const bool tinted = hue == Hue::Red     ? r - g >= 60 && r - b >= 60
                                : hue == Hue::Green ? g - r >= 40 && g - b >= 40
                                                    : b - r >= 60 && b - g >= 60;
            if (tinted) ++count;
        }
    }
    return count;
}

// How many pixels inside `area` are dark: text and lines in black or dark grey.
int CountDark(const QImage& image, const QRect& area) {
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 100) ++count;
        }
    }
    return count;
}

QString Describe(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// The menu bar's height in a window as the program makes it, here.
int MenuBarHeightHere() {
    const TestWindow made = MakeWindow(MissingParameterFile());
    return MenuBarHeight(*made.window);
}

// Generous: a busy machine may take long to paint; only a picture that never comes fails.
constexpr int kPaintDeadlineMs = 60000;

// The whole screen, grabbed again until `ready` holds for it (a repaint reaches the X server
// some time after the widget painted) or the deadline passed; the last grab either way, for
// the caller's assertions to judge.
template <typename Ready>
QImage GrabScreenWhen(QScreen* screen, Ready ready) {
    QImage shot;
    [[maybe_unused]] const bool readyInTime = QTest::qWaitFor(
        [&] {
            shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
            return ready(shot);
        },
        kPaintDeadlineMs);
    return shot;
}

// The three curves of a scan's chart at `area` of a picture.
bool ShowsTheCurves(const QImage& shot, const QRect& area) {
    return CountTinted(shot, area, Hue::Blue) > 200 && CountTinted(shot, area, Hue::Green) > 200 &&
           CountTinted(shot, area, Hue::Red) > 200;
}

// Runs a program to its end while this process goes on serving the X clipboard (a
// blocking wait would keep it from answering the program's request). Null when the
// program did not start or did not end in time.
QByteArray RunServingEvents(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(5000)) return QByteArray();
    QElapsedTimer waited;
    waited.start();
    while (process.state() != QProcess::NotRunning) {
        if (waited.hasExpired(60000)) {
            process.kill();
            process.waitForFinished();
            return QByteArray();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return process.readAllStandardOutput();
}

}  // namespace

class WindowXvfbTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        QGuiApplication::setWindowIcon(ApplicationIcon());
    }

    void screenShowsTheChartAfterAScan() {
        TestWindow made = MakeWindow(TestDataFile("small_scan.txt"), /*recordClipboard=*/false);
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        QTest::mouseClick(window.scanButton, Qt::LeftButton);
        QVERIFY(WaitForScanEnd(window));
        QVERIFY(made.boxes->errors.isEmpty());
        QVERIFY(window.errorSeries->count() > 0);

        const QRect chartOnScreen(window.chartView->mapToGlobal(QPoint(0, 0)),
                                  window.chartView->size());
        const QRect logOnScreen(window.logView->mapToGlobal(QPoint(0, 0)), window.logView->size());
        const QImage shot = GrabScreenWhen(window.screen(), [&](const QImage& image) {
            return ShowsTheCurves(image, chartOnScreen) && CountDark(image, chartOnScreen) > 300 &&
                   CountDark(image, logOnScreen) > 1000;
        });
        QVERIFY(shot.save(QStringLiteral(MODAL_SCREENSHOT)));

        QVERIFY(shot.rect().contains(chartOnScreen));
        // Not blank: the e curve (blue), the control level (green) and the limit (red).
        QVERIFY(CountTinted(shot, chartOnScreen, Hue::Blue) > 200);
        QVERIFY(CountTinted(shot, chartOnScreen, Hue::Green) > 200);
        QVERIFY(CountTinted(shot, chartOnScreen, Hue::Red) > 200);
        // Text: the title and the axis labels.
        QVERIFY(CountDark(shot, chartOnScreen) > 300);
        // The log shows its lines.
        QVERIFY(CountDark(shot, logOnScreen) > 1000);
    }

    // The example's scan with a point's read-out under the pointer, then the optimum's
    // step response: the guide's two pictures.
    void windowAndResponseOnScreen() {
        TestWindow made = MakeWindow(MODAL_EXAMPLE_PARAMETERS, /*recordClipboard=*/false);
        MainWindow& window = *made.window;
        window.move(0, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        QVERIFY(RunScan(window));
        QVERIFY(made.boxes->errors.isEmpty());
        // The pointer's place is known once the chart is laid out and shows its curves.
        QScreen* screen = window.screen();
        const QRect chartArea(window.chartView->geometry());
        const auto showsTheScan = [&](const QImage& image) {
            return ShowsTheCurves(image.copy(window.frameGeometry()), chartArea);
        };
        QVERIFY(showsTheScan(GrabScreenWhen(screen, showsTheScan)));

        // The pointer on the e curve's point of alfa = 1.0 (the seventh of the example's
        // steps of 0.1 from 0.4), where the read-out's tool tip fits into the window.
        QLineSeries* e = window.errorSeries;
        QChart* chart = window.chartView->chart();
        const QPointF degree = e->at(6);
        const QPoint pointer =
            window.chartView->mapFromScene(chart->mapToScene(chart->mapToPosition(degree, e)));
        QTest::mouseMove(window.chartView->viewport(), pointer);
        const ChartTip& readoutTip = window.chartTools().readout().tip();
        MODAL_TRY_VERIFY(readoutTip.shown());
        const QString readout = window.chartTools().readout().text();
        QVERIFY2(readout.startsWith("alfa=1.000  e=") && readout.contains("  max(u)="),
                 qPrintable(readout));
        // The picture shows the read-out: the tip painted, its background filling most of
        // its rectangle on the screen.
        const QRect tip(readoutTip.label().mapToGlobal(QPoint(0, 0)), readoutTip.label().size());
        const QRgb tipBackground = readoutTip.label().palette().color(QPalette::ToolTipBase).rgb();
        QVERIFY(!tip.isEmpty());
        const auto showsTheTip = [&](const QImage& image) {
            int filled = 0;
            const QRect inside = tip.intersected(image.rect());
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    if (image.pixel(x, y) == tipBackground) ++filled;
                }
            }
            return filled > tip.width() * tip.height() / 2;
        };
        QImage shot = GrabScreenWhen(
            screen, [&](const QImage& image) { return showsTheScan(image) && showsTheTip(image); });
        QVERIFY(showsTheTip(shot));
        const QImage windowShot = shot.copy(window.frameGeometry());
        QVERIFY(windowShot.save(QStringLiteral(MODAL_WINDOW_SHOT)));
        QVERIFY(CountTinted(windowShot, chartArea, Hue::Blue) > 200);
        QVERIFY(CountTinted(windowShot, chartArea, Hue::Green) > 200);
        QVERIFY(CountTinted(windowShot, chartArea, Hue::Red) > 200);

        window.chartTools().showResponseAction->trigger();
        ResponseWindow* response = window.chartTools().responseWindow();
        QVERIFY(response);
        response->move(0, 0);
        QVERIFY(QTest::qWaitForWindowExposed(response, kPatienceMs));
        if (response->computing()) {
            QSignalSpy shown(response, &ResponseWindow::responseShown);
            QVERIFY(shown.wait(kPatienceMs));
        }
        QCOMPARE(response->windowTitle(), QString("Переходный процесс при alfa=1.600"));
        shot = GrabScreenWhen(screen, [&](const QImage& image) {
            const QImage part = image.copy(response->frameGeometry());
            return CountTinted(part, part.rect(), Hue::Blue) > 200 &&
                   CountTinted(part, part.rect(), Hue::Green) > 200 &&
                   CountDark(part, part.rect()) > 300;
        });
        // The read-out tip on a point of x(t) a little after its rise.
        QChartView& view = *response->chart().view;
        QLineSeries* x = response->chart().x;
        QPointF onCurve;
        for (const QPointF& point : x->points()) {
            if (point.x() >= 2.5) {
                onCurve = point;
                break;
            }
        }
        QChart* responseChart = view.chart();
        QTest::mouseMove(
            view.viewport(),
            view.mapFromScene(responseChart->mapToScene(responseChart->mapToPosition(onCurve, x))));
        MODAL_TRY_VERIFY(response->responseTip().shown());
        const QRect tipOnScreen(response->responseTip().label().mapToGlobal(QPoint(0, 0)),
                                response->responseTip().label().size());
        const QRgb responseTipBackground =
            response->responseTip().label().palette().color(QPalette::ToolTipBase).rgb();
        const auto showsTheResponse = [&](const QImage& image) {
            const QImage part = image.copy(response->frameGeometry());
            int tipFilled = 0;
            const QRect inside = tipOnScreen.intersected(image.rect());
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    if (image.pixel(x, y) == responseTipBackground) ++tipFilled;
                }
            }
            return CountTinted(part, part.rect(), Hue::Blue) > 200 &&
                   CountTinted(part, part.rect(), Hue::Green) > 200 &&
                   CountDark(part, part.rect()) > 300 &&
                   tipFilled > tipOnScreen.width() * tipOnScreen.height() / 2;
        };
        shot = GrabScreenWhen(screen, showsTheResponse);
        QVERIFY(showsTheResponse(shot));
        const QImage responseShot = shot.copy(response->frameGeometry());
        QVERIFY(responseShot.save(QStringLiteral(MODAL_RESPONSE_SHOT)));
        // x(t) in blue, u(t) in green, the panel's text, the tip.
        QVERIFY(CountTinted(responseShot, responseShot.rect(), Hue::Blue) > 200);
        QVERIFY(CountTinted(responseShot, responseShot.rect(), Hue::Green) > 200);
        QVERIFY(CountDark(responseShot, responseShot.rect()) > 300);

        // The second tab: |L| in blue, the phase in green, the crossings' marks in red.
        QTest::mouseMove(view.viewport(), QPoint(1, 1));
        MODAL_TRY_VERIFY(!response->responseTip().shown());
        response->tabs().setCurrentIndex(1);
        const auto showsTheFrequencies = [&](const QImage& image) {
            const QImage part = image.copy(response->frameGeometry());
            return CountTinted(part, part.rect(), Hue::Blue) > 300 &&
                   CountTinted(part, part.rect(), Hue::Green) > 300 &&
                   CountTinted(part, part.rect(), Hue::Red) > 100;
        };
        shot = GrabScreenWhen(screen, showsTheFrequencies);
        QVERIFY(showsTheFrequencies(shot));
        QVERIFY(shot.copy(response->frameGeometry()).save(QStringLiteral(MODAL_FREQUENCY_SHOT)));

        // At its minimum size, both tabs still show their curves (kept for a look by eye).
        response->resize(ResponseWindow::kMinimumSize);
        MODAL_TRY_COMPARE(response->size(), ResponseWindow::kMinimumSize);
        for (int tab : {1, 0}) {
            response->tabs().setCurrentIndex(tab);
            // Painted anew: the screen shows what the window draws of itself now, with the
            // tab's own marks (red only on the frequency tab).
            const auto showsTheCurves = [&](const QImage& image) {
                const QImage drawn =
                    response->grab().toImage().convertToFormat(QImage::Format_RGB32);
                const QImage onScreen = image.copy(response->geometry());
                if (drawn.size() != onScreen.size()) return false;
                qint64 same = 0;
                for (int y = 0; y < drawn.height(); ++y) {
                    for (int x = 0; x < drawn.width(); ++x) {
                        if (drawn.pixel(x, y) == onScreen.pixel(x, y)) ++same;
                    }
                }
                const int red = CountTinted(onScreen, onScreen.rect(), Hue::Red);
                return same > qint64(drawn.width()) * drawn.height() * 95 / 100 &&
                       CountTinted(onScreen, onScreen.rect(), Hue::Blue) > 200 &&
                       CountTinted(onScreen, onScreen.rect(), Hue::Green) > 200 &&
                       (tab == 1 ? red > 50 : red == 0);
            };
            shot = GrabScreenWhen(screen, showsTheCurves);
            QVERIFY(showsTheCurves(shot));
            const QString name =
                QString::fromUtf8(tab == 0 ? MODAL_RESPONSE_SHOT : MODAL_FREQUENCY_SHOT)
                    .replace(".png", "_minimum.png");
            QVERIFY(shot.copy(response->frameGeometry()).save(name));
        }
        QVERIFY(made.boxes->errors.isEmpty());
    }

    void programOpensItsWindow() {
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(
            QStringLiteral(MODAL_EXECUTABLE),
            {"--params", QString::fromStdString(TestDataFile("small_scan.txt").string())});
        QVERIFY(program.waitForStarted(60000));

        // Without a window manager the window lies where it asks to be, at (283, 304),
        // with no frame: the menu bar at its top, the layout's client area under it.
        const QRect client(QPoint(283, 304 + MenuBarHeightHere()), QSize(742, 607));
        const QRect chart(client.topLeft(), QSize(742, 337));
        const QRect buttons(client.topLeft() + QPoint(8, 344), QSize(289, 25));
        // Shown when the chart's area is mostly white (the screen around is black), and
        // painted when its title and the buttons' captions are there too.
        const QImage shot =
            GrabScreenWhen(QGuiApplication::primaryScreen(), [&](const QImage& image) {
                int white = 0;
                for (int y = chart.top(); y <= chart.bottom(); y += 4) {
                    for (int x = chart.left(); x <= chart.right(); x += 4) {
                        if (image.pixel(x, y) == qRgb(255, 255, 255)) ++white;
                    }
                }
                return white > (chart.width() / 4) * (chart.height() / 4) / 2 &&
                       CountDark(image, chart) > 300 && CountDark(image, buttons) > 100;
            });
        program.kill();
        program.waitForFinished(5000);
        QVERIFY(shot.save(QStringLiteral(MODAL_PROGRAM_SCREENSHOT)));

        // The chart's title and axes, the buttons' captions and nothing plotted yet.
        QVERIFY(CountDark(shot, chart) > 300);
        // No blue curve: blue only in the title of the e axis, at the left edge, and in the
        // legend's e(alfa) square, in the plot area's top left corner.
        const QRect legendCorner(chart.topLeft() + QPoint(60, 0), QSize(160, 150));
        QCOMPARE(CountTinted(shot, chart.adjusted(legendCorner.width() + 60, 0, 0, 0), Hue::Blue),
                 0);
        QCOMPARE(CountTinted(shot,
                             QRect(legendCorner.bottomLeft(),
                                   QSize(legendCorner.width(), chart.height() - 150)),
                             Hue::Blue),
                 0);
        QVERIFY(CountTinted(shot, legendCorner, Hue::Blue) > 0);
        QVERIFY(CountTinted(shot, QRect(chart.topLeft(), QSize(60, chart.height())), Hue::Blue) >
                20);
        QVERIFY(CountDark(shot, buttons) > 100);
    }

    // "Параметры расчета…" by Ctrl+E on the example with a misspelled key and a value written
    // for the other separator: the guide's picture of the dialog.
    // Under either separator, the file written for it but for the dead time.
    void parametersDialogOnScreen_data() {
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("shot");
        QTest::newRow("point") << '.' << QStringLiteral(MODAL_PARAMETERS_SHOT);
        QTest::newRow("comma") << ','
                               << QString(MODAL_PARAMETERS_SHOT).replace(".png", "_comma.png");
    }
    void parametersDialogOnScreen() {
        QFETCH(char, separator);
        QFETCH(QString, shot);
        QTemporaryDir folder;
        QFile example(QStringLiteral(MODAL_EXAMPLE_PARAMETERS));
        QVERIFY(example.open(QIODevice::ReadOnly));
        QByteArray text = example.readAll();
        if (separator == ',') text.replace('.', ',');
        text.replace(separator == ',' ? "part=0,5" : "part=0.5",
                     separator == ',' ? "part=0.5" : "part=0,5");
        text.replace("[L1P]", "х1=7\n[L1P]");
        const auto file = WriteFile(folder, "modal-synthesis.txt", text.constData());
        TestWindow made = MakeWindow(file, /*recordClipboard=*/false);
        MainWindow& window = *made.window;
        window.setDecimalSeparatorSource([separator] { return separator; });
        window.move(0, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        // A shortcut needs the active window, which Xvfb without a window manager may not
        // grant: the menu's action then stands in for the key.
        window.activateWindow();
        if (QTest::qWaitForWindowActive(&window, kPatienceMs)) {
            QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
        } else {
            window.parametersItem().action()->trigger();
        }
        ParametersDialog* dialog = window.parametersItem().dialog();
        QVERIFY(dialog);
        dialog->move(0, 0);
        QVERIFY(QTest::qWaitForWindowExposed(dialog, kPatienceMs));
        QVERIFY(dialog->message("part")->isVisible());
        QVERIFY(!dialog->saveButton()->isEnabled());
        QVERIFY(dialog->unreadLabel()->isVisible());
        const QImage screen = GrabScreenWhen(window.screen(), [&](const QImage& image) {
            const QImage part = image.copy(dialog->frameGeometry());
            return CountDark(part, part.rect()) > 3000 &&
                   CountTinted(part, part.rect(), Hue::Red) > 50;
        });
        const QImage dialogShot = screen.copy(dialog->frameGeometry());
        QVERIFY(dialogShot.save(shot));
        // The fields' texts and the red message beside part.
        QVERIFY(CountDark(dialogShot, dialogShot.rect()) > 3000);
        QVERIFY(CountTinted(dialogShot, dialogShot.rect(), Hue::Red) > 50);
        dialog->reject();
    }

    // A new user under a Russian locale: the program itself, with no parameter file and a
    // fresh home, opens on the screen, and writes the user's file with ",", which the
    // scan then reads exactly as the example is read under ".".
    void russianFirstStart() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString program = home.filePath("modal-synthesis");
        QVERIFY(QFile::copy(QStringLiteral(MODAL_EXECUTABLE), program));
        QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
        // The window comes from the program's own library, beside it as in the build tree.
        QVERIFY(QFile::copy(QStringLiteral(MODAL_GUI_LIBRARY),
                            home.filePath(QStringLiteral(MODAL_GUI_LIBRARY_FILE_NAME))));
        QProcess started;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.remove("XDG_CONFIG_HOME");
        environment.remove("LANG");
        environment.remove("LC_NUMERIC");
        environment.insert("LC_ALL", "ru_RU.UTF-8");
        started.setProcessEnvironment(environment);
        started.setProcessChannelMode(QProcess::ForwardedChannels);
        started.start(program, {});
        QVERIFY(started.waitForStarted(60000));
        // The file is made before the window is: a screen that still shows an earlier
        // window must not pass for this one.
        const QString userFile = home.filePath(".config/modal-synthesis/modal-synthesis.txt");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(userFile), kPaintDeadlineMs);

        // Without a window manager the client area is the frame; where the screen is too
        // small the window is moved up and left and shrunk to its height.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const int menuBar = MenuBarHeightHere();
        const QRect client = PlaceOnScreen(QRect(QPoint(283, 304), QSize(742, 607 + menuBar)),
                                           QSize(440, 500 + menuBar), screen)
                                 .adjusted(0, menuBar, 0, 0);
        const QRect buttons(client.topLeft() + QPoint(8, client.height() - 223 - 40),
                            QSize(289, 25));
        const QImage shot =
            GrabScreenWhen(QGuiApplication::primaryScreen(), [&](const QImage& image) {
                // Painted: the chart's area mostly white (the bare screen is black), and
                // the buttons' captions there.
                const QRect chart(client.topLeft(), QSize(client.width(), 300));
                int white = 0;
                for (int y = chart.top(); y <= chart.bottom(); y += 4) {
                    for (int x = chart.left(); x <= chart.right(); x += 4) {
                        if (image.pixel(x, y) == qRgb(255, 255, 255)) ++white;
                    }
                }
                return white > (chart.width() / 4) * (chart.height() / 4) / 2 &&
                       CountDark(image, buttons) > 100;
            });
        started.kill();
        started.waitForFinished(5000);
        QVERIFY(shot.save(QStringLiteral(MODAL_SCREENSHOT_DIR "/first_start.png")));
        QVERIFY(CountDark(shot, buttons) > 100);

        QFile file(userFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.contains("\npart=0,5\n") && text.contains("\nalfastep=0,1\n"),
                 text.constData());

        TestWindow russian = MakeWindow(userFile.toStdString(), /*recordClipboard=*/false);
        russian.window->setDecimalSeparatorSource([] { return ','; });
        QVERIFY(RunScan(*russian.window));
        TestWindow classic = MakeWindow(MODAL_EXAMPLE_PARAMETERS, /*recordClipboard=*/false);
        classic.window->setDecimalSeparatorSource([] { return '.'; });
        QVERIFY(RunScan(*classic.window));
        QCOMPARE(LogLines(*russian.window), LogLines(*classic.window));
        QVERIFY(LogLines(*russian.window).contains(QString::fromUtf8("Результаты синтеза:")));
    }

    // The window and the response window kept on the screen's free area, whatever its size:
    // at the classic place where they fit, moved and shrunk where they do not.
    void windowsStayOnTheScreen() {
        ScreenPlacement placement;
        qApp->installEventFilter(&placement);
        TestWindow made = MakeWindow(MODAL_EXAMPLE_PARAMETERS, /*recordClipboard=*/false);
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        const QRect available = window.screen()->availableGeometry();
        // By the frame as the window system has it: with a window manager, title bar and all.
        MODAL_TRY_VERIFY2(available.contains(FrameOf(window)),
                          qPrintable(Describe(FrameOf(window))));
        const QRect classic(QPoint(283, 304), WindowSizeFor(window, QSize(742, 607)));
        if (available.contains(classic)) QCOMPARE(window.geometry(), classic);
        QVERIFY(window.width() >= 440 && window.clientArea->height() >= 500);
        QVERIFY(RunScan(window));
        window.chartTools().showResponseAction->trigger();
        ResponseWindow* response = window.chartTools().responseWindow();
        QVERIFY(response);
        QVERIFY(QTest::qWaitForWindowExposed(response, kPatienceMs));
        MODAL_TRY_VERIFY2(available.contains(FrameOf(*response)),
                          qPrintable(Describe(FrameOf(*response))));
        // The panel's lines can all be read: shown whole, or scrolled to.
        QLabel& panel = response->panel();
        MODAL_TRY_VERIFY(panel.height() >= panel.heightForWidth(panel.width()));
        // Painted: the response's curves in front (the screen's pixels, at any scale).
        const QImage shot = GrabScreenWhen(window.screen(), [&](const QImage& image) {
            return CountTinted(image, image.rect(), Hue::Blue) > 200 &&
                   CountTinted(image, image.rect(), Hue::Green) > 200;
        });
        QVERIFY(CountTinted(shot, shot.rect(), Hue::Blue) > 200);
        QVERIFY(shot.save(QStringLiteral(MODAL_SCREENSHOT_DIR "/windows_on_screen.png")));
        qApp->removeEventFilter(&placement);
    }

    void copiesReachTheXClipboard_data() {
        QTest::addColumn<bool>("copyChart");
        QTest::addColumn<QSize>("size");
        QTest::newRow("chart") << true << QSize(742, 337);
        QTest::newRow("window") << false << QSize(742, 607);
    }
    void copiesReachTheXClipboard() {
        QFETCH(bool, copyChart);
        QFETCH(QSize, size);
        if (QStandardPaths::findExecutable("xclip").isEmpty()) QSKIP("xclip is not installed");
        TestWindow made = MakeWindow(MissingParameterFile(), /*recordClipboard=*/false);
        MainWindow& window = *made.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        (copyChart ? window.copyChartAction : window.copyWindowAction)->trigger();
        QVERIFY(made.boxes->errors.isEmpty());

        const QByteArray targets =
            RunServingEvents("xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"});
        QVERIFY2(targets.contains("image/png"), targets.constData());

        const QByteArray png =
            RunServingEvents("xclip", {"-selection", "clipboard", "-t", "image/png", "-o"});
        QImage pasted;
        QVERIFY(pasted.loadFromData(png, "PNG"));
        QCOMPARE(pasted.size(), size);
    }
};

}  // namespace modal::test

QTEST_MAIN(modal::test::WindowXvfbTest)
#include "window_xvfb_test.moc"
