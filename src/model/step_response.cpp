#include "model/step_response.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "model/command_error.h"
#include "model/extended.h"
#include "model/gains.h"

namespace modal {

void EnsureTimeAdvances(const ModelState& state) {
    if (!(state.tfinite > 0)) return;
    bool advances = state.dt > 0;
    if (advances) {
        // The spacing of floats grows with t, so the step is hardest to take just below
        // tfinite; with a tie, rounding to even keeps t when its last bit is even.
        const float lastBelow = std::nextafter(state.tfinite, 0.0f);
        const float evenBelow = std::bit_cast<float>(std::bit_cast<std::uint32_t>(lastBelow) & ~1u);
        advances = StoreSingle(Extended(state.dt) + evenBelow) != evenBelow;
    }
    if (!advances) {
        throw CommandError(
            "Шаг интегрирования dt=part/factor не продвигает время до tfinite: "
            "задайте part, factor и tfinite так, чтобы шаг был больше нуля "
            "и не терялся на фоне tfinite");
    }
}

bool SimulateRun(ModelState& state, TQ& delayLine, float alfa, RunResult& result) {
    EnsureTimeAdvances(state);
    ComputeGains(state, alfa);

    // A run never lets events be processed, so the model state is constant during it.
    const float Ku = state.Ku, a1 = state.a1, dt = state.dt, tfinite = state.tfinite;
    const float Ke = state.Ke, b1 = state.b1, b2 = state.b2;
    const Extended reciprocalA2 = 1.0L / Extended(state.a2);  // a2 != 0: the gains needed it

    float x = 0, dx = 0, ddx = 0;  // output and its first two derivatives
    for (std::int32_t i = 0; i < state.factor; ++i) delayLine.Push(0.0f);
    float u = 0, E = 0, t = 0;
    float uMax = 0;

    while (t < tfinite) {
        x = StoreSingle(Extended(dx) * dt + x);
        dx = StoreSingle(Extended(ddx) * dt + dx);
        ddx =
            StoreSingle((((Extended(Ku) * u - dx) - Extended(a1) * ddx) * reciprocalA2) * dt + ddx);
        u = StoreSingle((((1.0L - x) - Extended(b1) * dx) - Extended(b2) * ddx) * Ke);
        uMax = std::fmax(uMax, std::fabs(u));
        delayLine.Push(u);
        u = delayLine.Delayed();
        E = StoreSingle(Extended(std::fabs(static_cast<double>(1.0L - x))) * dt + E);
        if (E > 10) return false;
        t = StoreSingle(Extended(dt) + t);
    }

    result.e = StoreSingle(Extended(E) * state.x1);
    result.uMax = uMax;
    return true;
}

}  // namespace modal
