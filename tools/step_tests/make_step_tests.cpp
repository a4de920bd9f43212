// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the example step tests of examples/ from the exact model, the noise seeded, so that
// the files can be made again to the byte:
//   make_step_tests FOLDER   ->  FOLDER/step-test-clean.csv, FOLDER/step-test-noisy.csv
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "identification/held_input_response.h"

namespace {

using namespace modal;

// A Gaussian sample by Box and Muller from the 64-bit generator of Marsaglia's xorshift:
// the standard library's distributions may differ between its versions, this does not.
class SeededNoise {
  public:
    explicit SeededNoise(std::uint64_t seed) : state_(seed) {}
    double next() {
        const double u1 = (static_cast<double>(bits() >> 11) + 1) / 9007199254740993.0;
        const double u2 = static_cast<double>(bits() >> 11) / 9007199254740992.0;
        return std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2);
    }

  private:
    std::uint64_t bits() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    std::uint64_t state_;
};

std::string number(double value, int digits, char separator) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    std::string out(text);
    for (char& c : out)
        if (c == '.') c = separator;
    return out;
}

// The response of `plant` at `times` to the input `input(t)`, held from sample to sample.
std::vector<double> responseOf(const PlantEstimate& plant, const std::vector<double>& times,
                               const std::vector<double>& inputs, double base) {
    std::vector<InputChange> changes;
    double level = 0;
    for (std::size_t k = 0; k < times.size(); ++k) {
        if (inputs[k] - base != level) changes.push_back({times[k], level = inputs[k] - base});
    }
    std::vector<double> response(times.size());
    UnitHeldInputResponse(changes, times, plant.a2, plant.a1, plant.part, response);
    for (double& y : response) y *= plant.Ku;
    return response;
}

// The example's own plant, a unit step at t = 0, every 0.05 s for 20 s: "t,x" lines.
void writeClean(const std::filesystem::path& path) {
    const PlantEstimate plant{2, 1, 3, 0.5};
    std::vector<double> times, inputs;
    for (int k = 0; k <= 400; ++k) {
        times.push_back(k * 0.05);
        inputs.push_back(1);
    }
    const std::vector<double> x = responseOf(plant, times, inputs, 0);
    std::ofstream out(path, std::ios::binary);
    out << "# Step test of the plant Ku=2, a2=1, a1=3, part=0.5: a unit step at t=0\n"
        << "t,x\n";
    for (std::size_t k = 0; k < times.size(); ++k)
        out << number(times[k], 6, '.') << ',' << number(x[k], 10, '.') << '\n';
}

// A slower plant at a working point: the input from 20 to 25 at t = 5 s, the output from 40,
// every 0.1 s for 60 s with noise of 0.2; "t;u;x" with "," decimals.
void writeNoisy(const std::filesystem::path& path) {
    const PlantEstimate plant{0.8, 4, 4.5, 1.2};
    std::vector<double> times, inputs;
    for (int k = 0; k <= 600; ++k) {
        times.push_back(k * 0.1);
        inputs.push_back(times.back() >= 5 ? 25 : 20);
    }
    const std::vector<double> x = responseOf(plant, times, inputs, 20);
    SeededNoise noise(20261218);
    std::ofstream out(path, std::ios::binary);
    out << "t;u;x\r\n";
    for (std::size_t k = 0; k < times.size(); ++k) {
        out << number(times[k], 6, ',') << ';' << number(inputs[k], 6, ',') << ';'
            << number(40 + x[k] + 0.2 * noise.next(), 6, ',') << "\r\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_step_tests FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    writeClean(folder / "step-test-clean.csv");
    writeNoisy(folder / "step-test-noisy.csv");
    return 0;
}
