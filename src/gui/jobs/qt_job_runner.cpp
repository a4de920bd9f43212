// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/jobs/qt_job_runner.h"

#include <QMetaObject>

namespace modal {

// Queues the call even when it is posted from the context's own thread, so it never runs inside
// the poster.
Poster EventLoopPoster(QObject& context) {
    return [target = &context](std::function<void()> call) {
        QMetaObject::invokeMethod(target, std::move(call), Qt::QueuedConnection);
    };
}

}  // namespace modal
