// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the parameter file as every command does, for files of growing size: the time
// per byte should stay flat (linear reading) and the peak memory should stay near the
// file's size.
//
// The files hold tiny unique "kNNNNNNN=v" lines in blocks under the sections the program
// reads and one it does not, then the shipped example's keys last, so that every look-up
// walks the whole text.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "log/log_sink.h"
#include "model/model_parameters.h"
#include "params/load_parameters.h"

namespace {

using namespace modal;
namespace fs = std::filesystem;

constexpr std::int64_t kMebibyte = std::int64_t{1} << 20;

constexpr const char* kExampleKeys =
    "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=0.4\nalfa2=3\nalfastep=0.1\n[Model]\nfactor=20\ntfinite=30\n";

class DiscardingSink : public LogSink {
  public:
    void appendLine(const std::string&) override {}
};

// Writes a file of about `size` bytes in pieces, so that the benchmark process never
// holds the text itself.
void writeFillerFile(const fs::path& path, std::int64_t size) {
    const char* const sections[] = {"Data", "L1P", "alfa", "Model", "Filler"};
    std::ofstream out(path, std::ios::binary);
    std::string piece;
    std::int64_t written = 0;
    unsigned counter = 0;
    for (int block = 0; written < size; ++block) {
        piece.assign(1, '[').append(sections[block % 5]).append("]\n");
        char line[32];
        for (int i = 0; i < 1000; ++i) {
            piece.append(line, std::snprintf(line, sizeof line, "k%07u=v\n", counter++));
        }
        out << piece;
        written += static_cast<std::int64_t>(piece.size());
    }
    out << kExampleKeys;
}

// One file per size, made on first use and removed at the end of the run (a forked child
// leaves by _exit, so it removes nothing).
class FillerFiles {
  public:
    ~FillerFiles() {
        std::error_code ignored;
        for (const auto& [size, path] : paths_) fs::remove(path, ignored);
    }
    const fs::path& get(std::int64_t size) {
        auto [entry, made] = paths_.try_emplace(size);
        if (made) {
            entry->second =
                fs::temp_directory_path() / ("modal-bench-params-" + std::to_string(::getpid()) +
                                             "-" + std::to_string(size) + ".txt");
            writeFillerFile(entry->second, size);
        }
        return entry->second;
    }

  private:
    std::map<std::int64_t, fs::path> paths_;
};

FillerFiles& fillerFiles() {
    static FillerFiles files;
    return files;
}

// Reads the parameters as a command does; false when the example's keys were not found.
bool readParameters(const fs::path& path) {
    ModelParameters state;
    DiscardingSink sink;
    LoadParameters(state, ParameterSource{path, '.'}, sink);
    return state.factor == 20 && state.tfinite == 30;
}

std::int64_t maxResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::int64_t{usage.ru_maxrss} * 1024;
}

// The growth of the peak resident memory over one reading, in a child process: the
// benchmark's own allocations do not count. A forked child inherits its parent's peak and
// the free memory of its heap, which would hide the reading's: the child returns that
// memory and lowers its peak to its present size first (Linux: /proc/self/clear_refs).
// Negative on failure.
std::int64_t peakGrowthOfOneReading(const fs::path& path) {
    int channel[2];
    if (::pipe(channel) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::int64_t growth = -1;
        try {
            ::malloc_trim(0);
            if (std::ofstream("/proc/self/clear_refs") << "5" << std::flush) {
                const std::int64_t before = maxResidentBytes();
                if (readParameters(path)) growth = maxResidentBytes() - before;
            }
        } catch (...) {
            // The parent reports the failure; the child must not return into the benchmark.
        }
        const bool sent = ::write(channel[1], &growth, sizeof growth) == sizeof growth;
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    std::int64_t growth = -1;
    if (child < 0 || ::read(channel[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    ::close(channel[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return growth;
}

void BM_ReadParameterFile(benchmark::State& state) {
    const fs::path& path = fillerFiles().get(state.range(0) * kMebibyte);
    const auto bytes = static_cast<std::int64_t>(fs::file_size(path));
    for (auto _ : state) {
        if (!readParameters(path)) {
            state.SkipWithError("the example's keys were not read");
            return;
        }
    }
    const std::int64_t growth = peakGrowthOfOneReading(path);
    if (growth < 0) {
        state.SkipWithError("no peak memory from the child");
        return;
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_MiB"] = static_cast<double>(bytes) / kMebibyte;
    // Seconds per byte, shown with an SI prefix: "2.5n" is 2.5 ns per byte.
    state.counters["time_per_byte"] = benchmark::Counter(
        static_cast<double>(bytes),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_growth_MiB"] = static_cast<double>(growth) / kMebibyte;
    state.counters["peak_per_file_byte"] = static_cast<double>(growth) / static_cast<double>(bytes);
}
// Up to 63 MiB: the filler overshoots the size asked for by a few kilobytes, and a file beyond
// the reader's 64 MiB bound is refused.
BENCHMARK(BM_ReadParameterFile)->Arg(1)->Arg(4)->Arg(16)->Arg(63)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
