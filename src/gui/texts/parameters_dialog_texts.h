// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace modal {

// The chart menu's item, and the dialog's title, that edit the parameter file; its shortcut
// as the scan button's tool tip names it.
inline constexpr char kEditParametersCaption[] = "Параметры расчета…";
inline constexpr char kEditParametersTitle[] = "Параметры расчета";
inline constexpr char kEditParametersTip[] = "Изменить параметры: «Параметры расчета…» (Ctrl+E)";

// The dialog's buttons.
inline constexpr char kSaveCaption[] = "Сохранить";
inline constexpr char kSaveAndScanCaption[] = "Сохранить и построить график";
inline constexpr char kCancelParametersCaption[] = "Отмена";

// A field the file has no value for: the default stands in its place.
inline constexpr char kDefaultMark[] = "по умолчанию";

// Under the fields: the file, one that does not exist yet, and what the file holds unread.
inline constexpr char kFileLine[] = "Файл параметров: ";
inline constexpr char kFileMissing[] = " (будет создан при сохранении)";
inline constexpr char kUnreadTitle[] = "Программа не читает из этого файла:";
inline constexpr char kUnknownSectionLine[] = "строка %1: неизвестный раздел [%2]";
inline constexpr char kUnknownKeyLine[] = "строка %1: неизвестный ключ %2 в разделе [%3]";
inline constexpr char kRepeatedKeyLine[] = "строка %1: повтор ключа %2, читается строка %3";
// After an unknown name with letters outside Latin, which may look like a known one.
inline constexpr char kNonLatinNameNote[] = " (в имени есть нелатинские буквы)";

// Before replacing a file that another program changed since the dialog opened.
inline constexpr char kFileChangedQuestion[] =
    "Файл параметров изменен другой программой. Заменить его?";

// Each key's meaning and unit, in the order of the file's table.
inline constexpr const char* kKeyMeanings[] = {
    "масштаб критерия ошибки e",
    "только для вывода в журнал",
    "коэффициент усиления объекта",
    "только для вывода в журнал",
    "запаздывание, сек",
    "предел уровня управления",
    "коэффициент объекта при x'''",
    "коэффициент объекта при x''",
    "первая степень устойчивости расчета",
    "конец диапазона (сама не рассчитывается)",
    "шаг степени устойчивости",
    "целое: шагов интегрирования на запаздывание; длина линии задержки",
    "целое: время расчета одного процесса, сек",
    "предел пика чувствительности Ms; 0 — без предела",
    "допуск Ku, % его значения",
    "допуск a2, %",
    "допуск a1, %",
    "допуск запаздывания part, %",
};

}  // namespace modal
