// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/tools/chart_files.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLineSeries>
#include <QUrl>
#include <QValueAxis>
#include <stdexcept>
#include <vector>

#include "export/plot_format.h"
#include "gui/chart/scan_chart.h"
#include "gui/chart/value_axis_fit.h"
#include "gui/plot/plot_export.h"
#include "gui/window/tools/cancellable_write.h"
#include "location/parameter_file_location.h"

namespace modal {
namespace {

// The value axis of `position`'s curve along `orientation`; the scan chart gives every
// curve one of each.
AxisRange shownRange(const ScanChart& chart, SeriesPosition position, Qt::Orientation orientation) {
    // Axes of other kinds make the cast give null and are passed over. The first value axis with
    // the wanted orientation supplies the limits, the tick count and the exponent.
    for (const QAbstractAxis* axis : chart.series(position).series()->attachedAxes()) {
        const auto* value = qobject_cast<const QValueAxis*>(axis);
        if (value && value->orientation() == orientation) {
            return {value->min(), value->max(), value->tickCount(), ShownExponent(value)};
        }
    }
    // Reached only when the chart was put together without such an axis, which is a programming
    // error and not a user's mistake, hence logic_error.
    throw std::logic_error("a scan curve without its value axis");
}

}  // namespace

// One horizontal range is enough for the result, and the error curve supplies it; the error and
// control curves each give their own vertical range.
std::optional<ScanAxisRanges> ZoomedRanges(const ScanChart& chart) {
    if (!chart.zoomed()) return std::nullopt;
    return ScanAxisRanges{shownRange(chart, SeriesPosition::Error, Qt::Horizontal),
                          shownRange(chart, SeriesPosition::Error, Qt::Vertical),
                          shownRange(chart, SeriesPosition::Control, Qt::Vertical)};
}

// The marker layer may be null, so it is tested before its list; an empty list counts as no
// summary too.
std::optional<ScanSummary> ShownSummary(const ScanChart& chart) {
    if (!chart.markers() || chart.markers()->markers().empty()) return std::nullopt;
    return MarkedSummary(chart.markers()->markers());
}

ChartFileSeams DesktopChartFileSeams() {
    ChartFileSeams seams;
    seams.chooseSavePath = [](QWidget* parent, QString* selectedFilter) {
        // Qt expects the filters in one string, separated by two semicolons.
        const QString filters =
            QString::fromUtf8(kSvgFilter) + QStringLiteral(";;") + QString::fromUtf8(kPngFilter);
        // Returns an empty string when the user cancels, which SaveChart() relies on.
        return QFileDialog::getSaveFileName(parent, QString::fromUtf8(kSaveChartDialogTitle),
                                            QString(), filters, selectedFilter);
    };
    seams.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    seams.writePlot = [](const PlotRequest& request) {
        // DrawPlot() is an argument, so the drawing is finished on the calling thread first; only
        // the writing of the finished bytes can be cancelled.
        WriteFileCancellably(QApplication::activeWindow(), request.path, DrawPlot(request));
    };
    return seams;
}

ScanSeries ScanSeriesOf(const ScanChart& chart) {
    ScanSeries series;
    // The index is cast to SeriesPosition, so the array's order has to match that enumeration.
    for (std::size_t position = 0; position < series.size(); ++position) {
        const BufferedSeries& buffered = chart.series(static_cast<SeriesPosition>(position));
        const QList<QPointF>& points = buffered.points();
        series[position].reserve(static_cast<std::size_t>(points.size()));
        for (qsizetype i = 0; i < points.size(); ++i) {
            series[position].push_back({points[i].x(), points[i].y()});
        }
    }
    return series;
}

// Appends and never replaces: "a.PNG" is kept even under the SVG filter, while "a.v2" under that
// filter becomes "a.v2.svg", as ".v2" is no plot format.
std::filesystem::path PlotPathFor(const QString& chosen, const QString& selectedFilter) {
    const std::filesystem::path path(chosen.toStdString());
    if (PlotFormatOf(path)) return path;
    const bool svg = selectedFilter == QString::fromUtf8(kSvgFilter);
    return std::filesystem::path(
        (chosen + QLatin1String(PlotExtension(svg ? PlotFormat::Svg : PlotFormat::Png)))
            .toStdString());
}

void SaveChart(QWidget* parent, const ScanChart& chart, QSize size, const ChartFileSeams& seams) {
    // Goes in as the preselected filter and comes back as the one the user chose.
    QString filter = QString::fromUtf8(kSvgFilter);
    const QString chosen = seams.chooseSavePath(parent, &filter);
    if (chosen.isEmpty()) return;
    const ScanSeries series = ScanSeriesOf(chart);
    // A robust scan's dashed worst case, as the chart shows it.
    std::vector<WorstCasePoint> worst;
    // Null when the chart has no worst-case layer; the request then carries an empty list.
    if (const WorstCaseLayer* layer = chart.worstCase()) {
        for (const WorstCaseLayer::Point& point : layer->points()) {
            worst.push_back({point.alfa, point.e, point.uMax});
        }
    }
    seams.writePlot(PlotRequest{series, PlotPathFor(chosen, filter), size.width(), size.height(),
                                ShownSummary(chart), ZoomedRanges(chart), nullptr, worst});
}

void OpenParameterFile(const std::filesystem::path& path, char decimalSeparator,
                       const ChartFileSeams& seams) {
    // Resolved once against the current directory, so that creating, opening and the error text
    // all mean the same file, and the URL gets a full path.
    const std::filesystem::path absolute = std::filesystem::absolute(path);
    CreateParameterFileFromExample(absolute, decimalSeparator);
    const QString file = QString::fromStdString(absolute.string());
    // True means only that the desktop took the request, not that an editor has loaded the file.
    if (!seams.openUrl(QUrl::fromLocalFile(file))) {
        throw std::runtime_error(kOpenFailure + absolute.string());
    }
}

}  // namespace modal
