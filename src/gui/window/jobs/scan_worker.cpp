#include "gui/window/jobs/scan_worker.h"

#include <QMetaObject>
#include <QObject>
#include <stdexcept>
#include <utility>

namespace modal {

ScanWorker::~ScanWorker() {
    if (thread_.joinable()) thread_.join();
}

void ScanWorker::start(std::function<ScanSummary()> scan, QObject& receiver,
                       std::function<void()> ended) {
    if (busy()) throw std::logic_error("a scan is already running");
    outcome_ = {};
    const unsigned number = ++started_;
    // The notice is posted to the receiver, so `ended` runs on its thread; it checks there
    // whether this scan's end is still waiting to be taken.
    auto notice = [this, number, ended = std::move(ended)] {
        if (number == started_ && busy()) ended();
    };
    thread_ = std::thread([this, scan = std::move(scan), &receiver, notice = std::move(notice)] {
        try {
            outcome_.summary = scan();
        } catch (...) {
            outcome_.error = std::current_exception();
        }
        QMetaObject::invokeMethod(&receiver, notice, Qt::QueuedConnection);
    });
}

ScanWorker::Outcome ScanWorker::wait() {
    if (thread_.joinable()) thread_.join();
    return std::exchange(outcome_, {});
}

}  // namespace modal
