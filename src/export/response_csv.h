// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>

#include "model/response.h"
#include "synthesis/exact/exact_delay.h"

namespace modal {

// The response's rows as CSV: header "t,x,u", then the initial row and one row per step,
// each stored value with "." and nine significant digits ("%.9g" whatever the locale),
// which read back to the same float.
std::string ResponseCsv(const Response& response);

// The same with the exact check at each row's t (`exact`, one sample per row): two more
// columns, "x_exact,u_exact", nine significant digits too, empty where the exact run did
// not reach that time (it was abandoned before).
std::string ResponseCsv(const Response& response, std::span<const ExactSample> exact);

}  // namespace modal
