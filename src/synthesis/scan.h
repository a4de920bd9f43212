// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <optional>

#include "model/model_state.h"
#include "params/load_parameters.h"
#include "synthesis/scan_sink.h"

namespace modal {

// Texts of the scan that callers and tests refer to.
inline constexpr const char* kScanStartedLine = "Выполняю расчет...";
inline constexpr const char* kNoOptimumLine =
    "Ни один расчет не завершен: оптимальная степень устойчивости не определена";
// The refusal of a step that does not raise alfa.
inline constexpr const char* kDegreeNotRisingText =
    "Степень устойчивости не растет: шаг alfastep не положителен или слишком мал для диапазона "
    "alfa1..alfa2, задайте больший alfastep";

// The line after the summary of a scan with the exact check: part, the least exact e, its
// degree, and the exact e at alfaопт.
inline constexpr const char* kExactSummaryLine =
    "С точной задержкой part=%.3f: минимум e=%.3f при alfa=%.3f, при alfaопт e=%.3f";
// The same when alfaопт's exact check was abandoned (its error integral passed 10): part, the
// least exact e, its degree, alfaопт.
inline constexpr const char* kExactOptimumAbandonedLine =
    "С точной задержкой part=%.3f: минимум e=%.3f при alfa=%.3f, при alfaопт=%.3f интеграл "
    "ошибки превысил 10";
// The same when no exact check completed (none of the plotted degrees, or none plotted): part.
inline constexpr const char* kExactNoRunLine =
    "С точной задержкой part=%.3f: ни один расчет не завершен";

// The degrees a completed scan found, for marking them on a chart; each is missing when
// the scan did not find it.
struct ScanSummary {
    std::optional<float> alfaStar;      // the minimum of e
    std::optional<float> alfaStarStar;  // the first degree whose peak control exceeds u0
    std::optional<float> optimum;       // alfaопт: the smaller of the two
    // alfaопт after the refinement of a scan asked for it (ScanOptions::refine).
    std::optional<float> refinedOptimum = std::nullopt;
    // The robust optimum of a scan whose parameters have an active Robust section, when a
    // plotted degree met its limits.
    std::optional<float> robustOptimum = std::nullopt;
};

// How a scan may use the machine.
struct ScanOptions {
    // Threads computing degrees ahead; 0 (or less) means one per core. The results do not
    // depend on it.
    int jobs = 0;
    // Adds the exact dead-time check (RunExactDelay) of every plotted degree, computed in the
    // same pool right after the degree's model run: the Exact series, addExactResult, and one
    // line after the summary. Off, the scan is exactly what it was without the option.
    bool exactDelay = false;
    // Refines alfa* and alfa** after a scan that found a minimum (RefineOptimum) and logs
    // its two lines right after the summary, before the exact check's line. Off, the scan
    // is exactly what it was without the option.
    bool refine = false;
    // Adds the loop's margins and dominant poles of every plotted degree (AnalyzeLoop),
    // computed in the same pool: addMarginsResult. The log does not change. A scan whose
    // parameters have an active Robust section computes and hands them on without it.
    bool margins = false;
    // Once set, stops the scan at its next integration step with CommandInterrupted,
    // without waiting for the runs ahead; null when nothing can stop it.
    const std::atomic<bool>* stop = nullptr;
};

// The "Построить график" command: re-reads the parameters, sweeps alfa from alfa1
// (inclusive) towards alfa2 (exclusive) in steps of alfastep, plots e, the peak control
// level and u0 for every completed run, and logs the minimum (alfa*), the first
// exceedance of u0 (alfa**), the chosen optimum (the smaller, alfa* on a tie) and its
// gains. Stops at an abandoned run or a peak control level above 1000 and says so.
// Refuses a delay line outside 1..10^7 slots, a tfinite or an x1 that is not positive
// before the first run, and a step that does not raise alfa where it happens.
// Throws FloatingPointFault, CommandError, CommandInterrupted and std::bad_alloc; points
// and lines written before stay.
// The runs are computed ahead on `options.jobs` threads and consumed in order: the host's
// calls, the exceptions and what is left in `state` (alfa, Ke, b2, b1) are those of a scan
// on one thread, whatever the number of threads. The sink is called on the calling thread
// only.
// With options.exactDelay, a plotted degree's exact check follows its points (an abandoned
// check adds no Exact point), and a CommandError of the check (a run too long to
// integrate) ends the scan at that degree before its points, as a fault of its model run
// would. After the summary (or kNoOptimumLine) one line tells what the exact check found:
// kExactSummaryLine, kExactOptimumAbandonedLine or kExactNoRunLine.
ScanSummary ScanStabilityDegrees(ModelState& state, const ParameterSource& source, ScanSink& sink,
                                 const ScanOptions& options = {});

}  // namespace modal
