// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/response/response_runner.h"

#include <exception>

#include "model/command_error.h"
#include "presentation/error_text.h"
#include "synthesis/setup_refusals.h"

namespace modal {
namespace {

class DroppedLog : public LogSink {
  public:
    void appendLine(const std::string&) override {}
};

// The exact check at the response's rows; its failure is the outcome's second message, and
// the model's curves still stand.
void addExactCheck(ResponseRunner::Outcome& outcome, const ResponseRunner::ExactJob& exact,
                   const std::atomic<bool>& stop) {
    try {
        outcome.exact = exact(*outcome.response, stop);
    } catch (const CommandInterrupted&) {
        throw;
    } catch (const std::exception& error) {
        outcome.exactError = QString::fromStdString(FailureMessage(error));
    }
}

// The analysis after the curves; its failure is a message of its own, and the curves still
// stand.
void addReport(ResponseRunner::Outcome& outcome, const ResponseRunner::AnalysisJob& analysis,
               const std::atomic<bool>& stop) {
    try {
        outcome.report =
            analysis(*outcome.response, outcome.exact ? &*outcome.exact : nullptr, stop);
    } catch (const CommandInterrupted&) {
        throw;
    } catch (const std::exception& error) {
        outcome.reportError = QString::fromStdString(FailureMessage(error));
    }
}

}  // namespace

ModelParameters ResponseParameters(const ParameterSource& source) {
    ModelParameters state;
    DroppedLog dropped;
    LoadParameters(state, source, dropped);
    RefuseMeaninglessSetup(state);
    return state;
}

ResponseRunner::ExactJob ExactCheckFromFile(const ParameterSource& source, float alfa) {
    return [source, alfa](const Response& response, const std::atomic<bool>& stop) {
        ParameterSource stoppable = source;
        stoppable.stop = &stop;  // ends a wait for a parameter file that is a FIFO
        const ModelParameters params = ResponseParameters(stoppable);
        return ExactTrajectoryAtRows(params, GainsFor(params, alfa), response, &stop);
    };
}

ResponseRunner::AnalysisJob AnalysisFromFile(const ParameterSource& source, float alfa) {
    return [source, alfa](const Response& response, const ExactTrajectory* exact,
                          const std::atomic<bool>& stop) {
        return ReportDegree(ResponseParameters(source), alfa, response, exact, &stop);
    };
}

ResponseRunner::ResponseRunner(Computation computation, QObject* parent)
    : QObject(parent),
      computation_(std::move(computation)),
      jobs_([this](JobOutcome<Outcome> outcome) {
          if (outcome.result) emit finished(*outcome.result);
      }) {}

ResponseRunner::~ResponseRunner() = default;

void ResponseRunner::start(float alfa) {
    ExactJob exact = exactComputation_ ? exactComputation_(alfa) : ExactJob();
    AnalysisJob analysis = analysisComputation_ ? analysisComputation_(alfa) : AnalysisJob();
    jobs_.start([job = computation_(alfa), exact, analysis, alfa](const std::atomic<bool>& stop) {
        Outcome outcome;
        outcome.alfa = alfa;
        // The failure goes to the window as text, so that the outcome always names its degree.
        try {
            outcome.response = job(stop);
            if (exact) addExactCheck(outcome, exact, stop);
            if (analysis) addReport(outcome, analysis, stop);
        } catch (const std::exception& error) {
            outcome.response.reset();
            outcome.error = QString::fromStdString(FailureMessage(error));
        }
        return outcome;
    });
}

bool ResponseRunner::busy() const {
    return jobs_.busy();
}

void ResponseRunner::waitForOutcome() {
    jobs_.finishNow();
}

}  // namespace modal
