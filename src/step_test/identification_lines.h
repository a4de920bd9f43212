// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "identification/plant_fit.h"
#include "identification/step_record.h"

namespace modal {

// The first line told of a fit: the file, its samples and their time span.
std::string IdentificationHeadLine(const std::string& name, const StepRecord& record);

// The lines told of a fit that converged: the four parameters with their 95% intervals, the
// match, a warning for each parameter whose interval is wider than its value, and the
// --set arguments for a scan, their decimals written with `separator` (as --set reads them
// under the user's locale); every other number with ".".
std::vector<std::string> IdentificationResultLines(const PlantFit& fit, char separator);

// A fitted value as --set and the parameter file take it: "%.9g" with `separator` before its
// decimals.
std::string ParameterValueText(double value, char separator);

// "Подбор параметров не сошелся: …" with what was tried, for a fit that failed.
std::string FitFailureText(const PlantFit& fit);

// "Чтение данных: 45%, прошло 1.2 с" (without the share when the size is unknown), and
// "Подбор параметров, прошло 3.4 с": what a long identification is doing, "." whatever the
// locale.
std::string StepTestReadingProgressText(std::uint64_t read, std::uint64_t size, double seconds);
std::string FitProgressText(double seconds);

// The names of the parameters, in the order of PlantFit::halfWidths.
inline constexpr const char* kPlantParameterNames[] = {"Ku", "a2", "a1", "part"};

}  // namespace modal
