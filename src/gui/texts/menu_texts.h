// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace modal {

// The main window's menu bar: the menus and the items that are its own (the others are the
// chart menu's items, shared). "&" marks the letter that opens an item from the keyboard.
inline constexpr char kFileMenuCaption[] = "&Файл";
inline constexpr char kCommandsMenuCaption[] = "&Расчет";
inline constexpr char kHelpMenuCaption[] = "&Справка";

inline constexpr char kOpenOtherParametersCaption[] = "&Открыть файл параметров…";
inline constexpr char kSaveLogCaption[] = "Сохранить &журнал…";
inline constexpr char kQuitCaption[] = "&Выход";
inline constexpr char kShowResponseMenuCaption[] = "Показать &переходный процесс…";
inline constexpr char kGuideCaption[] = "&Руководство";
inline constexpr char kAboutCaption[] = "&О программе";

// "Открыть файл параметров…"'s file dialog and "Сохранить журнал…"'s.
inline constexpr char kOpenParametersDialogTitle[] = "Открыть файл параметров";
inline constexpr char kParameterFilesFilter[] = "Файлы параметров (*.txt *.ini);;Все файлы (*)";
inline constexpr char kSaveLogDialogTitle[] = "Сохранить журнал";
inline constexpr char kLogFilter[] = "Текст (*.txt)";

// The window's caption once another parameter file is open: the file's name follows.
inline constexpr char kCaptionFileSeparator[] = " — ";

// "Руководство" when no guide is installed and none lies in a build tree above the program.
inline constexpr char kGuideMissing[] = "Руководство пользователя не найдено";
inline constexpr char kGuideOpenFailure[] = "Не удалось открыть руководство ";

// "О программе": the box's title and its lines (version, license, parameter file).
inline constexpr char kAboutTitle[] = "О программе";
inline constexpr char kAboutVersionLine[] = "Модальный метод синтеза, версия ";
inline constexpr char kAboutPurposeLine[] =
    "Модальный синтез регулятора для объекта третьего порядка с запаздыванием.";
inline constexpr char kAboutLicenseLine[] =
    "Лицензия: GNU General Public License версии 3 или более поздней.";
inline constexpr char kAboutFileLine[] = "Файл параметров: ";

}  // namespace modal
