// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/tools/report_files.h"

#include <cstdlib>

#include "gui/report/report_pdf.h"
#include "gui/texts/window_texts.h"
#include "report/report_content.h"
#include "report/report_degree.h"

namespace modal {
namespace {

// Builds the request a PDF report is drawn from, and saves the drawn result. ScanReportRequest and
// DegreeReportRequest both start from newRequest, then add either a scan with its chosen degree or
// one asked degree. SaveReport receives the building as a callback and fills in the path itself.
ReportRequest newRequest(const ModelParameters& parameters,
                         const std::filesystem::path& parameterFile) {
    ReportRequest request;
    request.parameterFile = std::filesystem::absolute(parameterFile);
    request.created = ReportMomentNow(std::getenv("SOURCE_DATE_EPOCH"));
    request.program = ReportProgramName();
    request.parameters = parameters;
    return request;
}

}  // namespace

ReportRequest ScanReportRequest(const ScanForReport& scan,
                                const std::filesystem::path& parameterFile) {
    ReportRequest request = newRequest(scan.parameters, parameterFile);
    // The series is passed by address, so `scan` must stay alive with its points unchanged until
    // the report is drawn.
    request.scan = ReportScan{&scan.series, scan.summary, scan.lines};
    if (const std::optional<ChosenDegree> chosen = ScanReportDegree(scan.summary)) {
        request.degree = ComputeReportedDegree(scan.parameters, chosen->alfa, scan.exactDelay);
        request.choice = chosen->choice;
    }
    return request;
}

ReportRequest DegreeReportRequest(const ModelParameters& parameters, float alfa, bool exactDelay,
                                  const std::filesystem::path& parameterFile) {
    ReportRequest request = newRequest(parameters, parameterFile);
    request.degree = ComputeReportedDegree(parameters, alfa, exactDelay);
    request.choice = ReportedChoice::Asked;
    return request;
}

std::filesystem::path ReportPathFor(const QString& chosen) {
    std::filesystem::path path(chosen.toStdString());
    // "scan" becomes "scan.pdf", but "scan.txt" stays, and so does "run1.5", whose ".5" counts as
    // an extension.
    if (!path.has_extension()) path += ".pdf";
    return path;
}

void SaveReport(QWidget* parent, const ResponseSeams& seams,
                const std::function<ReportRequest()>& request) {
    const QString chosen = seams.chooseSavePath(parent, QString::fromUtf8(kSaveReportDialogTitle),
                                                QString::fromUtf8(kReportFilter), nullptr);
    if (chosen.isEmpty()) return;
    // Called only once a file is chosen, so a cancelled dialog costs no computation. If computing
    // or drawing throws, writeFile is not reached.
    ReportRequest report = request();
    report.path = ReportPathFor(chosen);
    seams.writeFile(parent, report.path, DrawReport(report));
}

}  // namespace modal
