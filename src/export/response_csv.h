// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <span>
#include <string>
#include <string_view>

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

// The same text (with the exact columns when `exact` is given) handed to `sink` a block of
// rows at a time; between blocks a set `stop` ends it: false, with part of the text handed
// on.
bool AppendResponseCsv(const Response& response, const std::span<const ExactSample>* exact,
                       const std::function<void(std::string_view)>& sink,
                       const std::atomic<bool>* stop);

}  // namespace modal
