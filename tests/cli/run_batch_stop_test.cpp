// SPDX-License-Identifier: GPL-3.0-or-later
// RunBatch stopped early, in-process: a log stream that fails ends the command at once with
// status 1 and no export; a termination request (as the signal handler makes it) stops the
// command wherever it is, keeps the lines already written and reports the interruption.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>

#include "cli/batch_command_line.h"
#include "cli/termination_flag.h"
#include "posix/atomic_file.h"
#include "support/folder_files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using modal::testing::FolderEntries;
using namespace modal;

// Takes text until `trigger` has been written (at once when it is empty), then acts: fails
// every later write (as a full disk does, with errno) or asks the command to stop (as a
// signal does).
class ScriptedOutput : public std::streambuf {
  public:
    enum class Then { Fail, RequestTermination };
    ScriptedOutput(std::string trigger, Then then) : trigger_(std::move(trigger)), then_(then) {
        if (trigger_.empty()) act();
    }
    const std::string& text() const { return text_; }

  protected:
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        if (failing_) {
            errno = ENOSPC;
            return 0;
        }
        text_.append(data, static_cast<std::size_t>(size));
        if (!triggered_ && text_.find(trigger_) != std::string::npos) act();
        return size;
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char character = traits_type::to_char_type(c);
        return xsputn(&character, 1) == 1 ? c : traits_type::eof();
    }

  private:
    void act() {
        triggered_ = true;
        if (then_ == Then::Fail) failing_ = true;
        if (then_ == Then::RequestTermination) TerminationFlag() = true;
    }

    std::string trigger_;
    Then then_;
    std::string text_;
    bool triggered_ = false;
    bool failing_ = false;
};

// The lines of `log` up to the one holding `trigger`; none for an empty trigger.
std::string linesUpTo(const std::string& log, const std::string& trigger) {
    if (trigger.empty()) return {};
    return log.substr(0, log.find('\n', log.find(trigger)) + 1);
}

// What the plot writer does when RunBatch calls it.
enum class Plot { Draws, RequestsTerminationAndDraws, RequestsTerminationAndGivesUp };

class RunBatchStop : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = MakeUniqueFolder("run-batch-" + CurrentTestName());
        TerminationFlag() = false;
    }
    void TearDown() override {
        TerminationFlag() = false;
        fs::remove_all(dir_);
    }

    CommandLine scanWithExports() const {
        CommandLine options;
        options.batch = true;
        options.csv = dir_ / "scan.csv";
        options.plot = dir_ / "scan.svg";
        return options;
    }

    // Runs the shipped example's scan (or the typed degree) into `output`.
    int run(const CommandLine& options, ScriptedOutput& output, Plot plot = Plot::Draws) {
        std::ostream out(&output);
        const PlotRenderer writePlot = [plot](const PlotRequest&) -> std::string {
            if (plot != Plot::Draws) TerminationFlag() = true;
            if (plot == Plot::RequestsTerminationAndGivesUp) {
                throw ExportError("Не удалось записать файл scan.svg: работа прервана");
            }
            return "<svg/>\n";
        };
        return RunBatch(options, MODAL_EXAMPLE_PARAMS, out, err_, writePlot);
    }

    // The whole log of a command that nothing stops.
    std::string wholeLog(const CommandLine& options) {
        ScriptedOutput output("never written", ScriptedOutput::Then::Fail);
        CommandLine withoutExports = options;
        withoutExports.csv.reset();
        withoutExports.plot.reset();
        EXPECT_EQ(run(withoutExports, output), kExitSuccess);
        err_.str("");
        return output.text();
    }

    fs::path dir_;
    std::ostringstream err_;
};

struct FailedWriteCase {
    const char* name;
    const char* lastLineWritten;  // the write after it fails; empty: the first write fails
    friend void PrintTo(const FailedWriteCase& c, std::ostream* os) { *os << c.name; }
};

class RunBatchFailedWrite : public RunBatchStop,
                            public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(RunBatchFailedWrite, EndsTheCommandAtOnceWithoutExports) {
    const std::string trigger = GetParam().lastLineWritten;
    const std::string log = wholeLog(scanWithExports());
    ScriptedOutput output(trigger, ScriptedOutput::Then::Fail);
    EXPECT_EQ(run(scanWithExports(), output), kExitFailure);
    EXPECT_EQ(output.text(), linesUpTo(log, trigger));
    EXPECT_EQ(err_.str().rfind("Ошибка записи в стандартный вывод: ", 0), 0u) << err_.str();
    EXPECT_TRUE(FolderEntries(dir_).empty());
}

INSTANTIATE_TEST_SUITE_P(Table, RunBatchFailedWrite,
                         ::testing::Values(FailedWriteCase{"FirstLine", ""},
                                           FailedWriteCase{"AfterTheEcho", "Выполняю расчет...\n"},
                                           FailedWriteCase{"InTheSummary",
                                                           "Результаты синтеза:\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TerminationCase {
    const char* name;
    const char* alfa;     // the typed-degree command; null: the scan with both exports
    const char* trigger;  // the line after which the request comes; null: from the plot
    Plot plot;
    bool csvWritten;
    friend void PrintTo(const TerminationCase& c, std::ostream* os) { *os << c.name; }
};

class RunBatchTerminated : public RunBatchStop,
                           public ::testing::WithParamInterface<TerminationCase> {};

TEST_P(RunBatchTerminated, StopsKeepingTheLinesWrittenAndReportsTheInterruption) {
    const TerminationCase& c = GetParam();
    CommandLine options = scanWithExports();
    if (c.alfa != nullptr) {
        options.csv.reset();
        options.plot.reset();
        options.alfa = c.alfa;
    }
    const std::string log = wholeLog(options);
    const std::string trigger = c.trigger != nullptr ? c.trigger : "never written";
    ScriptedOutput output(trigger, ScriptedOutput::Then::RequestTermination);

    EXPECT_EQ(run(options, output, c.plot), kExitInterrupted);
    EXPECT_EQ(output.text(), c.trigger != nullptr ? linesUpTo(log, trigger) : log);
    EXPECT_EQ(err_.str(), "Расчет прерван\n");
    EXPECT_EQ(FolderEntries(dir_),
              c.csvWritten ? std::set<std::string>{"scan.csv"} : std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunBatchTerminated,
    ::testing::Values(
        // The parameters are read; the remaining echo lines are not written.
        TerminationCase{"DuringTheEcho", nullptr, "Параметры интегрирования:\n", Plot::Draws,
                        false},
        // The first integration step of the first run sees the request.
        TerminationCase{"BeforeTheFirstRun", nullptr, "Выполняю расчет...\n", Plot::Draws, false},
        // The scan has finished: no export starts.
        TerminationCase{"AfterTheScan", nullptr, "Для оптимальной степени устойчивости",
                        Plot::Draws, false},
        // The plot notices the request and gives up: the CSV, drawn already, is not put in
        // place either, as exports are published all together or not at all.
        TerminationCase{"DuringThePlot", nullptr, nullptr, Plot::RequestsTerminationAndGivesUp,
                        false},
        // The request came while the last export was drawn, which completed: still before
        // any file was replaced, so none is.
        TerminationCase{"AfterTheExports", nullptr, nullptr, Plot::RequestsTerminationAndDraws,
                        false},
        TerminationCase{"AfterTheTypedDegree", "1", "Для степени устойчивости", Plot::Draws,
                        false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
