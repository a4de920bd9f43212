// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "export/fit_plot_request.h"
#include "export/plot_request.h"

class QApplication;
class QPainter;
class QRectF;
class QWidget;

namespace modal {

class ScanChart;

// Draws the scan's chart as the window shows it after the scan (the same chart code,
// thinned to the pixel columns of its plot area, the summary's degree markers, the ranges
// of a zoom when given) into request.path: SVG for ".svg", PNG
// for ".png", at the requested size. Renders offscreen and in memory, so it needs no
// display; creates the Qt application it needs when there is none. The file is written as
// WriteExportFile writes. Throws ExportError, or std::bad_alloc when memory runs out.
void WritePlot(const PlotRequest& request);

// A chart laid out offscreen as the plot export draws it into its file, kept for a painter:
// a report draws it onto its pages, scaled, as vectors where the device takes them.
class LaidOutChart {
  public:
    LaidOutChart(std::unique_ptr<QWidget> window, QWidget* view, QString title,
                 std::unique_ptr<ScanChart> scanChart = nullptr);
    ~LaidOutChart();
    LaidOutChart(LaidOutChart&&) noexcept;
    LaidOutChart& operator=(LaidOutChart&&) = delete;

    QWidget& view() const { return *view_; }
    const QString& title() const { return title_; }
    // Draws the chart into `target` of the painter's device, stretched to it.
    void paint(QPainter& painter, const QRectF& target) const;

  private:
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<ScanChart> scanChart_;  // a scan chart's markers live with it
    QWidget* view_;
    QString title_;
};

// Draws `view` as it is drawn now into `target` of the painter's device, stretched to it.
void PaintView(QWidget& view, QPainter& painter, const QRectF& target);

// The scan's chart and the response's as WritePlot and WriteResponsePlot draw them, laid out
// on the calling thread, which must be that of the Qt application (there must be one).
LaidOutChart LayOutPlot(const PlotRequest& request);
LaidOutChart LayOutResponsePlot(const ResponsePlotRequest& request);

// A Qt application for a caller without one (the batch), on the offscreen platform, which
// needs no display; null when there is one already.
std::unique_ptr<QApplication> ApplicationIfMissing();

// The file's content that WritePlot writes, drawn on the calling thread, which must be that of
// the Qt application (there must be one). Throws ExportError or std::bad_alloc.
QByteArray DrawPlot(const PlotRequest& request);

// Draws the step response's chart (x(t) and u(t), and the exact check's x(t) dashed when
// given, thinned to the pixel columns of its plot area) into request.path, as WritePlot draws
// the scan's.
void WriteResponsePlot(const ResponsePlotRequest& request);

// The bytes WritePlot and WriteResponsePlot would write, drawn as they draw them (creating
// the Qt application when there is none), for a caller that writes the file itself.
std::string RenderPlot(const PlotRequest& request);
std::string RenderResponsePlot(const ResponsePlotRequest& request);
// How the response window shows its chart: with the legend, the set point and its band,
// and the ranges it shows now (those not given fit the data, as the batch's plot does).
struct ResponseLook {
    std::optional<AxisRange> time;
    std::optional<AxisRange> x;
    std::optional<AxisRange> u;
};

// The file's content of the response's chart as the window shows it, drawn on the Qt
// application's thread, in the format request.path's extension names. Throws ExportError or
// std::bad_alloc.
QByteArray DrawResponsePlot(const ResponsePlotRequest& request, const ResponseLook& look);

// The chart of a fit (the data as points, the model as a line, thinned to the pixel columns
// of its plot area), drawn as the others; RenderFitPlot creates the Qt application when there
// is none, DrawFitPlot runs on that application's thread.
std::string RenderFitPlot(const FitPlotRequest& request);
QByteArray DrawFitPlot(const FitPlotRequest& request);

// A widget as it is drawn now, as SVG (titled `title`) or PNG by `path`'s extension. Throws
// ExportError or std::bad_alloc.
QByteArray DrawWidgetPicture(QWidget& widget, const std::filesystem::path& path,
                             const QString& title);

}  // namespace modal
