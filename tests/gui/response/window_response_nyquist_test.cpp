// SPDX-License-Identifier: GPL-3.0-or-later
// The response window's Nyquist tab: the curve and its mirror, the marks with their margins,
// the sensitivity circle the curve touches, circles that stay round at any size, the first
// view around −1, the read-out, the zoom and the way back, and an unstable loop.
#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTabWidget>
#include <QValueAxis>
#include <QtTest>
#include <cmath>

#include "gui/chart/chart_tip.h"
#include "gui/chart/nyquist_chart.h"
#include "patient_waits.h"
#include "qt_test_registry.h"
#include "response_window_fixture.h"

namespace modal::test {
namespace {

void SendToNyquist(QWidget* target, QEvent::Type type, QPoint position, Qt::MouseButton button,
                   Qt::MouseButtons buttons) {
    QMouseEvent event(type, position, target->mapToGlobal(position), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

QPoint OnNyquistViewport(const NyquistChartParts& parts, QPointF value) {
    return parts.view->mapFromScene(
        parts.chart->mapToScene(parts.chart->mapToPosition(value, parts.curve)));
}

// Pixels per unit along Re and along Im, as the chart maps them.
std::pair<double, double> Scales(const NyquistChartParts& parts) {
    const QPointF origin = parts.chart->mapToPosition(QPointF(0, 0), parts.curve);
    const QPointF re = parts.chart->mapToPosition(QPointF(1, 0), parts.curve);
    const QPointF im = parts.chart->mapToPosition(QPointF(0, 1), parts.curve);
    return {re.x() - origin.x(), origin.y() - im.y()};
}

bool EqualScales(const NyquistChartParts& parts) {
    const auto [re, im] = Scales(parts);
    return re > 0 && std::fabs(re - im) <= 0.01 * re;
}

bool Shows(const NyquistChartParts& parts, double re, double im) {
    return re >= parts.re->min() && re <= parts.re->max() && im >= parts.im->min() &&
           im <= parts.im->max();
}

QStringList MarkLabels(const NyquistChartParts& parts) {
    QStringList labels;
    for (QGraphicsTextItem* label :
         parts.chart->findChildren<QGraphicsTextItem*>("NyquistMarkLabel")) {
        if (label->isVisible()) labels << label->toPlainText();
    }
    return labels;
}

}  // namespace

class WindowResponseNyquistTest : public QObject {
    Q_OBJECT

  private slots:
    void theCurveItsMirrorAndTheMarks() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6"));
        ResponseWindow& window = *degree.response;
        QCOMPARE(window.tabs().tabText(2), QString("Годограф Найквиста"));
        window.tabs().setCurrentIndex(2);
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        const NyquistChartParts& parts = window.nyquist();
        const NyquistPlot& plot = window.nyquistPlot();
        QVERIFY(plot.points.size() >= 2000);
        QCOMPARE(parts.curve->count(), qsizetype(plot.points.size()));
        QCOMPARE(parts.mirror->count(), parts.curve->count());
        for (qsizetype i = 0; i < parts.curve->count(); i += 97) {
            const auto& point = plot.points[std::size_t(i)];
            QCOMPARE(parts.curve->at(i), QPointF(point.re, point.im));
            QCOMPARE(parts.mirror->at(i), QPointF(point.re, -point.im));
        }
        QCOMPARE(parts.minusOne->count(), 1);
        QCOMPARE(parts.minusOne->at(0), QPointF(-1, 0));
        for (const QPointF& p : parts.unitCircle->points()) {
            QVERIFY(std::fabs(std::hypot(p.x(), p.y()) - 1) < 1e-12);
        }
        // The example's margins at its optimum, as the Bode tab and the panel give them.
        const QStringList labels = MarkLabels(parts);
        QVERIFY2(labels.contains("по фазе 18.25°"), qPrintable(labels.join('|')));
        QVERIFY2(labels.contains("по амплитуде 2.94 дБ"), qPrintable(labels.join('|')));
        QVERIFY2(labels.filter(QRegularExpression("^Ms=4\\.4[0-9]{2}$")).size() == 1,
                 qPrintable(labels.join('|')));
        QVERIFY(window.statusText().contains("Ms=" + labels.filter("Ms=").front().mid(3)));
    }

    void theSensitivityCircleTouchesTheCurve() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6"));
        const NyquistChartParts& parts = degree.response->nyquist();
        const NyquistPlot& plot = degree.response->nyquistPlot();
        QVERIFY(plot.sensitivityRadius);
        const double radius = *plot.sensitivityRadius;
        QVERIFY(parts.sensitivityCircle->count() > 100);
        for (const QPointF& p : parts.sensitivityCircle->points()) {
            QVERIFY(std::fabs(std::hypot(p.x() + 1, p.y()) - radius) < 1e-12);
        }
        double nearest = 1e300;
        for (const QPointF& p : parts.curve->points()) {
            nearest = std::min(nearest, std::hypot(p.x() + 1, p.y()));
        }
        QVERIFY2(std::fabs(nearest - radius) <= 1e-9 * radius,
                 qPrintable(QString("%1 against %2").arg(nearest).arg(radius)));
    }

