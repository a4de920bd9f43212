// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <atomic>
#include <filesystem>
#include <functional>

class QWidget;

namespace modal {

// How long a file write may take before the window offers to stop waiting for it.
inline constexpr int kWriteDialogDelayMs = 500;

// Runs `job` on a thread of its own and returns once it has ended, rethrowing what it threw.
// The window's events go on meanwhile; once the job has taken kWriteDialogDelayMs (a FIFO
// nobody reads or writes, a slow disk) a dialog over `parent` offers "Отмена", and it or Esc
// sets the job's stop flag. So the window's own thread never waits on a file.
void RunCancellably(QWidget* parent, const std::function<void(const std::atomic<bool>&)>& job);

// Writes `content` to `path` as the exports write (WriteExportFile), on a thread of its own,
// and returns when it is written. The window's events go on meanwhile; once the write has
// taken kWriteDialogDelayMs (a FIFO nobody reads, a slow disk) a dialog over `parent` offers
// "Отмена", and it or Esc makes the write give up. Throws what WriteExportFile throws.
void WriteFileCancellably(QWidget* parent, const std::filesystem::path& path,
                          const QByteArray& content);

}  // namespace modal
