// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/report/report_pdf.h"

#include <QApplication>
#include <QBuffer>
#include <QHashFunctions>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>
#include <memory>

#include "gui/plot/plot_export.h"
#include "gui/report/report_charts.h"
#include "gui/report/report_pages.h"
#include "gui/texts/window_texts.h"
#include "model/command_error.h"
#include "posix/atomic_file.h"

namespace modal {
namespace {

inline constexpr char kPdfNotDrawn[] = "отчет PDF не построен";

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
    const ReportCharts charts = LayOutReportCharts(request);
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
