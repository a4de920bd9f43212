// SPDX-License-Identifier: GPL-3.0-or-later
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

// The scan chart's legend: its curves' names.
inline constexpr char kErrorCurveName[] = "e(alfa)";
inline constexpr char kControlCurveName[] = "max(u)";
inline constexpr char kLimitCurveName[] = "u0";
inline constexpr char kExactErrorCurveName[] = "e(alfa) с точной задержкой";

// The context menu's item that stops a running scan, and the log's line when it did.
inline constexpr char kStopScanCaption[] = "Остановить расчет";
inline constexpr char kScanStoppedLine[] = "Расчет остановлен пользователем при alfa=%.3f";

// The dialog over a file write that takes long (a FIFO nobody reads yet).
inline constexpr char kWritingFileText[] = "Запись файла…";
inline constexpr char kCancelCaption[] = "Отмена";

// The context menu's item that adds the exact dead-time check to the scans and the response
// window.
inline constexpr char kExactDelayCaption[] = "Точная задержка";
// The context menu's item that refines the optimum after the scans.
inline constexpr char kRefineOptimumCaption[] = "Уточнять оптимум";

// The chart tools' items of the context menu, and the scan button's tool tip before the
// parameter file's path.
inline constexpr char kShowAllCaption[] = "Показать весь график";
inline constexpr char kShowResponseCaption[] = "Показать переходный процесс";
inline constexpr char kSaveChartCaption[] = "Сохранить график…";
inline constexpr char kOpenParametersCaption[] = "Открыть файл параметров";
inline constexpr char kParameterFileTip[] = "Файл параметров: ";

// "Сохранить график…"'s file dialog: its title and filters, in the order the dialog lists them.
inline constexpr char kSaveChartDialogTitle[] = "Сохранить график";
inline constexpr char kSvgFilter[] = "Рисунок SVG (*.svg)";
inline constexpr char kPngFilter[] = "Рисунок PNG (*.png)";
// "Открыть файл параметров" when the desktop could not open the file; the path follows.
inline constexpr char kOpenFailure[] = "Не удалось открыть файл параметров ";

// The step response: its window's and chart's title ("Переходный процесс при alfa=1.600"),
// its axes, and its status line while computing, for an abandoned run and for the exact
// check.
inline constexpr char kResponseTitle[] = "Переходный процесс";
inline constexpr char kResponseTitleLine[] = "Переходный процесс при alfa=%.3f";
inline constexpr char kResponseTimeAxisTitle[] = "t, сек";
inline constexpr char kResponseXAxisTitle[] = "x(t)";
inline constexpr char kResponseUAxisTitle[] = "u(t)";
inline constexpr char kComputingText[] = "Выполняю расчет...";
inline constexpr char kResponseStatusLine[] = "e=%.3f  max(u)=%.3f";
inline constexpr char kResponseAbandonedLine[] =
    "При t=%.3f сек интеграл ошибки превысил 10: расчет прерван";
inline constexpr char kExactStatusPrefix[] = "  точная задержка: ";
inline constexpr char kExactStatusLine[] = "  точная задержка: e=%.3f  max(u)=%.3f";
inline constexpr char kExactAbandonedStatus[] = "  точная задержка: интеграл ошибки превысил 10";

// The labels of the scan chart's degree markers and of the limit line.
inline constexpr char kOptimumMarkerName[] = "alfaопт";
inline constexpr char kAlfaStarMarkerName[] = "alfa*";
inline constexpr char kAlfaStarStarMarkerName[] = "alfa**";
inline constexpr char kRefinedOptimumMarkerName[] = "alfaопт уточн.";
inline constexpr char kRobustOptimumMarkerName[] = "alfaроб";
inline constexpr char kLimitLabel[] = "u0";

// A plot that Qt could not draw (the file's name and "Не удалось записать файл" come before).
inline constexpr char kSvgNotDrawn[] = "рисунок SVG не построен";
inline constexpr char kPngNotDrawn[] = "рисунок PNG не построен";

// Standard error when Qt's own Russian texts are missing; the folder comes between.
inline constexpr char kQtTextsMissingStart[] =
    "modal-synthesis: русские тексты Qt (qtbase_ru.qm) не найдены в ";
inline constexpr char kQtTextsMissingEnd[] = ", стандартные меню будут на английском";

// The warning boxes when the commands will read the defaults: the user's parameter file could
// not be made (the reason comes first), or a command found its file missing (the path
// follows the first text).
inline constexpr char kDefaultsWillBeUsed[] = "Расчет будет выполнен со значениями по умолчанию.";
inline constexpr char kParameterFileMissing[] = "Файл параметров не найден: ";

// The keys of the two commands, as the buttons' tool tips name them (the scan button's tip
// goes on with the parameter file's path), the edit box's hint with the locale's separator,
// and the sentence after "Надо указать степень устойчивости" naming that separator.
inline constexpr char kScanKeyTip[] = "Клавиша F5. ";
inline constexpr char kTypedDegreeKeyTip[] = "Клавиша Enter в поле степени устойчивости";
inline constexpr char kDegreeHint[] = "например 1%c6";
// A no-break space keeps the separator on the line of its sentence.
inline constexpr char kSeparatorSentence[] = "Дробная часть отделяется знаком\u00a0«%c».";

