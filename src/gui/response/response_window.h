#pragma once

#include <QWidget>
#include <optional>

#include "gui/chart/response_chart.h"
#include "gui/response/response_runner.h"

class QLabel;

namespace modal {

// What the window that owns response windows may offer them: the exact dead-time check of a
// degree, while the user wants it (an empty job otherwise). A response window whose parent
// offers it asks at each degree, and draws the exact x(t) dashed beside the model's.
class ExactCheckOffer {
  public:
    virtual ResponseRunner::ExactJob exactCheckFor(float alfa) const = 0;

  protected:
    ~ExactCheckOffer() = default;
};

// "Переходный процесс": a window of its own, not modal, with the step response x(t) (left
// axis) and u(t) (right axis) of one stability degree, named in its title. The response
// is computed off the window's thread; meanwhile, and when the computation fails, a line
// under the chart says so.
class ResponseWindow : public QWidget {
    Q_OBJECT

  public:
    static constexpr QSize kDefaultSize{742, 420};

    ResponseWindow(ResponseRunner::Computation computation, QWidget* parent);

    // Shows the window (raised) and computes the response of `alfa`.
    void showDegree(float alfa);

    // The degree shown or being computed; nothing before the first.
    std::optional<float> degree() const { return degree_; }
    bool computing() const { return runner_->busy(); }
    // Waits for the computation under way and shows its outcome.
    void waitForResponse() { runner_->waitForOutcome(); }
    QString statusText() const;
    const ResponseChartParts& chart() const { return chart_; }

  signals:
    // The outcome of the newest degree is shown.
    void responseShown();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void showOutcome(const ResponseRunner::Outcome& outcome);
    void redraw();
    int pixelColumns() const;

    ResponseChartParts chart_;
    QLabel* status_ = nullptr;
    ResponseRunner* runner_ = nullptr;
    std::optional<float> degree_;
    std::optional<Response> shown_;
    std::optional<ExactTrajectory> shownExact_;
    int shownColumns_ = 0;
};

// The window's title for a degree: "Переходный процесс при alfa=1.600".
QString ResponseWindowTitle(float alfa);

}  // namespace modal
