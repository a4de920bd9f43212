// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "gui/chart/bode_chart.h"
#include "gui/chart/column_thinning.h"
#include "gui/chart/nyquist_chart.h"
#include "gui/chart/response_chart.h"
#include "gui/response/response_runner.h"

class QLineSeries;

namespace modal {

// A degree drawn beside the response window's own, in a colour of its own.
struct ComparedDegree {
    float alfa = 0;
    Response response;
    std::optional<DegreeReport> report;  // when the analysis ran
    QColor colour;
};

// The degrees the response window compares with its own: each computed off the window's
// thread (one after another), then drawn over the three tabs in its colour: its x(t) on the
// response chart (named in the legend), its |L| and phase on the frequency charts, its L(jω)
// on the Nyquist view. Up to six degrees with the window's own.
class DegreeComparison : public QObject {
    Q_OBJECT

  public:
    static constexpr std::size_t kMostDegrees = 6;  // with the window's own

    struct Charts {
        const ResponseChartParts& response;
        const BodeChartParts& bode;
        const NyquistChartParts& nyquist;
    };

    DegreeComparison(Charts charts, ResponseRunner::Computation computation, QObject* parent);
    ~DegreeComparison() override;

    void setAnalysisComputation(ResponseRunner::AnalysisComputation analysis);

    // Adds `alfa` (computed, then shown); false when it is compared already or the six
    // places are taken.
    bool add(float alfa);
    // Takes `alfa` away (shown or still to compute).
    void remove(float alfa);
    // Every place is taken, the ones still computing counted.
    bool full() const { return degrees().size() + 1 >= kMostDegrees; }
    // The degrees compared, shown or still to compute, in the order they were added.
    std::vector<float> degrees() const;
    const std::vector<ComparedDegree>& shown() const { return shown_; }
    bool busy() const { return computing_.has_value(); }
    // Computes what is still to compute now (for tests and closing).
    void waitForAll();
    // Draws the compared x(t) thinned to `columns`, in the units the axes count in: call
    // after the window's own curves are drawn.
    void redraw(const PixelColumns& columns);

  signals:
    // A degree was shown or taken away.
    void changed();
    // A degree could not be computed: its message.
    void failed(const QString& message);

  private:
    struct Overlay {
        QLineSeries* x = nullptr;
        QLineSeries* magnitude = nullptr;
        QLineSeries* phase = nullptr;
        QLineSeries* nyquist = nullptr;
    };

    void startNext();
    void finished(const ResponseRunner::Outcome& outcome);
    QColor freeColour() const;
    Overlay addOverlay(const ComparedDegree& degree);
    void removeOverlay(const Overlay& overlay);

    Charts charts_;
    ResponseRunner* runner_ = nullptr;
    std::deque<float> pending_;
    std::optional<float> computing_;
    std::vector<ComparedDegree> shown_;
    std::vector<Overlay> overlays_;  // one per shown degree
    PixelColumns columns_;
};

// The panel's table of the figures of `own` (the window's degree) and of the compared
// degrees, as rich text: a row per degree, its alfa in its colour.
QString ComparisonTable(float ownAlfa, const Response& own, const DegreeReport* ownReport,
                        const std::vector<ComparedDegree>& compared);

}  // namespace modal