    // Circles stay round: one length for a unit of Re and of Im at any size of the window,
    // and the first view keeps −1, the unit circle and the marks in sight.
    void circlesStayRoundAtAnySize() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6"));
        ResponseWindow& window = *degree.response;
        window.tabs().setCurrentIndex(2);
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        const NyquistChartParts& parts = window.nyquist();
        for (const QSize size :
             {QSize(800, 660), QSize(1000, 560), ResponseWindow::kMinimumSize, QSize(640, 900)}) {
            window.resize(size);
            MODAL_TRY_VERIFY2(EqualScales(parts), qPrintable(QString("%1×%2: %3 against %4")
                                                                 .arg(size.width())
                                                                 .arg(size.height())
                                                                 .arg(Scales(parts).first)
                                                                 .arg(Scales(parts).second)));
            for (const auto& [re, im] : {std::pair{-1.0, 1.0}, {1.0, -1.0}, {-1.0, 0.0}}) {
                QVERIFY(Shows(parts, re, im));
            }
            QVERIFY(parts.chart->plotArea().width() > 150 &&
                    parts.chart->plotArea().height() > 150);
        }
    }

    void theReadoutZoomAndWayBack() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("1.6"));
        ResponseWindow& window = *degree.response;
        window.tabs().setCurrentIndex(2);
        QVERIFY(QTest::qWaitForWindowExposed(&window, kPatienceMs));
        const NyquistChartParts& parts = window.nyquist();
        MODAL_TRY_VERIFY(EqualScales(parts));
        // The read-out at the phase margin's crossing, on the unit circle.
        const NyquistPlot& plot = window.nyquistPlot();
        const auto crossing = std::find_if(plot.points.begin(), plot.points.end(), [](auto& p) {
            return std::fabs(std::hypot(p.re, p.im) - 1) < 1e-9;
        });
        QVERIFY(crossing != plot.points.end());
        QWidget* viewport = parts.view->viewport();
        SendToNyquist(viewport, QEvent::MouseMove,
                      OnNyquistViewport(parts, {crossing->re, crossing->im}), Qt::NoButton,
                      Qt::NoButton);
        QVERIFY(window.nyquistTip().shown());
        const QString text = window.nyquistTip().text();
        QVERIFY2(text.startsWith("ω=2.03") || text.startsWith("ω=2.04"), qPrintable(text));
        // A point within the pointer's reach: |L| within a few pixels' worth of 1.
        const double magnitude = text.section("|L|=", 1).toDouble();
        QVERIFY2(std::fabs(magnitude - 1) < 0.02, qPrintable(text));
        // A rubber band around −1 zooms in, still at equal scales; a double click goes back.
        const double firstWidth = parts.re->max() - parts.re->min();
        const QPoint from = OnNyquistViewport(parts, {-1.5, 0.4});
        const QPoint to = OnNyquistViewport(parts, {-0.6, -0.3});
        SendToNyquist(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendToNyquist(viewport, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        SendToNyquist(viewport, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        SendToNyquist(viewport, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        MODAL_TRY_VERIFY(EqualScales(parts));
        QVERIFY(parts.re->max() - parts.re->min() < firstWidth / 2);
        QVERIFY(Shows(parts, -1, 0));
        SendToNyquist(viewport, QEvent::MouseButtonDblClick, from, Qt::LeftButton, Qt::LeftButton);
        MODAL_TRY_VERIFY(EqualScales(parts));
        // The first view again (its labels may take a pixel more or less of the plot area).
        QVERIFY(Shows(parts, plot.firstView.left, plot.firstView.bottom));
        QVERIFY(Shows(parts, plot.firstView.right, plot.firstView.top));
        MODAL_TRY_VERIFY2(
            std::fabs(parts.re->max() - parts.re->min() - firstWidth) < 0.05 * firstWidth,
            qPrintable(QString("%1..%2 against %3")
                           .arg(parts.re->min())
                           .arg(parts.re->max())
                           .arg(firstWidth)));
        // The whole curve, down to the low frequencies' far arm.
        window.showWholeAction->trigger();
        MODAL_TRY_VERIFY(EqualScales(parts));
        QVERIFY(Shows(parts, plot.points.front().re, plot.points.front().im));
    }

    // A degree that failed leaves nothing to show: the axes keep their ranges (a box of no
    // size has no scale to fit).
    void anEmptyViewKeepsTheAxes() {
        QWidget parent;
        const NyquistChartParts parts = BuildNyquistChart(&parent);
        const PlaneBox before = ShownNyquistBox(parts);
        ShowNyquist(parts, NyquistPlot{});
        ShowNyquistBox(parts, PlaneBox{});
        ShowNyquistBox(parts, PlaneBox{-1, std::nan(""), -1, 1});
        const PlaneBox after = ShownNyquistBox(parts);
        QCOMPARE(after.left, before.left);
        QCOMPARE(after.right, before.right);
        QCOMPARE(after.bottom, before.bottom);
        QCOMPARE(after.top, before.top);
        QCOMPARE(parts.curve->count(), 0);
    }

    // An unstable loop's Ms means nothing: no circle, no Ms mark; its crossings are marked.
    void anUnstableLoopHasNoSensitivityCircle() {
        ResponseOfDegree degree;
        QVERIFY(degree.open("2.5"));
        const NyquistChartParts& parts = degree.response->nyquist();
        QVERIFY(parts.curve->count() > 100);
        QCOMPARE(parts.sensitivityCircle->count(), 0);
        const QStringList labels = MarkLabels(parts);
        QVERIFY2(labels.filter("Ms=").isEmpty(), qPrintable(labels.join('|')));
        QVERIFY2(!labels.filter("по фазе").isEmpty(), qPrintable(labels.join('|')));
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_response_nyquist_test, modal::test::WindowResponseNyquistTest)

#include "window_response_nyquist_test.moc"
