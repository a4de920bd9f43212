// SPDX-License-Identifier: GPL-3.0-or-later
#include "synthesis/scan.h"

#include <cstdint>
#include <optional>

#include "log/log_line.h"
#include "model/command_error.h"
#include "model/extended.h"
#include "model/gains.h"
#include "posix/machine_resources.h"
#include "synthesis/robust/robust_choice.h"
#include "synthesis/robust/robust_report.h"
#include "synthesis/degree_runs.h"
#include "synthesis/parallel/worker_count.h"
#include "synthesis/refine/refine_optimum.h"
#include "synthesis/setup_refusals.h"

namespace modal {
namespace {

// alfa + alfastep, stored; a step that does not raise alfa would repeat the same run for
// ever, so it ends the command.
void advanceDegree(ModelState& state) {
    const float previous = state.alfa;
    state.alfa = StoreSingle(Extended(previous) + state.alfastep);
    if (!(state.alfa > previous)) {
        throw CommandError(kDegreeNotRisingText);
    }
}

// Why the sweep ended before alfa reached alfa2, if it did.
enum class EarlyStop { None, Abandoned, ControlAboveLimit };

// What the exact checks of the plotted degrees found: their least e, and the checks of the
// two candidates for alfaопт (incomplete until such a degree is checked).
struct ExactFindings {
    std::optional<float> alfaMin;
    double eMin = 0;
    ExactRun atAlfaStar;
    ExactRun atAlfaStarStar;
};

// What the sweep found: the minimum of e and the first exceedance of the control limit.
struct ScanFindings {
    float emin = 9999999827968.0f;  // 1e13 in single precision
    std::optional<float> alfaStar;
    std::optional<float> alfaStarStar;
    float eStarStar = 0;
    EarlyStop stop = EarlyStop::None;
    float stopAlfa = 0;
    float stopUMax = 0;
    ExactFindings exact;
    // Where a refinement of the optimum starts from.
    RefineStart refine;
    // The robust choice over the plotted degrees, when the Robust section is active.
    std::optional<RobustChoice> robust;
};

// Notes the plotted neighbours of alfa* and the plotted degree before alfa**, which
// bracket the refinement; `previous` is the degree plotted before this one, if any.
void noteNeighbours(ScanFindings& found, float alfa, const RunResult& run,
                    const std::optional<float>& previous, float previousUMax, bool newAlfaStar,
                    bool newAlfaStarStar) {
    RefineStart& refine = found.refine;
    if (newAlfaStar) {
        refine.alfaStar = alfa;
        refine.eStar = run.e;
        refine.belowStar = previous.value_or(alfa);
        refine.aboveStar = alfa;
    } else if (found.alfaStar && refine.aboveStar == refine.alfaStar && previous &&
               *previous == refine.alfaStar) {
        refine.aboveStar = alfa;
    }
    if (newAlfaStarStar) {
        refine.alfaStarStar = alfa;
        if (previous) {
            refine.belowStarStar = previous;
            refine.belowStarStarUMax = previousUMax;
        }
    }
}

void plot(ScanSink& sink, float alfa, const RunResult& run, float u0) {
    sink.addPoint(SeriesPosition::Error, alfa, run.e);
    sink.addPoint(SeriesPosition::Control, alfa, run.uMax);
    sink.addPoint(SeriesPosition::Limit, alfa, u0);
}

// Plots a degree's exact check and notes what the summary line needs of it; `newAlfaStar`
// and `newAlfaStarStar` say whether this degree has just become that candidate.
void addExact(ScanSink& sink, float alfa, const ExactRun& exact, bool newAlfaStar,
              bool newAlfaStarStar, ExactFindings& found) {
    if (exact.completed) {
        sink.addPoint(SeriesPosition::Exact, alfa, exact.e);
        if (!found.alfaMin || exact.e < found.eMin) {
            found.alfaMin = alfa;
            found.eMin = exact.e;
        }
    }
    if (newAlfaStar) found.atAlfaStar = exact;
    if (newAlfaStarStar) found.atAlfaStarStar = exact;
    sink.addExactResult(alfa, exact);
}

ScanFindings sweep(ModelState& state, DegreeRuns& runs, ScanSink& sink) {
    ScanFindings found;
    if (RobustActive(state.robust)) found.robust.emplace(state.u0, state.robust.Msmax);
    std::int64_t degree = 0;
    std::optional<float> previous;  // the degree plotted last
    float previousUMax = 0;
    for (state.alfa = state.alfa1; state.alfa < state.alfa2; advanceDegree(state)) {
        sink.scanProgress(++degree, state.alfa);
        // The state keeps each degree's gains, as far as they were computed when it faults.
        const DegreeRun degreeRun = runs.take(state.alfa, state.gains);
        const RunResult& run = degreeRun.result;
        if (!degreeRun.completed) {
            found.stop = EarlyStop::Abandoned;
            found.stopAlfa = state.alfa;
            break;
        }
        const bool newAlfaStar = run.e < found.emin;
        if (newAlfaStar) {
            found.emin = run.e;
            found.alfaStar = state.alfa;
        }
        const bool newAlfaStarStar = run.uMax > state.u0 && !found.alfaStarStar;
        if (newAlfaStarStar) {
            found.alfaStarStar = state.alfa;
            found.eStarStar = run.e;
            LogLine(sink, "При alfa=%.3f max(u)=%.3f стал больше чем u0=%.3f",
                    {double(state.alfa), double(run.uMax), double(state.u0)});
            LogLine(sink, "Также при alfa=%.3f e=%.3f", {double(state.alfa), double(run.e)});
        }
        plot(sink, state.alfa, run, state.u0);
        noteNeighbours(found, state.alfa, run, previous, previousUMax, newAlfaStar,
                       newAlfaStarStar);
        previous = state.alfa;
        previousUMax = run.uMax;
        if (degreeRun.exact) {
            addExact(sink, state.alfa, *degreeRun.exact, newAlfaStar, newAlfaStarStar, found.exact);
        }
        if (degreeRun.margins) sink.addMarginsResult(state.alfa, *degreeRun.margins);
        if (degreeRun.worst && found.robust) {
            found.robust->add(state.alfa, *degreeRun.worst);
            sink.addWorstCase(state.alfa, *degreeRun.worst);
        }
        if (run.uMax > 1000) {
            found.stop = EarlyStop::ControlAboveLimit;
            found.stopAlfa = state.alfa;
            found.stopUMax = run.uMax;
            break;
        }
    }
    found.refine.degreesRun = degree;
    return found;
}

// Says why the curves end before alfa2, so that a short chart is not mistaken for a range.
void reportEarlyStop(const ScanFindings& found, ScanSink& sink) {
    switch (found.stop) {
        case EarlyStop::None:
            break;
        case EarlyStop::Abandoned:
            LogLine(sink, "При alfa=%.3f интеграл ошибки превысил 10: расчет прерван",
                    {double(found.stopAlfa)});
            break;
        case EarlyStop::ControlAboveLimit:
            LogLine(sink, "При alfa=%.3f max(u)=%.3f больше 1000: расчет остановлен",
                    {double(found.stopAlfa), double(found.stopUMax)});
            break;
    }
}

ScanSummary reportOptimum(ModelState& state, ScanFindings found, ScanSink& sink) {
    if (!found.alfaStar) {
        LogLine(sink, kNoOptimumLine);
        return {};
    }
    ScanSummary summary{found.alfaStar, found.alfaStarStar, std::nullopt};
    float alfaStar = *found.alfaStar;
    const float alfaStarStar = found.alfaStarStar.value_or(alfaStar);
    float emin = found.emin;

    LogLine(sink, "Минимум e=%.3f достигнут при alfa=%.3f", {double(emin), double(alfaStar)});
    LogLine(sink, "Результаты синтеза:");
    if (alfaStar > alfaStarStar) {
        LogLine(sink, "alfa**=%.3f < alfa*=%.3f, значит aопт=%.3f",
                {double(alfaStarStar), double(alfaStar), double(alfaStarStar)});
        alfaStar = alfaStarStar;
        emin = found.eStarStar;
    } else {
        LogLine(sink, "alfa**=%.3f > alfa*=%.3f, значит alfaопт=%.3f",
                {double(alfaStarStar), double(alfaStar), double(alfaStar)});
    }
    LogLine(sink, "Минимально возможная ошибка e(%.3f)=%.3f", {double(alfaStar), double(emin)});
    RecordGains(state.gains, state, alfaStar);
    const Gains& gains = state.gains;
    LogLine(sink, "Для оптимальной степени устойчивости alfaопт=%.5f Ke=%.5f b2=%.10f b1=%.10f",
            {double(alfaStar), double(gains.Ke), double(gains.b2), double(gains.b1)});
    summary.optimum = alfaStar;
    return summary;
}

// How far the exact dead time moves the result: the least exact e and the exact e at
// alfaопт, or why there is none.
void reportExact(const ModelState& state, const ScanFindings& found,
                 const std::optional<float>& optimum, ScanSink& sink) {
    const ExactFindings& exact = found.exact;
    if (!exact.alfaMin) {
        LogLine(sink, kExactNoRunLine, {double(state.part)});
        return;
    }
    // alfaопт is alfa** only when alfa** lies below alfa* (see reportOptimum).
    const bool atAlfaStarStar = found.alfaStarStar && optimum && *optimum == *found.alfaStarStar &&
                                *found.alfaStar > *found.alfaStarStar;
    const ExactRun& atOptimum = atAlfaStarStar ? exact.atAlfaStarStar : exact.atAlfaStar;
    if (atOptimum.completed) {
        LogLine(sink, kExactSummaryLine,
                {double(state.part), exact.eMin, double(*exact.alfaMin), atOptimum.e});
    } else {
        LogLine(sink, kExactOptimumAbandonedLine,
                {double(state.part), exact.eMin, double(*exact.alfaMin), double(*optimum)});
    }
}

}  // namespace

ScanSummary ScanStabilityDegrees(ModelState& state, const ParameterSource& source, ScanSink& sink,
                                 const ScanOptions& options) {
    LoadParameters(state, source, sink);
    sink.clearSeries();
    RefuseMeaninglessSetup(state);
    sink.scanParameters(state);
    ScanFindings found;
    {
        // Before the start line: a delay line that does not fit ends the scan before it starts.
        DegreeRuns runs(state, options.jobs, options.stop, options.exactDelay, options.margins);
        LogLine(sink, kScanStartedLine);
        // The runs ahead are cancelled and their threads joined here, before the summary.
        found = sweep(state, runs, sink);
    }
    reportEarlyStop(found, sink);
    ScanSummary summary = reportOptimum(state, found, sink);
    if (options.refine && summary.optimum) {
        const auto progress = [&sink](std::int64_t degree, float alfa) {
            sink.scanProgress(degree, alfa);
        };
        summary.refinedOptimum =
            RefineOptimum(state, found.refine, sink, progress,
                          WorkersFor(options.jobs, ProcessorsAvailable()), options.stop);
    }
    if (options.exactDelay) reportExact(state, found, summary.optimum, sink);
    if (found.robust) {
        ReportRobustChoice(state, *found.robust, sink);
        summary.robustOptimum = found.robust->optimum();
    }
    return summary;
}

}  // namespace modal
