// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch_report.h"

#include <cstdlib>

#include "cli/termination_flag.h"
#include "report/report_content.h"

namespace modal {

// Fills in what the reports of the batch commands have in common; the caller then sets the scan or
// the degree before rendering.
ReportRequest NewReportRequest(const std::filesystem::path& path, const ReportContext& context,
                               const ModelParameters& parameters) {
    ReportRequest request;
    request.path = path;
    request.parameterFile = context.parameterFile;
    // getenv gives a null pointer when the variable is not set.
    request.created = ReportMomentNow(std::getenv("SOURCE_DATE_EPOCH"));
    request.program = ReportProgramName();
    request.parameters = parameters;
    request.stop = &TerminationFlag();
    return request;
}

}  // namespace modal
