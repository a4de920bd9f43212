// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/tools/cancellable_write.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <string_view>

#include "gui/jobs/qt_job_runner.h"
#include "gui/texts/window_texts.h"
#include "posix/atomic_file.h"

namespace modal {

void RunCancellably(QWidget* parent, const std::function<void(const std::atomic<bool>&)>& job) {
    QEventLoop waiting;
    std::exception_ptr failure;
    QtJobRunner<bool> writer([&](JobOutcome<bool> outcome) {
        failure = outcome.error;
        waiting.quit();
    });
    QProgressDialog dialog(QString::fromUtf8(kWritingFileText), QString::fromUtf8(kCancelCaption),
                           0, 0, parent);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(kWriteDialogDelayMs);
    // Shown by this timer, whatever the dialog's own rule for showing itself without progress.
    QTimer::singleShot(kWriteDialogDelayMs, &dialog, [&dialog] { dialog.show(); });
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog,
                     [&writer] { writer.requestStop(); });
    // Esc rejects the dialog; that its close event then also cancels is not to be relied on.
    QObject::connect(&dialog, &QDialog::rejected, &dialog, [&writer] { writer.requestStop(); });
    writer.start([job](const std::atomic<bool>& stop) {
        job(stop);
        return true;
    });
    waiting.exec();
    if (failure) std::rethrow_exception(failure);
}

void WriteFileCancellably(QWidget* parent, const std::filesystem::path& path,
                          const QByteArray& content) {
    RunCancellably(parent, [path, content](const std::atomic<bool>& stop) {
        WriteExportFile(
            path, std::string_view(content.constData(), static_cast<std::size_t>(content.size())),
            &stop);
    });
}

}  // namespace modal
