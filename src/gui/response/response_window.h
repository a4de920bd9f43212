// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBrush>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "export/plot_request.h"
#include "gui/chart/bode_chart.h"
#include "gui/chart/nyquist_chart.h"
#include "gui/chart/response_chart.h"
#include "gui/chart/response_look.h"
#include "gui/chart/step_figure_marks.h"
#include "gui/response/degree_comparison.h"
#include "gui/response/response_runner.h"
#include "gui/response/response_seams.h"

class QAction;
class QLabel;
class QLineSeries;
class QMenu;
class QScrollArea;
class QTabWidget;

namespace modal {

class ChartTip;

// What the window that owns response windows may offer them: the exact dead-time check of a
// degree, while the user wants it (an empty job otherwise). A response window whose parent
// offers it asks at each degree, and draws the exact x(t) dashed beside the model's.
class ExactCheckOffer {
  public:
    virtual ResponseRunner::ExactJob exactCheckFor(float alfa) const = 0;

  protected:
    ~ExactCheckOffer() = default;
};

// "Переходный процесс": a window of its own, not modal, for one stability degree, named in
// its title. Three tabs: the step response x(t) (left axis) and u(t) (right axis) with a
// legend, the set point and its ±5% band; "Частотные характеристики", the open loop's |L(jω)|
// and phase over a logarithmic ω with the crossings marked with their margins; and "Годограф
// Найквиста", L(jω) in the complex plane around −1 with the circle of 1/Ms. Under them, a
// panel with the degree's analysis lines (while computing, and when the computation fails,
// it says so). Each chart reads out the point under the pointer, zooms into a rubber band
// and goes back at a double click, and has the context menu: copy the picture, "Сохранить
// график…", "Сохранить данные…", "Показать весь процесс". The response is computed off the
// window's thread.
class ResponseWindow : public QWidget {
    Q_OBJECT

  public:
    static constexpr QSize kDefaultSize{800, 660};
    // Below this, the legend and the axes would no longer fit; the panel's lines scroll.
    static constexpr QSize kMinimumSize{620, 500};

    ResponseWindow(ResponseRunner::Computation computation, QWidget* parent);
    ~ResponseWindow() override;

    // Adds the analysis (panel lines and frequency response) to the degrees shown from now on.
    void setAnalysisComputation(ResponseRunner::AnalysisComputation analysis);
    void setSeams(ResponseSeams seams) { seams_ = std::move(seams); }
    const ResponseSeams& seams() const { return seams_; }

    // Shows the window (raised) and computes the response of `alfa`.
    void showDegree(float alfa);
    // Draws `alfa` beside the window's degree once computed ("Добавить степень…"); throws
    // the refusal when six degrees are compared already. A degree compared already, or the
    // window's own, is left as it is.
    void compareDegree(float alfa);
    // The separator "Добавить степень…" reads a degree with (the parameter file's).
    void setDecimalSeparator(char separator) { decimalSeparator_ = separator; }
    DegreeComparison& comparison() const { return *comparison_; }

    // The degree shown or being computed; nothing before the first.
    std::optional<float> degree() const { return degree_; }
    bool computing() const { return runner_->busy(); }
    // Waits for the computation under way and shows its outcome.
    void waitForResponse() { runner_->waitForOutcome(); }
    // The panel's text, its lines separated by "\n".
    QString statusText() const;
    const ResponseChartParts& chart() const { return chart_; }
    const StepFigureMarks& stepFigureMarks() const { return figures_; }
    const BodeChartParts& bode() const { return bode_; }
    const NyquistChartParts& nyquist() const { return nyquist_; }
    // The Nyquist view's curve, marks and views for the degree shown.
    const NyquistPlot& nyquistPlot() const { return nyquistPlot_; }
    QTabWidget& tabs() const { return *tabs_; }
    QLabel& panel() const { return *panel_; }
    // The panel's frame: as high as its lines, or, where they would take too much of the
    // window's height, lower and scrolling.
    QScrollArea& panelArea() const { return *panelArea_; }
    QMenu& menu() const { return *menu_; }
    const ChartTip& responseTip() const { return *responseTip_; }
    const ChartTip& magnitudeTip() const { return *magnitudeTip_; }
    const ChartTip& phaseTip() const { return *phaseTip_; }
    const ChartTip& nyquistTip() const { return *nyquistTip_; }
    // The response shown, and the exact check's trajectory with it.
    const std::optional<Response>& shownResponse() const { return shown_; }
    // The time range the first view of the shown response spans.
    std::pair<double, double> firstView() const { return {0, firstViewEnd_}; }

