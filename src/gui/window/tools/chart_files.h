// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

#include "export/plot_request.h"
#include "gui/texts/window_texts.h"
#include "synthesis/scan_series.h"

class QUrl;
class QWidget;

namespace modal {

class ScanChart;

// Asks for the file to save the chart in: the path chosen (empty when cancelled) and the
// filter it was chosen under.
using SavePathChooser = std::function<QString(QWidget* parent, QString* selectedFilter)>;
// Opens a file with the desktop's application for it; false when that failed.
using UrlOpener = std::function<bool(const QUrl& url)>;

// What the chart's file items reach the desktop and the drawing through; tests stand in
// their own.
struct ChartFileSeams {
    SavePathChooser chooseSavePath;
    UrlOpener openUrl;
    PlotWriter writePlot;
};
// The desktop's file dialog and URL handler, and the batch export's drawing (DrawPlot),
// written so that the user can give up a write that waits (WriteFileCancellably).
ChartFileSeams DesktopChartFileSeams();

// Every point the chart holds, thinned or not, in the batch export's form.
ScanSeries ScanSeriesOf(const ScanChart& chart);

// The ranges the chart shows while zoomed; none while it fits the data.
std::optional<ScanAxisRanges> ZoomedRanges(const ScanChart& chart);

// The degrees the chart marks (those of the last completed scan); none while it marks none.
std::optional<ScanSummary> ShownSummary(const ScanChart& chart);

// The path to write: `chosen` when its extension is ".svg" or ".png" (any case), else with
// the selected filter's extension appended (".png" when the filter names neither).
std::filesystem::path PlotPathFor(const QString& chosen, const QString& selectedFilter);

// "Сохранить график…": asks for a path and draws the chart's points into it at `size`,
// as --plot does, with the chart's degree markers and, while zoomed, its zoomed ranges. Nothing
// happens when the dialog is cancelled. Throws what the drawing throws (ExportError with the file
// and the system's reason).
void SaveChart(QWidget* parent, const ScanChart& chart, QSize size, const ChartFileSeams& seams);

// "Открыть файл параметров": creates the file from the shipped example when nothing is at
// `path`, then opens it with the desktop's editor. Throws std::runtime_error when the file
// cannot be created or the desktop cannot open it.
void OpenParameterFile(const std::filesystem::path& path, char decimalSeparator,
                       const ChartFileSeams& seams);

}  // namespace modal
