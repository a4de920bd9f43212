// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <span>
#include <string_view>

#include "identification/step_record.h"

namespace modal {

// A fit's rows as CSV: header "t,x,x_model,residual", then one row per sample (x − x_model as
// the residual), each number with "." and as many digits as read it back to the same double.
// Handed to `sink` a block of rows at a time; between blocks a set `stop` ends it: false.
bool AppendFitCsv(const StepRecord& record, std::span<const double> model,
                  const std::function<void(std::string_view)>& sink, const std::atomic<bool>* stop);

}  // namespace modal