    QAction* copyAction = nullptr;
    QAction* saveChartAction = nullptr;
    QAction* saveDataAction = nullptr;
    QAction* saveReportAction = nullptr;  // listed while the seams can save a report
    QAction* showWholeAction = nullptr;
    QAction* addDegreeAction = nullptr;
    QMenu* removeDegreeMenu = nullptr;

  signals:
    // The outcome of the newest degree is shown.
    void responseShown();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildMenu();
    void buildTips();
    void showOutcome(const ResponseRunner::Outcome& outcome);
    void redraw();
    void fitPanel();
    void refreshPanel();
    void askForDegree();
    void fillRemoveMenu();
    void zoomed();
    void takeZoom();
    void backFromZoom();
    void showWholeRun();
    void copyPicture();
    void saveChart();
    void saveData();
    void linkOmegaAxes();
    void roundBodeZooms();
    void fitBode();
    void keepNyquistRound();
    void showNyquistBox(const PlaneBox& box);
    void hideTips();
    QWidget& shownPicture() const;
    int pixelColumns() const;
    double runEnd() const;

    ResponseChartParts chart_;
    ResponseGuides guides_;
    StepFigureMarks figures_;
    std::vector<StepFigureMark> stepMarks_;  // the shown degree's step figures
    BodeChartParts bode_;
    NyquistChartParts nyquist_;
    NyquistPlot nyquistPlot_;
    std::optional<double> bodeFirstViewEnd_;    // the frequency charts' first view's ω end
    PlaneBox nyquistWanted_{-2, 1, -1.5, 1.5};  // what the Nyquist view must show
    QTabWidget* tabs_ = nullptr;
    QLabel* panel_ = nullptr;
    QScrollArea* panelArea_ = nullptr;
    QMenu* menu_ = nullptr;
    std::unique_ptr<ChartTip> responseTip_;
    std::unique_ptr<ChartTip> magnitudeTip_;
    std::unique_ptr<ChartTip> phaseTip_;
    std::unique_ptr<ChartTip> nyquistTip_;
    ResponseRunner* runner_ = nullptr;
    DegreeComparison* comparison_ = nullptr;
    char decimalSeparator_ = '.';
    // The panel's own lines for the degree shown (plain text), and whether they tell a
    // failure; the report of the degree shown, for the comparison's table.
    QString panelLines_;
    bool panelError_ = false;
    std::optional<DegreeReport> shownReport_;
    std::vector<QLineSeries*> bundle_;  // the corners' x(t), owned by the response chart
    ResponseSeams seams_;
    std::optional<float> degree_;
    std::optional<Response> shown_;
    std::optional<ExactTrajectory> shownExact_;
    int shownColumns_ = 0;
    double firstViewEnd_ = 1;
    bool unstable_ = false;  // the shown degree's loop is unstable: its chart says so
    QBrush titleBrush_;      // the chart title's own
    bool wholeRun_ = false;  // "Показать весь процесс" chosen for this degree
    bool settingRanges_ = false;  // the ranges change by the window's own hand
    bool zoomPending_ = false;
    bool fittingBode_ = false;     // the frequency charts' ranges change by the window's own hand
    bool fittingNyquist_ = false;  // so do the Nyquist view's
    // The ranges a rubber band chose (time, x, u; the value axes' rounded outwards), as the
    // axes showed them, held through redraws until the way back.
    std::optional<std::array<AxisRange, 3>> zoom_;
};

// The window's title for a degree: "Переходный процесс при alfa=1.600".
QString ResponseWindowTitle(float alfa);

}  // namespace modal
