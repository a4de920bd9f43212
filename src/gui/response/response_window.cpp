#include "gui/response/response_window.h"

#include "gui/texts/window_texts.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QVBoxLayout>

#include "log/log_line.h"

namespace modal {
namespace {

// The exact check's part of the status line.
QString exactStatusOf(const ResponseRunner::Outcome& outcome) {
    if (!outcome.exactError.isEmpty())
        return QString::fromUtf8(kExactStatusPrefix) + outcome.exactError;
    if (!outcome.exact) return QString();
    if (!outcome.exact->run.completed) {
        return QString::fromUtf8(kExactAbandonedStatus);
    }
    return QString::fromStdString(
        FormatLogLine(kExactStatusLine, {outcome.exact->run.e, outcome.exact->run.uMax}));
}

QString statusOf(const Response& response) {
    if (response.completed) {
        return QString::fromStdString(FormatLogLine(
            kResponseStatusLine,
            {static_cast<double>(response.result.e), static_cast<double>(response.result.uMax)}));
    }
    const double end = response.rows.empty() ? 0.0 : response.rows.back().t;
    return QString::fromStdString(FormatLogLine(kResponseAbandonedLine, {end}));
}

}  // namespace

QString ResponseWindowTitle(float alfa) {
    return QString::fromStdString(FormatLogLine(kResponseTitleLine, {static_cast<double>(alfa)}));
}

ResponseWindow::ResponseWindow(ResponseRunner::Computation computation, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ResponseWindow"));
    setWindowTitle(QString::fromUtf8(kResponseTitle));
    chart_ = BuildResponseChart(this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("ResponseStatus"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->setContentsMargins(8, 2, 8, 4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(chart_.view, 1);
    layout->addWidget(status_);
    runner_ = new ResponseRunner(std::move(computation), this);
    if (const auto* offer = dynamic_cast<const ExactCheckOffer*>(parent)) {
        runner_->setExactComputation([offer](float alfa) { return offer->exactCheckFor(alfa); });
    }
    connect(runner_, &ResponseRunner::finished, this,
            [this](const ResponseRunner::Outcome& outcome) { showOutcome(outcome); });
    resize(kDefaultSize);
}

void ResponseWindow::showDegree(float alfa) {
    degree_ = alfa;
    setWindowTitle(ResponseWindowTitle(alfa));
    status_->setText(QString::fromUtf8(kComputingText));
    status_->setStyleSheet(QString());
    runner_->start(alfa);
    show();
    raise();
}

QString ResponseWindow::statusText() const {
    return status_->text();
}

void ResponseWindow::showOutcome(const ResponseRunner::Outcome& outcome) {
    shown_ = outcome.response;
    shownExact_ = outcome.exact;
    if (outcome.response) {
        status_->setText(statusOf(*outcome.response) + exactStatusOf(outcome));
    } else {
        // The curves of another degree would mislead: the chart shows none.
        status_->setText(outcome.error);
        status_->setStyleSheet(QStringLiteral("color: #b00000"));
    }
    redraw();
    emit responseShown();
}

void ResponseWindow::redraw() {
    if (!degree_) return;
    shownColumns_ = pixelColumns();
    const std::span<const ExactSample> exact =
        shownExact_ ? std::span<const ExactSample>(shownExact_->samples)
                    : std::span<const ExactSample>();
    ShowResponse(chart_, shown_ ? *shown_ : Response{}, exact, *degree_, shownColumns_);
}

int ResponseWindow::pixelColumns() const {
    // The plot area is narrower than the view: a few spare columns cost nothing.
    return static_cast<int>(chart_.view->width() * chart_.view->devicePixelRatioF());
}

void ResponseWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (shown_ && pixelColumns() != shownColumns_) redraw();
}

}  // namespace modal
