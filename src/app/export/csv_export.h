#pragma once

#include <string>

#include "app/batch_host.h"

namespace modal {

// The scan's points as CSV: header "alfa,e,uMax,u0", one row per plotted stability
// degree, numbers with "." and nine significant digits, which read back to the same float.
std::string ScanCsv(const ScanSeries& series);

}  // namespace modal
