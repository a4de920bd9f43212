// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/plot/plot_export.h"
#include "export/plot_format.h"

#include <QApplication>
#include <QBuffer>
#include <QChartView>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSvgGenerator>
#include <QValueAxis>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/chart/axis_limits.h"
#include "gui/chart/chart_setup.h"
#include "gui/chart/column_thinning.h"
#include "gui/chart/fit_chart.h"
#include "gui/chart/response_chart.h"
#include "gui/chart/response_look.h"
#include "gui/chart/scan_chart.h"
#include "gui/chart/value_axis_fit.h"
#include "gui/texts/window_texts.h"
#include "posix/atomic_file.h"

namespace modal {
namespace {

// The batch front end has no application object; the chart's widgets need one. The
// offscreen platform renders without a display.
std::unique_ptr<QApplication> applicationIfMissing() {
    if (QApplication::instance()) return nullptr;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error carries the command's errors only; Qt's notes about the desktop
    // environment (no runtime folder, no session) would read like failures there.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "%s\n", qPrintable(text));
    });
    static int argc = 1;
    static char name[] = "modal-synthesis";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

// One column across all the points' x: its thinning keeps only the extremes of each series,
// which give the axes the ranges all the points would.
PixelColumns wholeRange(const ScanSeries& series) {
    PixelColumns range{1, 0, 0};
    bool first = true;
    for (const auto& points : series) {
        for (const PlotPoint& point : points) {
            range.xMin = first ? point.x : std::min(range.xMin, point.x);
            range.xMax = first ? point.x : std::max(range.xMax, point.x);
            first = false;
        }
    }
    return range;
}

// Gives the chart the points its columns can show, so that it holds a few per pixel
// column, however long the scan.
void feedChart(ScanChart& chart, const ScanSeries& series, const PixelColumns& columns) {
    for (std::size_t position = 0; position < series.size(); ++position) {
        const std::span<const PlotPoint> points(series[position]);
        const auto x = [](const PlotPoint& point) { return point.x; };
        const auto y = [](const PlotPoint& point) { return point.y; };
        for (const std::size_t kept : ThinnedPositions(points, columns, x, y)) {
            const PlotPoint& point = points[kept];
            chart.addPoint(static_cast<SeriesPosition>(position), point.x, point.y);
        }
    }
    chart.flush();
}

// Gives the chart the worst case's points either of its curves draws at these columns, as
// feedChart does for the scan's: a few per column, however long the scan.
void feedWorstCase(ScanChart& chart, std::span<const WorstCasePoint> worst,
                   const PixelColumns& columns) {
    const auto alfa = [](const WorstCasePoint& point) { return point.alfa; };
    const std::vector<std::size_t> error =
        ThinnedPositions(worst, columns, alfa, [](const WorstCasePoint& point) { return point.e; });
    const std::vector<std::size_t> control = ThinnedPositions(
        worst, columns, alfa, [](const WorstCasePoint& point) { return point.uMax; });
    std::vector<std::size_t> kept;
    std::set_union(error.begin(), error.end(), control.begin(), control.end(),
                   std::back_inserter(kept));
    for (const std::size_t position : kept) {
        chart.addWorstCase(worst[position].alfa, worst[position].e, worst[position].uMax);
    }
}

// A range in the units `axis` counts in: as given when the window's axis counted in the
// same (the same data make the same choice), converted otherwise.
std::pair<double, double> inAxisUnits(const QValueAxis* axis, const AxisRange& range) {
    if (ShownExponent(axis) == range.exponent) return {range.min, range.max};
    return {ShownValue(axis, FromShown(range.min, range.exponent)),
            ShownValue(axis, FromShown(range.max, range.exponent))};
}

// Holds the chart at a zoomed window's ranges. Set as a rubber band sets them, the chart
// takes them for a zoom and holds its axes, rounding them as it rounds a rubber band's
// edges; the window's ranges, rounded once already, are then put back exactly, ticks
// included, unseen by the chart, which would round them again. The last flush thins the
// curves to the columns of the ranges shown.
void holdRanges(ScanChart& chart, const ChartParts& parts, const ScanAxisRanges& ranges) {
    const std::pair<QValueAxis*, const AxisRange*> axes[] = {
        {parts.bottom, &ranges.alfa}, {parts.left, &ranges.e}, {parts.right, &ranges.u}};
    for (const auto& [axis, range] : axes) {
        const auto [min, max] = inAxisUnits(axis, *range);
        axis->setRange(min, max);
    }
    for (const auto& [axis, range] : axes) {
        const auto [min, max] = inAxisUnits(axis, *range);
        const QSignalBlocker unseen(axis);
        axis->setRange(min, max);
        axis->setTickCount(range->tickCount);
        axis->setLabelFormat(QString::fromStdString(LabelFormatFor(min, max, range->tickCount)));
    }
    chart.flush();
}

// A chart view draws its scene (QGraphicsView::render); any other widget draws itself.
void renderInto(QWidget& view, QPainter& painter) {
    if (auto* chart = qobject_cast<QChartView*>(&view)) {
        chart->render(&painter);
    } else {
        view.render(&painter);
    }
}

// QSvgGenerator states the size in millimetres at its resolution; a report wants the
// picture at the pixel size that was asked for.
QString withPixelSize(QString svg, const QSize& size) {
    static const QRegularExpression kMillimetres(
        QStringLiteral(R"(<svg width="[0-9.]+mm" height="[0-9.]+mm")"));
    const QString pixels =
        QStringLiteral(R"(<svg width="%1" height="%2")").arg(size.width()).arg(size.height());
    return svg.replace(kMillimetres, pixels);
}

// QSvgGenerator writes a text's size as a bare number; other renderers read it in the user
// units of the picture, which are its pixels here. Stating the unit leaves no doubt.
QString withFontSizeUnits(QString svg) {
    static const QRegularExpression kBareSize(QStringLiteral(R"re(font-size="([0-9.]+)")re"));
    return svg.replace(kBareSize, QStringLiteral(R"re(font-size="\1px")re"));
}

// The chart as SVG, drawn in memory: a file that cannot take it fails at the write that
// follows, where every error is seen, rather than inside QSvgGenerator, which ignores them.
//
// The texts are laid out at the widget's resolution (a 9-point label is 12 pixels at 96
// dpi), and their runs are placed for that size. QSvgGenerator writes a point size as
// points × resolution / 72 at its own resolution, 72 dpi unless told: the file would say 9
// where the glyphs were placed for 12, and other renderers would draw the text too small,
// with gaps between its runs. Given the widget's resolution, it writes the size the text was
// laid out at; the unit is added after (withFontSizeUnits). Setting the resolution, rather
// than scaling the numbers afterwards, also makes the texts drawn straight onto the
// generator (the markers' labels) take the size they were measured at.
QByteArray svgBytes(QWidget& view, const std::filesystem::path& path,
                    const QString& title = QString::fromUtf8(kChartTitle)) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setResolution(view.logicalDpiY());
    generator.setSize(view.size());
    generator.setViewBox(QRect(QPoint(0, 0), view.size()));
    generator.setTitle(title);
    QPainter painter(&generator);
    renderInto(view, painter);
    if (!painter.end()) ThrowExportError(path, kSvgNotDrawn);
    return withFontSizeUnits(withPixelSize(QString::fromUtf8(buffer.data()), view.size())).toUtf8();
}

