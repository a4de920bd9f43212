#pragma once

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "model/response.h"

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

    struct Outcome {
        float alfa = 0;
        std::optional<Response> response;
        QString error;  // the failure's message when there is no response
    };

    explicit ResponseRunner(Computation computation, QObject* parent = nullptr);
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
    struct Running {
        std::shared_ptr<std::atomic<bool>> stop;
        QFutureWatcher<Outcome>* watcher;
    };
    void deliver(QFutureWatcher<Outcome>* watcher);

    Computation computation_;
    QList<Running> jobs_;  // the newest last; older ones are stopping
};

}  // namespace modal
