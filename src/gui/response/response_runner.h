// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "gui/jobs/qt_job_runner.h"
#include "gui/response/degree_report.h"
#include "model/response.h"
#include "params/load_parameters.h"
#include "synthesis/exact/exact_delay.h"

namespace modal {

// Computes step responses off the window's thread, one wanted at a time: a new request
// stops the one before at its next integration step, and only the newest one's outcome
// is reported.
class ResponseRunner : public QObject {
    Q_OBJECT

  public:
    // Runs on a worker thread: the response, or an exception; `stop` asks it to end early
    // (CommandInterrupted).
    using Job = std::function<Response(const std::atomic<bool>& stop)>;
    // Called on the runner's thread at each start: the job for `alfa`, holding copies of
    // everything it reads, so that the worker shares nothing with the window.
    using Computation = std::function<Job(float alfa)>;

    // Runs on the same worker after a Job: the exact dead-time check at the response's row
    // times (ExactTrajectoryAtRows), or an exception.
    using ExactJob =
        std::function<ExactTrajectory(const Response& response, const std::atomic<bool>& stop)>;
    // Called on the runner's thread at each start: the exact check for `alfa`, or an empty
    // function when it is not wanted.
    using ExactComputation = std::function<ExactJob(float alfa)>;

    // Runs on the same worker after the response and the exact check: the degree's
    // analysis (ReportDegree), or an exception.
    using AnalysisJob = std::function<DegreeReport(
        const Response& response, const ExactTrajectory* exact, const std::atomic<bool>& stop)>;
    // Called on the runner's thread at each start: the analysis for `alfa`, or an empty
    // function.
    using AnalysisComputation = std::function<AnalysisJob(float alfa)>;

    struct Outcome {
        float alfa = 0;
        std::optional<Response> response;
        QString error;                         // the failure's message when there is no response
        std::optional<ExactTrajectory> exact;  // when the check was wanted and ran
        QString exactError;                    // its failure's message
        std::optional<DegreeReport> report;    // when the analysis was wanted and ran
        QString reportError;                   // its failure's message
    };

    explicit ResponseRunner(Computation computation, QObject* parent = nullptr);
    // Adds the exact check to the computations started from now on.
    void setExactComputation(ExactComputation exact) { exactComputation_ = std::move(exact); }
    // Adds the analysis to the computations started from now on.
    void setAnalysisComputation(AnalysisComputation analysis) {
        analysisComputation_ = std::move(analysis);
    }
    // Stops what still runs and waits for it: the computations use the caller's data.
    ~ResponseRunner() override;

    void start(float alfa);
    bool busy() const;
    // Waits for the newest computation and delivers its outcome now (for tests and
    // closing).
    void waitForOutcome();

  signals:
    // On the runner's thread, for the newest request only.
    void finished(const modal::ResponseRunner::Outcome& outcome);

  private:
    Computation computation_;
    ExactComputation exactComputation_;
    AnalysisComputation analysisComputation_;
    QtJobRunner<Outcome> jobs_;
};

// The parameters as `source` has them now, read without logging their echo (it belongs to
// the commands' log, not to a response view), in a state of their own; throws the refusals
// of a setup whose runs could not mean anything.
ModelParameters ResponseParameters(const ParameterSource& source);

// The exact check of `alfa` with the parameters `source` has when the job runs, as the
// response window's computations read them.
ResponseRunner::ExactJob ExactCheckFromFile(const ParameterSource& source, float alfa);

// The analysis of `alfa` with the parameters `source` has when the job runs.
ResponseRunner::AnalysisJob AnalysisFromFile(const ParameterSource& source, float alfa);

}  // namespace modal
