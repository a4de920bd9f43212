#pragma once

#include "model/model_state.h"
#include "params/load_parameters.h"
#include "synthesis/command_host.h"

namespace modal {

// Texts of the scan that callers and tests refer to.
inline constexpr const char* kScanStartedLine = "Выполняю расчет...";
inline constexpr const char* kNoOptimumLine =
    "Ни один расчет не завершен: оптимальная степень устойчивости не определена";

// The "Построить график" command: re-reads the parameters, sweeps alfa from alfa1
// (inclusive) towards alfa2 (exclusive) in steps of alfastep, plots e, the peak control
// level and u0 for every completed run, and logs the minimum (alfa*), the first
// exceedance of u0 (alfa**), the chosen optimum (the smaller, alfa* on a tie) and its
// gains. Stops at an abandoned run or a peak control level above 1000.
// Throws FloatingPointFault and CommandError; points and lines written before stay.
void ScanStabilityDegrees(ModelState& state, const ParameterSource& source, CommandHost& host);

// Throws CommandError (naming alfastep) when alfa, stepped from alfa1 by alfastep in
// single precision, would stop advancing before reaching alfa2. An empty range passes.
void EnsureScanAdvances(float alfa1, float alfa2, float alfastep);

}  // namespace modal
