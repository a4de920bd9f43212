// SPDX-License-Identifier: GPL-3.0-or-later
// A plain loop of the scan's arithmetic, as anyone would write it in an afternoon: the same
// Euler steps in x87 extended precision stored in single, the same delay line of `factor`
// cells and the same abandon rule, for every degree of a range, over N threads that take
// degrees in turn; no settled-run shortcut, no checks of the clock, no output but a sum.
// The benchmarks time the program against it, whole process against whole process.
//
//   modal_plain_loop ALFA1 ALFA2 ALFASTEP FACTOR TFINITE THREADS
// for the plant of the shipped example (examples/modal-synthesis.txt), which the benchmarks
// scan.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Extended = long double;

struct Plant {
    float Ku = 2, a2 = 1, a1 = 3, part = 0.5f, x1 = 1;
};

float runDegree(const Plant& plant, float alfa, int factor, float dt, float tfinite) {
    const float Ke =
        static_cast<float>(Extended(alfa) * alfa * alfa * (Extended(plant.a2) / plant.Ku));
    const float b2 = static_cast<float>(3.0L / (Extended(alfa) * alfa) -
                                        Extended(plant.a1) / (Extended(plant.Ku) * Ke));
    const float b1 = static_cast<float>(3.0L / alfa - 1.0L / (Extended(plant.Ku) * Ke));
    std::vector<float> line(static_cast<std::size_t>(factor), 0.0f);
    std::size_t head = 0;
    float x = 0, dx = 0, ddx = 0, u = 0, E = 0, t = 0, uMax = 0;
    while (t < tfinite) {
        x = static_cast<float>(Extended(dx) * dt + x);
        dx = static_cast<float>(Extended(ddx) * dt + dx);
        ddx = static_cast<float>(
            (((Extended(plant.Ku) * u - dx) - Extended(plant.a1) * ddx) / plant.a2) * dt + ddx);
        const float control =
            static_cast<float>((((1.0L - x) - Extended(b1) * dx) - Extended(b2) * ddx) * Ke);
        uMax = std::fmax(uMax, std::fabs(control));
        line[head] = control;
        head = head + 1 == line.size() ? 0 : head + 1;
        std::size_t delayed = head + 1;
        if (delayed >= line.size()) delayed = 0;
        u = line[delayed];
        E = static_cast<float>(Extended(std::fabs(static_cast<double>(1.0L - x))) * dt + E);
        if (E > 10) return 0;
        t = static_cast<float>(Extended(t) + dt);
    }
    return static_cast<float>(Extended(E) * plant.x1) + uMax;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s ALFA1 ALFA2 ALFASTEP FACTOR TFINITE THREADS\n", argv[0]);
        return 2;
    }
    const float alfa1 = std::strtof(argv[1], nullptr), alfa2 = std::strtof(argv[2], nullptr);
    const float step = std::strtof(argv[3], nullptr);
    const int factor = std::atoi(argv[4]);
    const float tfinite = std::strtof(argv[5], nullptr);
    const int threads = std::atoi(argv[6]);
    if (step <= 0 || factor < 3 || threads < 1) return 2;
    const Plant plant;
    const float dt = static_cast<float>(Extended(plant.part) / factor);
    std::vector<float> degrees;
    for (float alfa = alfa1; alfa <= alfa2 + step / 2;
         alfa = static_cast<float>(Extended(alfa) + step)) {
        degrees.push_back(alfa);
    }
    std::vector<double> sums(static_cast<std::size_t>(threads), 0.0);
    std::vector<std::thread> workers;
    for (int w = 0; w < threads; ++w) {
        workers.emplace_back([&, w] {
            for (std::size_t i = static_cast<std::size_t>(w); i < degrees.size();
                 i += static_cast<std::size_t>(threads)) {
                sums[static_cast<std::size_t>(w)] +=
                    runDegree(plant, degrees[i], factor, dt, tfinite);
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    double sum = 0;
    for (double s : sums) sum += s;
    std::printf("%zu degrees, sum %.9g\n", degrees.size(), sum);
    return 0;
}
