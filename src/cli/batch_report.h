// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include "model/model_parameters.h"
#include "report/report_request.h"

namespace modal {

inline constexpr char kReportUnavailable[] = "Отчет в этой сборке недоступен";

// What a batch command's --report needs besides its results: the drawing, supplied by the
// front end that links the chart code, and the parameter file the title block names.
struct ReportContext {
    ReportRenderer render;
    std::filesystem::path parameterFile;
};

// A report of `parameters` into `path`, titled with the context's file, the time now and the
// program, stopped by the termination flag; the caller adds the scan and the degree.
ReportRequest NewReportRequest(const std::filesystem::path& path, const ReportContext& context,
                               const ModelParameters& parameters);

}  // namespace modal
