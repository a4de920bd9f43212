// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <memory>
#include <optional>

#include "gui/chart/bode_chart.h"
#include "gui/chart/nyquist_chart.h"
#include "gui/plot/plot_export.h"
#include "report/report_request.h"

class QPainter;
class QWidget;

namespace modal {

// The two frequency charts laid out offscreen, one above the other, as the response window
// shows them first.
class LaidOutBode {
  public:
    explicit LaidOutBode(const FrequencyResponse& frequency);
    ~LaidOutBode();
    LaidOutBode(LaidOutBode&&) noexcept;
    LaidOutBode& operator=(LaidOutBode&&) = delete;

    double heightPerWidth() const;
    // Draws both charts into `target`, stretched to its width.
    void paint(QPainter& painter, const QRectF& target) const;

  private:
    std::unique_ptr<QWidget> window_;
    BodeChartParts parts_;
};

// The Nyquist view laid out offscreen as the response window's tab first shows it: around
// −1, at equal scales.
class LaidOutNyquist {
  public:
    LaidOutNyquist(const NyquistCurve& curve, const LoopMargins& margins);
    ~LaidOutNyquist();
    LaidOutNyquist(LaidOutNyquist&&) noexcept;
    LaidOutNyquist& operator=(LaidOutNyquist&&) = delete;

    // Draws the view square, as high as `target` allows, in the middle of its width.
    void paint(QPainter& painter, const QRectF& target) const;

  private:
    std::unique_ptr<QWidget> window_;
    NyquistChartParts parts_;
};

// Every chart of a report, laid out once for both passes over its pages: the scan's as
// --plot draws it, the degree's step response as --response --plot draws it, and its
// frequency charts and Nyquist view as the response window shows them (none where the loop's
// margins are not defined).
struct ReportCharts {
    std::optional<LaidOutChart> scan;
    std::optional<LaidOutChart> response;
    std::optional<LaidOutBode> bode;
    std::optional<LaidOutNyquist> nyquist;
};

// Lays out the charts of `request` on the Qt application's thread.
ReportCharts LayOutReportCharts(const ReportRequest& request);

}  // namespace modal
