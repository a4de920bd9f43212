#include "gui/response/response_runner.h"

#include <QtConcurrent/QtConcurrentRun>
#include <exception>

#include "model/command_error.h"
#include "synthesis/error_text.h"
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

}  // namespace

ModelState ResponseParameters(const ParameterSource& source) {
    ModelState state;
    DroppedLog dropped;
    LoadParameters(state, source, dropped);
    RefuseMeaninglessSetup(state);
    return state;
}

ResponseRunner::ExactJob ExactCheckFromFile(const ParameterSource& source, float alfa) {
    return [source, alfa](const Response& response, const std::atomic<bool>& stop) {
        return ExactTrajectoryAtRows(ResponseParameters(source), alfa, response, &stop);
    };
}

ResponseRunner::ResponseRunner(Computation computation, QObject* parent)
    : QObject(parent), computation_(std::move(computation)) {}

ResponseRunner::~ResponseRunner() {
    for (const Running& job : jobs_) job.stop->store(true);
    for (const Running& job : jobs_) job.watcher->waitForFinished();
}

void ResponseRunner::start(float alfa) {
    for (const Running& job : jobs_) job.stop->store(true);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto* watcher = new QFutureWatcher<Outcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] { deliver(watcher); });
    jobs_.append({stop, watcher});
    ExactJob exact = exactComputation_ ? exactComputation_(alfa) : ExactJob();
    watcher->setFuture(QtConcurrent::run([job = computation_(alfa), exact, stop, alfa] {
        Outcome outcome;
        outcome.alfa = alfa;
        // Nothing may leave a worker thread's task: the failure goes to the window as text.
        try {
            outcome.response = job(*stop);
            if (exact) addExactCheck(outcome, exact, *stop);
        } catch (const std::exception& error) {
            outcome.response.reset();
            outcome.error = QString::fromStdString(FailureMessage(error));
        }
        return outcome;
    }));
}

bool ResponseRunner::busy() const {
    return !jobs_.isEmpty();
}

void ResponseRunner::waitForOutcome() {
    if (jobs_.isEmpty()) return;
    QFutureWatcher<Outcome>* newest = jobs_.back().watcher;
    newest->waitForFinished();
    deliver(newest);
}

void ResponseRunner::deliver(QFutureWatcher<Outcome>* watcher) {
    const auto it = std::find_if(jobs_.begin(), jobs_.end(),
                                 [watcher](const Running& job) { return job.watcher == watcher; });
    if (it == jobs_.end()) return;  // delivered already
    const bool newest = it == jobs_.end() - 1;
    jobs_.erase(it);
    watcher->deleteLater();
    if (newest) emit finished(watcher->result());
}

}  // namespace modal
