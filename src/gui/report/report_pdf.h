// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <string>

#include "report/report_request.h"

namespace modal {

// The design report as PDF bytes: A4 pages in Russian with the fonts embedded, every chart
// drawn as vectors by the plot export's code (the scan's as --plot draws it, the degree's step
// response and its open loop's frequency response), each page with the running head and its
// number. Drawn on the Qt application's thread (there must be one). Throws ExportError,
// CommandInterrupted (request.stop) or std::bad_alloc.
QByteArray DrawReport(const ReportRequest& request);

// The same, creating the Qt application when there is none (the batch, without a display).
std::string RenderReport(const ReportRequest& request);

}  // namespace modal