// Message of the failure to put a copy on the clipboard (the error box adds the stop).
inline constexpr char kClipboardFailure[] = "Cannot open clipboard";

// The response window's tabs, its legend's name of the exact check's curve, its context
// menu's own items and "Сохранить данные…"'s file dialog.
inline constexpr char kFrequencyTabCaption[] = "Частотные характеристики";
inline constexpr char kExactCurveName[] = "x(t) с точной задержкой";
inline constexpr char kSaveDataCaption[] = "Сохранить данные…";
inline constexpr char kShowWholeRunCaption[] = "Показать весь процесс";
inline constexpr char kSaveDataDialogTitle[] = "Сохранить данные";
inline constexpr char kCsvFilter[] = "Таблица CSV (*.csv)";
// "Сохранить отчет…": the design report of the last scan (the window's menus) or of the degree
// shown (the response window's), as --report writes it.
inline constexpr char kSaveReportCaption[] = "Сохранить отчет…";
inline constexpr char kSaveReportDialogTitle[] = "Сохранить отчет";
inline constexpr char kReportFilter[] = "Отчет PDF (*.pdf)";

// The response window's read-outs: a row of the response (the exact check's x added while
// it is shown) and a frequency of the open loop.
inline constexpr char kResponseReadout[] = "t=%.3f сек  x=%.4f  u=%.4f";
inline constexpr char kResponseExactReadout[] = "\nс точной задержкой: x=%.4f";
// The scan chart's read-out adds the exact check's e of the degree, when it has one.
inline constexpr char kScanExactReadout[] = "\nс точной задержкой: e=%.3f";
inline constexpr char kBodeReadout[] = "ω=%.4f рад/с  |L|=%.2f дБ  фаза=%.1f°";

// The frequency charts' axes and the labels of the crossings they mark.
inline constexpr char kOmegaAxisTitle[] = "ω, рад/с";
inline constexpr char kMagnitudeAxisTitle[] = "|L(jω)|, дБ";
inline constexpr char kPhaseAxisTitle[] = "arg L(jω), °";
inline constexpr char kGainMarginMark[] = "по амплитуде %.2f дБ";
inline constexpr char kPhaseMarginMark[] = "по фазе %.2f°";

// Comparing degrees: the response window's items, the chart's, the legend's name of a
// compared x(t), a removal's item, the dialog that asks for a degree, the panel's table and
// the refusal beyond six degrees.
inline constexpr char kAddDegreeCaption[] = "Добавить степень…";
inline constexpr char kRemoveDegreeCaption[] = "Убрать степень";
inline constexpr char kCompareWithOptimumCaption[] = "Сравнить с оптимумом";
inline constexpr char kComparedCurveName[] = "x(t) при alfa=%.3f";
inline constexpr char kComparedDegreeItem[] = "alfa=%.3f";
inline constexpr char kAddDegreeTitle[] = "Добавить степень";
inline constexpr char kAddDegreeLabel[] = "Степень устойчивости alfa:";
inline constexpr char kComparisonFull[] = "Сравнивается не больше шести степеней";
inline constexpr const char* kComparisonColumns[] = {"alfa",
                                                     "e",
                                                     "max|u|",
                                                     "перерегулирование, %",
                                                     "нарастание, сек",
                                                     "регулирование 5%, сек",
                                                     "запас по фазе, °",
                                                     "Ms"};

// The step figures marked on the response chart.
inline constexpr char kRiseMark[] = "нарастание %.3f сек";
inline constexpr char kOvershootMark[] = "перерегулирование %.2f%%";
inline constexpr char kSettlingMark[] = "регулирование 5%%: %.3f сек";

// The tabs under a robust scan: the scan chart's and the stability chart's captions, the
// stability chart's axes, curves and read-out (a value with no number reads
// "бесконечен" when infinite, "—" when it has none).
inline constexpr char kScanTabCaption[] = "Оптимум";
inline constexpr char kStabilityTabCaption[] = "Устойчивость";
inline constexpr char kSensitivityAxisTitle[] = "Ms";
inline constexpr char kPhaseMarginAxisTitle[] = "по фазе, °";
inline constexpr char kDelayMarginAxisTitle[] = "по задержке, сек";
inline constexpr char kSensitivityCurveName[] = "Ms";
inline constexpr char kWorstSensitivityCurveName[] = "Ms наихудший";
inline constexpr char kSensitivityLimitName[] = "Msmax";
inline constexpr char kPhaseMarginCurveName[] = "запас по фазе";
inline constexpr char kDelayMarginCurveName[] = "запас по задержке";
inline constexpr char kStabilityReadout[] =
    "alfa=%.3f  Ms=%s  Ms наихудший=%s\nзапас по фазе %s  по задержке %s";
inline constexpr char kInfiniteValue[] = "бесконечен";
inline constexpr char kNoValue[] = "—";

// The Nyquist tab: its caption, axes, read-out and the sensitivity peak's mark.
inline constexpr char kNyquistTabCaption[] = "Годограф Найквиста";
inline constexpr char kRealAxisTitle[] = "Re L(jω)";
inline constexpr char kImaginaryAxisTitle[] = "Im L(jω)";
inline constexpr char kNyquistReadout[] = "ω=%.4f рад/с  Re L=%.4f  Im L=%.4f  |L|=%.4f";
inline constexpr char kSensitivityMark[] = "Ms=%.3f";

}  // namespace modal
