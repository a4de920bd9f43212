// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <memory>
#include <utility>

#include "gui/jobs/job_runner.h"

namespace modal {

// Posts calls to `context`'s thread, to run from its event loop; calls still queued when
// `context` is destroyed are dropped with it.
Poster EventLoopPoster(QObject& context);

// A JobRunner whose outcomes arrive through the event loop of the thread that made it (the
// window's).
template <typename Result>
class QtJobRunner {
  public:
    using Job = typename JobRunner<Result>::Job;

    explicit QtJobRunner(typename JobRunner<Result>::Delivery deliver)
        : runner_(EventLoopPoster(*context_), std::move(deliver)) {}

    void start(Job job) { runner_.start(std::move(job)); }
    void requestStop() { runner_.requestStop(); }
    bool busy() const { return runner_.busy(); }
    void finishNow() { runner_.finishNow(); }

  private:
    // Declared first, destroyed last: the runner joins its threads before the context goes.
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
    JobRunner<Result> runner_;
};

}  // namespace modal
