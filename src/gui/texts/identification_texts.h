// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace modal {

// The chart of a fit: its title, axes and curves, and the residual strip below it.
inline constexpr char kFitChartTitle[] = "Идентификация объекта по данным";
inline constexpr char kFitTimeAxisTitle[] = "t, сек";
inline constexpr char kFitOutputAxisTitle[] = "x";
inline constexpr char kFitDataName[] = "Данные";
inline constexpr char kFitModelName[] = "Модель";
inline constexpr char kFitResidualAxisTitle[] = "x - модель";

// The window of the identification: its title, the file dialog, its buttons and notes.
inline constexpr char kIdentificationCaption[] = "Идентификация по данным…";
inline constexpr char kIdentificationWindowTitle[] = "Идентификация по данным";
inline constexpr char kChooseDataFileTitle[] = "Файл данных опыта";
inline constexpr char kDataFileFilter[] = "Данные опыта (*.csv *.txt *.dat);;Все файлы (*)";
// The buttons, "&" marking the letter that presses each with Alt.
inline constexpr char kChooseDataFileCaption[] = "&Выбрать файл…";
inline constexpr char kStopFitCaption[] = "&Остановить";
inline constexpr char kWriteToParametersCaption[] = "&Записать в параметры";
inline constexpr char kFitRunningText[] = "Подбор параметров…";
inline constexpr char kFitStoppedText[] = "Подбор параметров остановлен";
inline constexpr char kOfferScanText[] =
    "Ku, a2, a1 и part записаны в файл параметров. Построить график с ними?";

}  // namespace modal
