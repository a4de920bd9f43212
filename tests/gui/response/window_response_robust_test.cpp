// SPDX-License-Identifier: GPL-3.0-or-later
// The corners' step responses in the response window: a thin grey bundle behind the nominal
// x(t), out of the legend, only while the Robust section has a tolerance.
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QtTest>
#include <string>
#include <vector>

#include "model/gains.h"
#include "model/response.h"
#include "qt_test_registry.h"
#include "response_window_fixture.h"
#include "synthesis/robust/corners.h"

namespace modal::test {
namespace {

const std::string kWithTolerances =
    std::string(kExampleParameters) + "[Robust]\nMsmax=2.5\ndKu=10\ndpart=20\n";
const std::string kLimitAlone = std::string(kExampleParameters) + "[Robust]\nMsmax=2.5\n";

std::vector<QLineSeries*> CornerCurves(const QChart& chart) {
    std::vector<QLineSeries*> curves;
    for (QAbstractSeries* series : chart.series()) {
        if (series->objectName() == QLatin1String("ResponseCorner")) {
            curves.push_back(static_cast<QLineSeries*>(series));
        }
    }
    return curves;
}

}  // namespace

class WindowResponseRobustTest : public QObject {
    Q_OBJECT

  private slots:
    // Two tolerances: four corners, each drawn from its own run with the degree's nominal
    // gains, before (under) the window's own curves, in grey, thinner than x(t).
    void drawsTheCornersBehindTheNominalCurve() {
        ResponseOfDegree degree(kWithTolerances.c_str());
        QVERIFY(degree.open("1.6"));
        const ResponseChartParts& parts = degree.response->chart();
        const std::vector<QLineSeries*> curves = CornerCurves(*parts.chart);
        QCOMPARE(curves.size(), std::size_t{4});
        const QList<QAbstractSeries*> order = parts.chart->series();
        QVERIFY(order.indexOf(curves.back()) < order.indexOf(parts.x));
        QVERIFY(order.indexOf(curves.back()) < order.indexOf(parts.u));

        const ModelParameters params = ResponseParameters(ParameterSource{degree.file, '.'});
        const std::vector<ModelParameters> corners = RobustCorners(params);
        QCOMPARE(corners.size(), curves.size());
        for (std::size_t i = 0; i < curves.size(); ++i) {
            QLineSeries& curve = *curves[i];
            QVERIFY(curve.pen().widthF() < parts.x->pen().widthF());
            QCOMPARE(curve.pen().color().red(), curve.pen().color().blue());
            for (QLegendMarker* marker : parts.chart->legend()->markers(&curve)) {
                QVERIFY(!marker->isVisible());
            }
            const Response run = ComputeResponse(corners[i], GainsFor(params, 1.6f));
            QVERIFY(curve.count() > 10);
            // Thinned to the plot's columns as x(t) is: never more points than rows.
            QVERIFY(curve.count() <= qsizetype(run.rows.size()));
            QCOMPARE(curve.points().back(), QPointF(run.rows.back().t, run.rows.back().x));
        }
        // Their runs differ: the bundle spreads.
        QVERIFY(curves.front()->points().back() != curves.back()->points().back());
    }

    // No tolerance, or a degree shown after, in a window whose file lost them: no bundle.
    void noBundleWithoutTolerances() {
        ResponseOfDegree degree(kLimitAlone.c_str());
        QVERIFY(degree.open("1.6"));
        QVERIFY(CornerCurves(*degree.response->chart().chart).empty());

        ResponseOfDegree robust(kWithTolerances.c_str());
        QVERIFY(robust.open("1.6"));
        QCOMPARE(CornerCurves(*robust.response->chart().chart).size(), std::size_t{4});
        WriteFile(robust.folder, "params.txt", kExampleParameters);
        QVERIFY(robust.open("1.5"));
        QVERIFY(CornerCurves(*robust.response->chart().chart).empty());
    }
};

}  // namespace modal::test

MODAL_QT_TEST(window_response_robust_test, modal::test::WindowResponseRobustTest)
#include "window_response_robust_test.moc"
