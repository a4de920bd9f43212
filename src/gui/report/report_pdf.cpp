// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/report/report_pdf.h"

#include <QApplication>
#include <QBuffer>
#include <QChartView>
#include <QHashFunctions>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <optional>

#include "gui/chart/bode_chart.h"
#include "gui/chart/nyquist_chart.h"
#include "gui/plot/plot_export.h"
#include "gui/report/report_pages.h"
#include "gui/response/degree_report.h"
#include "gui/texts/window_texts.h"
#include "model/command_error.h"
#include "posix/atomic_file.h"

namespace modal {
namespace {

inline constexpr char kPdfNotDrawn[] = "отчет PDF не построен";

// The frequency charts at a size where their labels read as the response window's do.
constexpr int kBodeWidth = kDefaultPlotWidth;
constexpr int kBodeHeight = 420;

// The two frequency charts laid out offscreen, one above the other, as the response window
// shows them.
class LaidOutBode {
  public:
    explicit LaidOutBode(const FrequencyResponse& frequency)
        : window_(std::make_unique<QWidget>()) {
        window_->setAttribute(Qt::WA_DontShowOnScreen);
        parts_ = BuildBodeChart(window_.get());
        window_->resize(kBodeWidth, kBodeHeight);
        parts_.widget->setGeometry(0, 0, kBodeWidth, kBodeHeight);
        window_->show();
        QApplication::processEvents();
        // The marks' labels are placed by the plot areas, known once laid out.
        ShowBode(parts_, BodePlotOf(frequency));
        QApplication::processEvents();
    }

    double heightPerWidth() const { return double(kBodeHeight) / kBodeWidth; }

    void paint(QPainter& painter, const QRectF& target) const {
        const double scale = target.width() / kBodeWidth;
        for (QChartView* view : {parts_.magnitudeView, parts_.phaseView}) {
            const QRect place(view->mapTo(parts_.widget, QPoint(0, 0)), view->size());
            const QRectF into(target.left() + place.left() * scale,
                              target.top() + place.top() * scale, place.width() * scale,
                              place.height() * scale);
            PaintView(*view, painter, into);
        }
    }

  private:
    std::unique_ptr<QWidget> window_;
    BodeChartParts parts_;
};

// The Nyquist view laid out offscreen as the response window's tab first shows it: around
// −1, at equal scales.
class LaidOutNyquist {
  public:
    LaidOutNyquist(const NyquistCurve& curve, const LoopMargins& margins)
        : window_(std::make_unique<QWidget>()) {
        window_->setAttribute(Qt::WA_DontShowOnScreen);
        parts_ = BuildNyquistChart(window_.get());
        window_->resize(kSide, kSide);
        parts_.view->setGeometry(0, 0, kSide, kSide);
        window_->show();
        QApplication::processEvents();
        const NyquistPlot plot = NyquistPlotOf(curve, margins);
        ShowNyquist(parts_, plot);
        QApplication::processEvents();
        // Equal scales need the plot area as laid out around the axes' labels.
        ShowNyquistBox(parts_, plot.firstView);
        QApplication::processEvents();
    }

    // Drawn square, in the middle of the text's width.
    void paint(QPainter& painter, const QRectF& target) const {
        const double side = std::min(target.width(), target.height());
        PaintView(*parts_.view, painter,
                  QRectF(target.center().x() - side / 2, target.top(), side, side));
    }

