#pragma once

#include <QByteArray>
#include <filesystem>

class QWidget;

namespace modal {

// How long a file write may take before the window offers to stop waiting for it.
inline constexpr int kWriteDialogDelayMs = 500;

// Writes `content` to `path` as the exports write (WriteExportFile), on a thread of its own,
// and returns when it is written. The window's events go on meanwhile; once the write has
// taken kWriteDialogDelayMs (a FIFO nobody reads, a slow disk) a dialog over `parent` offers
// "Отмена", and it or Esc makes the write give up. Throws what WriteExportFile throws.
void WriteFileCancellably(QWidget* parent, const std::filesystem::path& path,
                          const QByteArray& content);

}  // namespace modal
