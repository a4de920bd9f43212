#include "synthesis/scan.h"

#include <cmath>
#include <memory>
#include <optional>

#include "log/log_line.h"
#include "model/command_error.h"
#include "model/delay_line.h"
#include "model/extended.h"
#include "model/gains.h"
#include "model/step_response.h"

namespace modal {
namespace {

float nextDegree(float alfa, float alfastep) {
    return StoreSingle(Extended(alfa) + alfastep);
}

std::unique_ptr<TQ> createDelayLine(std::int32_t factor) {
    if (factor < 1) {
        throw CommandError(
            FormatLogLine("Линия задержки должна иметь хотя бы одну ячейку, а factor=%i: задайте "
                          "factor не меньше 1",
                          {factor}));
    }
    return std::make_unique<TQ>(factor);
}

// What the sweep found: the minimum of e and the first exceedance of the control limit.
struct ScanFindings {
    float emin = 9999999827968.0f;  // 1e13 in single precision
    std::optional<float> alfaStar;
    std::optional<float> alfaStarStar;
    float eStarStar = 0;
};

void plot(CommandHost& host, float alfa, const RunResult& run, float u0) {
    host.addPoint(SeriesPosition::Error, alfa, run.e, kBlue);
    host.addPoint(SeriesPosition::Control, alfa, run.uMax, kGreen);
    host.addPoint(SeriesPosition::Limit, alfa, u0, kRed);
}

ScanFindings sweep(ModelState& state, TQ& delayLine, CommandHost& host) {
    ScanFindings found;
    RunResult run;
    for (state.alfa = state.alfa1; state.alfa < state.alfa2;
         state.alfa = nextDegree(state.alfa, state.alfastep)) {
        if (!SimulateRun(state, delayLine, state.alfa, run, host.interruptRequest())) break;
        if (run.e < found.emin) {
            found.emin = run.e;
            found.alfaStar = state.alfa;
        }
        if (run.uMax > state.u0 && !found.alfaStarStar) {
            found.alfaStarStar = state.alfa;
            found.eStarStar = run.e;
            LogLine(host, "При alfa=%.3f max(u)=%.3f стал больше чем u0=%.3f",
                    {double(state.alfa), double(run.uMax), double(state.u0)});
            LogLine(host, "Также при alfa=%.3f e=%.3f", {double(state.alfa), double(run.e)});
        }
        plot(host, state.alfa, run, state.u0);
        host.processEvents();
        if (run.uMax > 1000) break;
    }
    return found;
}

void reportOptimum(ModelState& state, ScanFindings found, CommandHost& host) {
    if (!found.alfaStar) {
        LogLine(host, kNoOptimumLine);
        return;
    }
    float alfaStar = *found.alfaStar;
    const float alfaStarStar = found.alfaStarStar.value_or(alfaStar);
    float emin = found.emin;

    LogLine(host, "Минимум e=%.3f достигнут при alfa=%.3f", {double(emin), double(alfaStar)});
    LogLine(host, "Результаты синтеза:");
    if (alfaStar > alfaStarStar) {
        LogLine(host, "alfa**=%.3f < alfa*=%.3f, значит aопт=%.3f",
                {double(alfaStarStar), double(alfaStar), double(alfaStarStar)});
        alfaStar = alfaStarStar;
        emin = found.eStarStar;
    } else {
        LogLine(host, "alfa**=%.3f > alfa*=%.3f, значит alfaопт=%.3f",
                {double(alfaStarStar), double(alfaStar), double(alfaStar)});
    }
    LogLine(host, "Минимально возможная ошибка e(%.3f)=%.3f", {double(alfaStar), double(emin)});
    ComputeGains(state, alfaStar);
    LogLine(host, "Для оптимальной степени устойчивости alfaопт=%.5f Ke=%.5f b2=%.10f b1=%.10f",
            {double(alfaStar), double(state.Ke), double(state.b2), double(state.b1)});
}

}  // namespace

void EnsureScanAdvances(float alfa1, float alfa2, float alfastep) {
    if (!(alfa1 < alfa2)) return;
    if (alfastep > 0) {
        // A step of at least one unit in the last place of the largest magnitude in the
        // range always advances; only a smaller one needs the sequence walked.
        const float largest = std::fmax(std::fabs(alfa1), std::fabs(alfa2));
        int exponent = 0;
        std::frexp(largest, &exponent);
        const float unitInLastPlace = std::ldexp(1.0f, exponent - 24);
        if (alfastep >= unitInLastPlace) return;
    }
    // Walking the sequence costs one addition per degree, nothing against one run each.
    for (float alfa = alfa1; alfa < alfa2;) {
        const Extended sum = Extended(alfa) + alfastep;
        // The scan itself reports an overflowing step when it gets there, after its runs.
        if (!(std::fabs(sum) < detail::kSingleOverflow)) return;
        const float next = static_cast<float>(sum);
        if (!(next > alfa)) {
            throw CommandError(
                "Степень устойчивости не растет: шаг alfastep не положителен или слишком мал "
                "для диапазона alfa1..alfa2, задайте больший alfastep");
        }
        alfa = next;
    }
}

void ScanStabilityDegrees(ModelState& state, const ParameterSource& source, CommandHost& host) {
    LoadParameters(state, source, host);
    host.clearSeries();
    const std::unique_ptr<TQ> delayLine = createDelayLine(state.factor);
    LogLine(host, kScanStartedLine);
    EnsureScanAdvances(state.alfa1, state.alfa2, state.alfastep);
    const ScanFindings found = sweep(state, *delayLine, host);
    reportOptimum(state, found, host);
}

}  // namespace modal
