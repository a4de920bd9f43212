// SPDX-License-Identifier: GPL-3.0-or-later
// A scan of 1,048,576 stability degrees exported as a picture by the real program, run as a
// child: its wall time, its peak resident memory and the size of the file it wrote. The
// curves are thinned to the plot's pixel columns, so memory and file size should stay
// bounded (under 300 MB and 5 MB) however long the scan.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_folder.h"

namespace {

namespace fs = std::filesystem;

// alfa from 1 towards 2 in steps of 2^-20, exact in single precision in [1, 2): 2^20 runs.
// Two integration steps a run (dt = part / factor = 0.5 s, tfinite 1 s); the plant and limit
// of the shipped example, so no run is abandoned and the control level stays below 4.
constexpr const char* kParameters =
    "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=1\nalfa2=2\nalfastep=9.5367431640625e-07\n"
    "[Model]\nfactor=1\ntfinite=1\n";
constexpr double kDegrees = 1048576;

// The folder of the runs, with the scan's parameter file.
class Folder : public modal::bench::BenchFolder {
  public:
    Folder() : BenchFolder("export", kParameters) {}
};

struct ChildOutcome {
    int exitStatus = -1;
    double peakMegabytes = 0;
};

// Runs the program in `folder` with the log going to a file there.
ChildOutcome runProgram(const fs::path& folder, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), MODAL_EXECUTABLE);
    const std::string log = (folder / "log.txt").string();
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        if (chdir(folder.c_str()) != 0) _exit(126);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ChildOutcome outcome;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return outcome;
    outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
    return outcome;
}

// The scan really has 2^20 degrees: its CSV has as many rows.
double countDegrees(const Folder& folder) {
    const ChildOutcome outcome =
        runProgram(folder.path(), {"--batch", "--params", "scan.txt", "--csv", "scan.csv"});
    if (outcome.exitStatus != 0) return -1;
    std::ifstream csv(folder.path() / "scan.csv");
    const auto lines =
        std::count(std::istreambuf_iterator<char>(csv), std::istreambuf_iterator<char>(), '\n');
    fs::remove(folder.path() / "scan.csv");
    return static_cast<double>(lines - 1);
}

void exportPlot(benchmark::State& state, const char* fileName) {
    const Folder folder;
    const double degrees = countDegrees(folder);
    if (degrees != kDegrees) {
        state.SkipWithError("the parameter file does not give 1,048,576 degrees");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        const ChildOutcome outcome =
            runProgram(folder.path(), {"--batch", "--params", "scan.txt", "--plot", fileName});
        if (outcome.exitStatus != 0) {
            state.SkipWithError("the export failed");
            return;
        }
        peak = std::max(peak, outcome.peakMegabytes);
    }
    state.counters["degrees"] = degrees;
    state.counters["peak_rss_MB"] = peak;
    state.counters["file_MB"] =
        static_cast<double>(fs::file_size(folder.path() / fileName)) / (1024.0 * 1024.0);
}

void BM_ExportSvg(benchmark::State& state) {
    exportPlot(state, "scan.svg");
}
void BM_ExportPng(benchmark::State& state) {
    exportPlot(state, "scan.png");
}

BENCHMARK(BM_ExportSvg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportPng)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
