// SPDX-License-Identifier: GPL-3.0-or-later
// The program against a plain loop of the same arithmetic (plain_loop.cpp), whole process
// against whole process, in turn within one run, so that a loaded machine slows both alike.
// `ratio` is the program's time over the plain loop's, the plain loop on one thread. Goals:
// - a settled long scan (the example from alfa 1.2 to 1.6 with tfinite 20000): 0.05 or less;
// - a moving scan (the example with factor 20000): 0.3 or less on one thread, 0.17 on two;
// - the start of a batch command (a one-degree scan): within 2 of the plain loop's process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_folder.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Case {
    const char* name;
    const char* alfa1;
    const char* alfa2;
    const char* factor;
    const char* tfinite;
    const char* jobs;  // the program's threads; the plain loop always runs on one
};

constexpr Case kCases[] = {
    {"settled scan, tfinite 20000", "1.2", "1.6", "20", "20000", "1"},
    {"moving scan, factor 20000, one thread", "0.4", "3", "20000", "30", "1"},
    {"moving scan, factor 20000, two threads", "0.4", "3", "20000", "30", "2"},
    {"batch start, one degree", "1.6", "1.6", "20", "30", "1"},
};

std::string parameters(const Case& c) {
    return std::string(
               "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
               "[alfa]\nalfa1=") +
           c.alfa1 + "\nalfa2=" + c.alfa2 + "\nalfastep=0.1\n[Model]\nfactor=" + c.factor +
           "\ntfinite=" + c.tfinite + "\n";
}

// Runs the command with its output thrown away; its wall time in seconds, or a negative
// number when it did not end with status 0.
double timedRun(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const Clock::time_point started = Clock::now();
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void BM_ProgramVsPlainLoop(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    state.SetLabel(c.name);
    const modal::bench::BenchFolder folder("vs-plain", parameters(c).c_str());
    const std::string params = (folder.path() / "scan.txt").string();
    double program = 0, plain = 0;
    for (auto _ : state) {
        const double ours =
            timedRun({MODAL_EXECUTABLE, "--batch", "--params", params, "--jobs", c.jobs});
        const double theirs =
            timedRun({MODAL_PLAIN_LOOP, c.alfa1, c.alfa2, "0.1", c.factor, c.tfinite, "1"});
        if (ours < 0 || theirs < 0) {
            state.SkipWithError("a process failed");
            return;
        }
        state.SetIterationTime(ours);
        program += ours;
        plain += theirs;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["program_ms"] = program / runs * 1e3;
    state.counters["plain_loop_ms"] = plain / runs * 1e3;
    state.counters["ratio"] = program / plain;
}
BENCHMARK(BM_ProgramVsPlainLoop)
    ->DenseRange(0, static_cast<int>(std::size(kCases)) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
