#include "app/export/plot_export.h"

#include <QApplication>
#include <QChartView>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QWidget>
#include <cstdio>
#include <memory>

#include "app/export/atomic_file.h"
#include "app/window/chart_setup.h"
#include "app/window/scan_chart.h"
#include "app/window/window_texts.h"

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

void fillChart(const ChartParts& parts, const ScanSeries& series) {
    ScanChart chart({parts.series[0], parts.series[1], parts.series[2]}, parts.bottom, parts.left,
                    parts.right);
    for (std::size_t position = 0; position < series.size(); ++position) {
        for (const PlotPoint& point : series[position]) {
            chart.addPoint(static_cast<SeriesPosition>(position), point.x, point.y, point.colour);
        }
    }
    chart.flush();
}

// QSvgGenerator states the size in millimetres at its resolution; a report wants the
// picture at the pixel size that was asked for.
void statePixelSize(const QString& path, const QSize& size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("SVG не прочитан");
    QByteArray svg = file.readAll();
    file.close();
    static const QRegularExpression millimetres(
        QStringLiteral(R"(<svg width="[0-9.]+mm" height="[0-9.]+mm")"));
    const QString pixels =
        QStringLiteral(R"(<svg width="%1" height="%2")").arg(size.width()).arg(size.height());
    svg = QString::fromUtf8(svg).replace(millimetres, pixels).toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(svg) != svg.size()) {
        throw std::runtime_error("SVG не записан");
    }
}

void renderSvg(QChartView& view, const QString& path, const QString& title) {
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(view.size());
    generator.setViewBox(QRect(QPoint(0, 0), view.size()));
    generator.setTitle(title);
    QPainter painter(&generator);
    view.render(&painter);
    if (!painter.end()) throw std::runtime_error("SVG не записан");
    statePixelSize(path, view.size());
}

void renderPng(QChartView& view, const QString& path) {
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    view.render(&painter);
    painter.end();
    if (!image.save(path, "PNG")) throw std::runtime_error("PNG не записан");
}

}  // namespace

void WritePlot(const PlotRequest& request) {
    const std::unique_ptr<QApplication> application = applicationIfMissing();
    QWidget window;
    const ChartParts parts = BuildChart(&window);
    window.resize(request.width, request.height);
    parts.view->setGeometry(0, 0, request.width, request.height);
    fillChart(parts, request.series);
    // Shown on the offscreen platform, the view takes its size and the chart lays itself
    // out as in the window before it is drawn.
    window.show();
    QApplication::processEvents();

    const bool svg = QString::fromStdString(request.path.extension().string())
                         .compare(QStringLiteral(".svg"), Qt::CaseInsensitive) == 0;
    WriteFileAtomically(request.path, [&](const std::filesystem::path& temporary) {
        const QString path = QString::fromStdString(temporary.string());
        if (svg) {
            renderSvg(*parts.view, path, QString::fromUtf8(kChartTitle));
        } else {
            renderPng(*parts.view, path);
        }
    });
}

}  // namespace modal
