// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>
#include <vector>

class QChart;
class QChartView;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;
class QWidget;

namespace modal {

// One frequency of the open loop's response: |L(jω)| in dB and its phase in degrees.
struct BodePoint {
    double omega = 0;
    double magnitudeDb = 0;
    double phaseDeg = 0;
};

// A crossing marked on one of the two charts: a point at (omega, value) with its label (none
// when empty).
struct BodeMark {
    double omega = 0;
    double value = 0;
    QString label;
};

// What the frequency charts show: the curves in ascending ω, the marks of the magnitude
// chart (on the 0 dB line and where the phase crosses −180°) and of the phase chart.
struct BodePlot {
    std::vector<BodePoint> points;
    // Where the first view's ω axis ends: a little beyond the highest crossing, so that the
    // phase a long delay winds down to far beyond it stays out of the first view.
    std::optional<double> firstViewEnd;
    std::vector<BodeMark> magnitudeMarks;
    std::vector<BodeMark> phaseMarks;
};

// The two charts of the "Частотные характеристики" tab, one above the other over the same
// logarithmic ω axis: |L| in dB with the 0 dB line, the phase in degrees with the −180° line.
struct BodeChartParts {
    QWidget* widget = nullptr;  // holds both views
    QChartView* magnitudeView = nullptr;
    QChartView* phaseView = nullptr;
    QChart* magnitude = nullptr;
    QChart* phase = nullptr;
    QLineSeries* magnitudeCurve = nullptr;
    QLineSeries* phaseCurve = nullptr;
    QLineSeries* zeroDb = nullptr;
    QLineSeries* minus180 = nullptr;
    QLogValueAxis* magnitudeOmega = nullptr;
    QLogValueAxis* phaseOmega = nullptr;
    QValueAxis* db = nullptr;
    QValueAxis* degrees = nullptr;
};

// Builds the empty charts under `parent`: views "BodeMagnitudeChart" and "BodePhaseChart".
BodeChartParts BuildBodeChart(QWidget* parent);

// Shows `plot`; an empty one clears the charts. Each mark is a point series of its own named
// "BodeMark"; its label a text item "BodeMarkLabel" beside the point (below and left of it
// when the point lies under the chart's guide line, above and right when above it, where the
// falling curves leave room; on the other side where it would leave the plot). The first
// view: FitBode up to the plot's firstViewEnd.
void ShowBode(const BodeChartParts& parts, const BodePlot& plot);

// Fits the ω axes from the first point to `omegaEnd` (all the points when absent, and at
// least a decade), and the value axes to the curves in that range and the lines of 0 dB and
// −180°: the phase in whole angles (PhaseLimits).
void FitBode(const BodeChartParts& parts, std::optional<double> omegaEnd = std::nullopt);

}  // namespace modal