  private:
    static constexpr int kSide = 560;
    std::unique_ptr<QWidget> window_;
    NyquistChartParts parts_;
};

// Every chart of the report, laid out once for both passes over the pages.
struct ReportCharts {
    std::optional<LaidOutChart> scan;
    std::optional<LaidOutChart> response;
    std::optional<LaidOutBode> bode;
    std::optional<LaidOutNyquist> nyquist;
};

ReportCharts layOutCharts(const ReportRequest& request) {
    ReportCharts charts;
    if (request.scan && request.scan->series) {
        charts.scan.emplace(
            LayOutPlot(PlotRequest{*request.scan->series, request.path, kDefaultPlotWidth,
                                   kDefaultPlotHeight, request.scan->summary}));
    }
    if (request.degree) {
        const ReportedDegree& degree = *request.degree;
        const std::span<const ExactSample> exact =
            degree.exact ? std::span<const ExactSample>(degree.exact->samples)
                         : std::span<const ExactSample>();
        charts.response.emplace(
            LayOutResponsePlot(ResponsePlotRequest{degree.response, degree.alfa, request.path,
                                                   kDefaultPlotWidth, kDefaultPlotHeight, exact}));
        if (!degree.frequency.points.empty()) charts.bode.emplace(degree.frequency);
        if (!degree.nyquist.points.empty()) {
            charts.nyquist.emplace(degree.nyquist, degree.frequency.margins);
        }
    }
    return charts;
}

ReportPages::Picture paintChart(const LaidOutChart& chart) {
    return [&chart](QPainter& painter, const QRectF& target) { chart.paint(painter, target); };
}

double heightPerWidth(const LaidOutChart& chart) {
    return double(chart.view().height()) / chart.view().width();
}

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

void fillScan(ReportPages& pages, const ReportScan& scan, const ReportCharts& charts) {
    if (charts.scan) {
        pages.headedPicture(QString::fromUtf8(kScanHeading), heightPerWidth(*charts.scan),
                            paintChart(*charts.scan));
    }
    pages.heading(QString::fromUtf8(kScanLogHeading));
    pages.lines(scan.lines, true);
    const std::vector<std::string> refinement = RefinementLines(scan.lines);
    if (!refinement.empty()) {
        pages.heading(QString::fromUtf8(kRefinementHeading));
        pages.lines(refinement);
    }
}

void fillDegree(ReportPages& pages, const ReportRequest& request, const ReportCharts& charts) {
    const ReportedDegree& degree = *request.degree;
    pages.heading(qt(ReportedDegreeHeading(request.choice, degree.alfa)));
    pages.lines({kGainsHeading});
    pages.table(GainRows(degree));
    pages.headedPicture(QString::fromUtf8(kStepHeading), heightPerWidth(*charts.response),
                        paintChart(*charts.response));
    pages.lines(degree.stepLines);
    if (charts.bode) {
        const LaidOutBode& bode = *charts.bode;
        pages.headedPicture(
            QString::fromUtf8(kFrequencyHeading), bode.heightPerWidth(),
            [&bode](QPainter& painter, const QRectF& target) { bode.paint(painter, target); });
    } else {
        pages.heading(QString::fromUtf8(kFrequencyHeading));
        pages.lines({kNoFrequencyText});
    }
    if (charts.nyquist) {
        const LaidOutNyquist& nyquist = *charts.nyquist;
        // Three fifths of the text's width high: beside the frequency charts on one page.
        pages.headedPicture(QString::fromUtf8(kNyquistTabCaption), 0.6,
                            [&nyquist](QPainter& painter, const QRectF& target) {
                                nyquist.paint(painter, target);
                            });
    }
    // A further view of the degree's loop goes here, before the lines of the margins it shows.
    pages.lines(degree.loopLines);
}

// The whole report, from the title block down.
void fill(ReportPages& pages, const ReportRequest& request, const ReportCharts& charts) {
    pages.title(QString::fromUtf8(kReportTitle));
    pages.lines(ReportTitleLines(request));
    pages.heading(QString::fromUtf8(kPlantHeading));
    pages.lines({std::string("Модель объекта: ") + kReportModelEquation,
                 std::string("Закон управления: ") + kReportControlLaw});
    pages.table(PlantRows(request.parameters));
    pages.heading(QString::fromUtf8(kIntegrationHeading));
    pages.table(IntegrationRows(request.parameters));
    if (const std::vector<ReportRow> robust = RobustRows(request.parameters); !robust.empty()) {
        pages.heading(QString::fromUtf8(kRobustHeading));
        pages.table(robust);
    }
    if (request.scan) fillScan(pages, *request.scan, charts);
    if (request.degree) {
        fillDegree(pages, request, charts);
    } else if (request.scan) {
        pages.lines({kNoOptimumText});
    }
    pages.finish();
}

// Qt dates the file by the clock; the report's own moment makes a report made again of the
// same the same to the byte. The date keeps its length, so no offset in the file moves.
QByteArray withCreationDate(QByteArray pdf, const ReportMoment& moment) {
    static const QByteArray kKey("/CreationDate (");
    const qsizetype start = pdf.indexOf(kKey);
    if (start < 0) return pdf;
    const qsizetype from = start + kKey.size();
    const qsizetype end = pdf.indexOf(')', from);
    const QByteArray date = QByteArray::fromStdString(PdfDateText(moment));
    if (end - from == date.size()) pdf.replace(from, date.size(), date);
    return pdf;
}

}  // namespace

QByteArray DrawReport(const ReportRequest& request) {
    const ReportCharts charts = layOutCharts(request);
    if (request.stop && request.stop->load(std::memory_order_relaxed)) throw CommandInterrupted();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 12, 16, 12), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(QString::fromUtf8(kReportTitle));
    writer.setCreator(qt(request.program));
    const QString head = qt(ReportRunningHead(request));
    // The first pass counts the pages that the second numbers.
    ReportPages counting(writer, nullptr, head, 0);
    fill(counting, request, charts);
    QPainter painter;
    if (!painter.begin(&writer)) ThrowExportError(request.path, kPdfNotDrawn);
    ReportPages pages(writer, &painter, head, counting.pages());
    fill(pages, request, charts);
    if (!painter.end()) ThrowExportError(request.path, kPdfNotDrawn);
    return withCreationDate(buffer.data(), request.created);
}

std::string RenderReport(const ReportRequest& request) {
    // The PDF writer keeps its fonts in a hash, whose order, with the seed of the process,
    // would order them differently from run to run: a report made again of the same would
    // differ. A hash made from now on orders the same in every run.
    QHashSeed::setDeterministicGlobalSeed();
    const std::unique_ptr<QApplication> application = ApplicationIfMissing();
    const QByteArray bytes = DrawReport(request);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace modal
