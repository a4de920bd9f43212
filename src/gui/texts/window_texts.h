#pragma once

namespace modal {

// The window's own caption. It differs from the application title on purpose: the
// program has always shown this spelling in its title bar.
inline constexpr char kWindowCaption[] = "Модальный метод ситеза";

inline constexpr char kScanButtonCaption[] = "Построить график";
inline constexpr char kTypedDegreeButtonCaption[] = "Рассчитать параметры";
inline constexpr char kCopyChartCaption[] = "Скопировать график в буфер";
inline constexpr char kCopyWindowCaption[] = "Скопировать окно в буфер";

// The second, empty title line keeps a gap between the title and the plot.
inline constexpr char kChartTitle[] = "Зависимость e(alfa)\n";
inline constexpr char kBottomAxisTitle[] = "alfa";
inline constexpr char kLeftAxisTitle[] = "e(alfa)";
inline constexpr char kRightAxisTitle[] = "u(alfa)";

// The context menu's item that stops a running scan, and the log's line when it did.
inline constexpr char kStopScanCaption[] = "Остановить расчет";
inline constexpr char kScanStoppedLine[] = "Расчет остановлен пользователем при alfa=%.3f";

// The dialog over a file write that takes long (a FIFO nobody reads yet).
inline constexpr char kWritingFileText[] = "Запись файла…";
inline constexpr char kCancelCaption[] = "Отмена";

// Message of the failure to put a copy on the clipboard (the error box adds the stop).
inline constexpr char kClipboardFailure[] = "Cannot open clipboard";

}  // namespace modal
