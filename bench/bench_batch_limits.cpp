// SPDX-License-Identifier: GPL-3.0-or-later
// The batch program's limits, run as a child:
// - how long it takes, with --jobs 1, 2 and 256, until its first log line and, after
//   SIGINT during the runs, until it has ended (the goal: as fast as with the default, and
//   within 100 ms);
// - the peak memory of a scan of about 25 million degrees with --csv and --plot (the goal:
//   under 300 MB, the CSV's rows streamed and the plot's points thinned).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "bench_once.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs of 1.2 million steps each (tfinite 30 s, dt 25 us) that never settle, so that the scan
// is busy when the signal comes, over stable degrees (a run of a degree near 0 is abandoned
// at once and ends the scan) many enough for any number of threads.
constexpr const char* kLongScan =
    "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=0.4\nalfa2=1.5\nalfastep=0.00001\n"
    "[Model]\nfactor=20000\ntfinite=30\n";

// alfa from 2^-20 towards 2 in steps of 0.51 * 2^-23: every float of [1, 2) and of
// [0.5, 1), every second one of [0.25, 0.5) and so on, about 25.2 million degrees; two
// integration steps a run.
constexpr const char* kManyDegrees =
    "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=9.5367431640625e-07\nalfa2=2\nalfastep=6.07967376708984375e-08\n"
    "[Model]\nfactor=1\ntfinite=1\n";

// The same scan with a step 16 times as long (about 1.6 million degrees), for a run that
// only shows the benchmark works.
constexpr const char* kFewerDegrees =
    "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=9.5367431640625e-07\nalfa2=2\nalfastep=9.72747802734375e-07\n"
    "[Model]\nfactor=1\ntfinite=1\n";

// The folder of the runs, with the scan's parameter file.
class Folder : public modal::bench::BenchFolder {
  public:
    explicit Folder(const char* parameters) : BenchFolder("limits", parameters) {}
};

struct Child {
    pid_t pid = -1;
    int out = -1;  // the read end of its standard output
};

Child start(const fs::path& folder, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), MODAL_EXECUTABLE);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        const int err = open((folder / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, STDERR_FILENO);
        close(pipeEnds[0]);
        if (chdir(folder.c_str()) != 0) _exit(126);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    return {pid, pipeEnds[0]};
}

// Reads the child's output until it holds `text`; false when the output ended first.
bool readUntil(int out, std::string& seen, const std::string& text) {
    char buffer[4096];
    while (seen.find(text) == std::string::npos) {
        const ssize_t count = read(out, buffer, sizeof buffer);
        if (count <= 0) return false;
        seen.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
}

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

void BM_StartAndStop(benchmark::State& state) {
    const Folder folder(kLongScan);
    const std::string jobs = std::to_string(state.range(0));
    double firstLine = 0;
    double stop = 0;
    for (auto _ : state) {
        const Clock::time_point started = Clock::now();
        const Child child =
            start(folder.path(), {"--batch", "--params", "scan.txt", "--jobs", jobs});
        std::string seen;
        if (!readUntil(child.out, seen, "\n")) {
            state.SkipWithError("no first line");
            return;
        }
        const Clock::time_point first = Clock::now();
        if (!readUntil(child.out, seen, "Выполняю расчет...\n")) {
            state.SkipWithError("the scan did not start");
            return;
        }
        const Clock::time_point signalled = Clock::now();
        kill(child.pid, SIGINT);
        int status = 0;
        waitpid(child.pid, &status, 0);
        const Clock::time_point ended = Clock::now();
        close(child.out);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGINT) {
            state.SkipWithError("the program did not end by SIGINT");
            return;
        }
        firstLine = std::max(firstLine, milliseconds(first - started));
        stop = std::max(stop, milliseconds(ended - signalled));
    }
    state.counters["first_line_ms"] = firstLine;
    state.counters["stop_ms"] = stop;
}

void BM_ManyDegreesPeakMemory(benchmark::State& state) {
    const Folder folder(modal::bench::RunningOnce() ? kFewerDegrees : kManyDegrees);
    double peak = 0;
    double rows = 0;
    for (auto _ : state) {
        const Child child = start(folder.path(), {"--batch", "--params", "scan.txt", "--csv",
                                                  "scan.csv", "--plot", "scan.svg"});
        char buffer[4096];
        while (read(child.out, buffer, sizeof buffer) > 0) {
        }
        close(child.out);
        int status = 0;
        rusage usage{};
        wait4(child.pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the scan failed");
            return;
        }
        peak = std::max(peak, static_cast<double>(usage.ru_maxrss) / 1024.0);  // KiB on Linux
        std::ifstream csv(folder.path() / "scan.csv");
        rows = static_cast<double>(std::count(std::istreambuf_iterator<char>(csv),
                                              std::istreambuf_iterator<char>(), '\n') -
                                   1);
    }
    state.counters["degrees"] = rows;
    state.counters["peak_rss_MB"] = peak;
}

BENCHMARK(BM_StartAndStop)
    ->Arg(1)
    ->Arg(2)
    ->Arg(256)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ManyDegreesPeakMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