QByteArray pngBytes(QWidget& view, const std::filesystem::path& path) {
    QImage image(view.size(), QImage::Format_ARGB32);
    // QImage reports a failed allocation with a null image instead of an exception.
    if (image.isNull()) throw std::bad_alloc();
    image.fill(Qt::white);
    QPainter painter(&image);
    renderInto(view, painter);
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) ThrowExportError(path, kPngNotDrawn);
    return buffer.data();
}

}  // namespace

LaidOutChart::LaidOutChart(std::unique_ptr<QWidget> window, QWidget* view, QString title,
                           std::unique_ptr<ScanChart> scanChart)
    : window_(std::move(window)),
      scanChart_(std::move(scanChart)),
      view_(view),
      title_(std::move(title)) {}

LaidOutChart::~LaidOutChart() = default;
LaidOutChart::LaidOutChart(LaidOutChart&&) noexcept = default;

void LaidOutChart::paint(QPainter& painter, const QRectF& target) const {
    PaintView(*view_, painter, target);
}

void PaintView(QWidget& view, QPainter& painter, const QRectF& target) {
    // Recorded at the widget's own resolution and played back scaled, every text keeps its
    // size against the chart, also those drawn straight onto the painter (the markers'
    // labels), which a device of another resolution would otherwise size by its own.
    QPicture picture;
    QPainter recorder(&picture);
    renderInto(view, recorder);
    recorder.end();
    // Played back, a picture is scaled from its resolution to the device's.
    const double dpiX = double(picture.logicalDpiX()) / painter.device()->logicalDpiX();
    const double dpiY = double(picture.logicalDpiY()) / painter.device()->logicalDpiY();
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(dpiX * target.width() / view.width(), dpiY * target.height() / view.height());
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

std::unique_ptr<QApplication> ApplicationIfMissing() {
    return applicationIfMissing();
}

LaidOutChart LayOutPlot(const PlotRequest& request) {
    auto window = std::make_unique<QWidget>();
    // The window's "Сохранить график…" draws here too: laid out as if shown, never on screen.
    window->setAttribute(Qt::WA_DontShowOnScreen);
    const ChartParts parts = BuildChart(window.get());
    window->resize(request.width, request.height);
    parts.view->setGeometry(0, 0, request.width, request.height);
    auto scanChart = std::make_unique<ScanChart>(parts);
    ScanChart& chart = *scanChart;
    // The axes first take their final ranges, and the chart lays itself out around them
    // (shown on the offscreen platform, the view takes its size as in the window); only
    // then is the width of the plot area, and with it the thinning, known.
    feedChart(chart, request.series, wholeRange(request.series));
    if (request.ranges) holdRanges(chart, parts, *request.ranges);
    window->show();
    QApplication::processEvents();
    const PixelColumns columns = chart.columns();
    chart.clear();
    feedChart(chart, request.series, columns);
    feedWorstCase(chart, request.worst, columns);
    // clear() released the zoom and the markers with the points.
    if (request.ranges) holdRanges(chart, parts, *request.ranges);
    if (request.summary) chart.setSummary(*request.summary);
    QApplication::processEvents();
    // The chart keeps its markers while it lives.
    return LaidOutChart(std::move(window), parts.view, parts.chart->title(), std::move(scanChart));
}

QByteArray DrawPlot(const PlotRequest& request) {
    const LaidOutChart chart = LayOutPlot(request);
    const bool svg = PlotFormatOf(request.path) == PlotFormat::Svg;
    return svg ? svgBytes(chart.view(), request.path) : pngBytes(chart.view(), request.path);
}

namespace {

// The response's chart, laid out at the requested size before its curves are thinned to
// the plot area's pixel columns; with `look`, as the response window shows it.
LaidOutChart layOutResponsePlot(const ResponsePlotRequest& request,
                                const std::optional<ResponseLook>& look = std::nullopt,
                                bool neverShown = false) {
    auto window = std::make_unique<QWidget>();
    if (neverShown) window->setAttribute(Qt::WA_DontShowOnScreen);
    const ResponseChartParts parts = BuildResponseChart(window.get());
    std::optional<ResponseGuides> guides;
    if (look) guides = AddResponseGuides(parts);
    window->resize(request.width, request.height);
    parts.view->setGeometry(0, 0, request.width, request.height);
    const auto show = [&](const PixelColumns& columns) {
        ShowResponse(parts, request.response, request.exact, request.alfa, columns);
        if (!look) return;
        ShowResponseGuides(parts, *guides, DataValue(parts.time, parts.time->max()));
        if (look->time) {
            SetResponseTimeRange(parts, FromShown(look->time->min, look->time->exponent),
                                 FromShown(look->time->max, look->time->exponent));
        }
        const std::pair<QValueAxis*, const std::optional<AxisRange>*> axes[] = {
            {parts.left, &look->x}, {parts.right, &look->u}};
        for (const auto& [axis, range] : axes) {
            if (!*range) continue;
            const auto [min, max] = inAxisUnits(axis, **range);
            const int ticks = (*range)->tickCount;
            ShowLimits(axis, AxisLimits{min, max, ticks, LabelFormatFor(min, max, ticks),
                                        ShownExponent(axis)});
        }
    };
    // The chart takes its final axes and layout when first shown, and only then are the
    // plot area's columns known; until then the whole width bounds them, across the range
    // shown.
    const double end = request.response.rows.empty() ? 1 : request.response.rows.back().t;
    show(look && look->time
             ? PixelColumns{request.width, FromShown(look->time->min, look->time->exponent),
                            FromShown(look->time->max, look->time->exponent)}
             : PixelColumns{request.width, 0, end > 0 ? end : 1});
    window->show();
    QApplication::processEvents();
    show(ResponseChartColumns(parts));
    QApplication::processEvents();
    return LaidOutChart(std::move(window), parts.view, parts.chart->title());
}

QByteArray drawResponsePlot(const ResponsePlotRequest& request,
                            const std::optional<ResponseLook>& look = std::nullopt) {
    const LaidOutChart chart = layOutResponsePlot(request, look);
    const bool svg = PlotFormatOf(request.path) == PlotFormat::Svg;
    return svg ? svgBytes(chart.view(), request.path, chart.title())
               : pngBytes(chart.view(), request.path);
}

}  // namespace

LaidOutChart LayOutResponsePlot(const ResponsePlotRequest& request) {
    // A report drawn from the window lays it out as if shown, never on screen.
    return layOutResponsePlot(request, std::nullopt, true);
}

QByteArray DrawResponsePlot(const ResponsePlotRequest& request, const ResponseLook& look) {
    return drawResponsePlot(request, look);
}

QByteArray DrawFitPlot(const FitPlotRequest& request) {
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    const FitChartParts parts = BuildFitChart(&window);
    window.resize(request.width, request.height);
    parts.view->setGeometry(0, 0, request.width, request.height);
    // As the response's chart: laid out first, then thinned to its plot area's columns.
    const std::vector<StepSample>& samples = request.record.samples;
    ShowFit(parts, request.record, request.model,
            samples.empty() ? PixelColumns{}
                            : PixelColumns{request.width, samples.front().t, samples.back().t});
    window.show();
    QApplication::processEvents();
    ShowFit(parts, request.record, request.model, FitChartColumns(parts.chart, parts.time));
    QApplication::processEvents();
    const bool svg = PlotFormatOf(request.path) == PlotFormat::Svg;
    return svg ? svgBytes(*parts.view, request.path, parts.chart->title())
               : pngBytes(*parts.view, request.path);
}

std::string RenderFitPlot(const FitPlotRequest& request) {
    const std::unique_ptr<QApplication> application = applicationIfMissing();
    const QByteArray bytes = DrawFitPlot(request);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QByteArray DrawWidgetPicture(QWidget& widget, const std::filesystem::path& path,
                             const QString& title) {
    return PlotFormatOf(path) == PlotFormat::Svg ? svgBytes(widget, path, title)
                                                 : pngBytes(widget, path);
}

void WriteResponsePlot(const ResponsePlotRequest& request) {
    const std::unique_ptr<QApplication> application = applicationIfMissing();
    const QByteArray bytes = drawResponsePlot(request);
    WriteExportFile(request.path,
                    std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                    request.stop);
}

void WritePlot(const PlotRequest& request) {
    const std::unique_ptr<QApplication> application = applicationIfMissing();
    const QByteArray bytes = DrawPlot(request);
    WriteExportFile(request.path,
                    std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                    request.stop);
}

std::string RenderResponsePlot(const ResponsePlotRequest& request) {
    const std::unique_ptr<QApplication> application = applicationIfMissing();
    const QByteArray bytes = drawResponsePlot(request);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string RenderPlot(const PlotRequest& request) {
    const std::unique_ptr<QApplication> application = applicationIfMissing();
    const QByteArray bytes = DrawPlot(request);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace modal
