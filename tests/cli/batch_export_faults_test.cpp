// SPDX-License-Identifier: GPL-3.0-or-later
// End to end: the program's exports when the system fails a file call at the worst moment
// (the fault library loaded with LD_PRELOAD), seen as a user sees them: the status, the
// message, the old files and the folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/batch_fixture.h"

namespace modal {
namespace {

namespace fs = std::filesystem;
using modal::testing::ProcessOutcome;

// The child gets the fault library and `fault` through its environment, which RunProcess
// passes on; the test's own environment is put back afterwards.
class PreloadedFault {
  public:
    explicit PreloadedFault(const std::string& fault) {
        remember("LD_PRELOAD");
        remember("MODAL_FAULT");
        remember("ASAN_OPTIONS");
        ::setenv("LD_PRELOAD", MODAL_FAULT_LIBRARY, 1);
        ::setenv("MODAL_FAULT", fault.c_str(), 1);
        // An instrumented program wants its sanitizer's library first; the fault library
        // only passes calls on.
        const std::string sanitizer = saved_[2].second.empty()
                                          ? std::string("verify_asan_link_order=0")
                                          : saved_[2].second + ":verify_asan_link_order=0";
        ::setenv("ASAN_OPTIONS", sanitizer.c_str(), 1);
    }
    ~PreloadedFault() {
        for (const auto& [name, value] : saved_) {
            if (value.empty()) {
                ::unsetenv(name.c_str());
            } else {
                ::setenv(name.c_str(), value.c_str(), 1);
            }
        }
    }
    PreloadedFault(const PreloadedFault&) = delete;
    PreloadedFault& operator=(const PreloadedFault&) = delete;

  private:
    void remember(const char* name) {
        const char* value = std::getenv(name);
        saved_.emplace_back(name, value == nullptr ? "" : value);
    }
    std::vector<std::pair<std::string, std::string>> saved_;
};

class BatchExportFaults : public modal::testing::BatchCommandLine {
  protected:
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(exports_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    static std::string read(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    void SetUp() override {
        BatchCommandLine::SetUp();
        exports_ = dir_ / "out";
        fs::create_directory(exports_);
        std::ofstream(exports_ / "o.csv") << "old table\n";
        std::ofstream(exports_ / "o.svg") << "old picture\n";
    }
    ProcessOutcome exportBoth(const std::string& fault) {
        const PreloadedFault preloaded(fault);
        return run({"--batch", "--params", exampleParams(), "--csv", (exports_ / "o.csv").string(),
                    "--plot", (exports_ / "o.svg").string()});
    }

    fs::path exports_;
};

TEST_F(BatchExportFaults, SecondRenameFailingPutsTheFirstFileBack) {
    const ProcessOutcome outcome = exportBoth("rename 2 5 " + exports_.string());
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_NE(outcome.err.find("Не удалось записать файл " + (exports_ / "o.svg").string() + ": "),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(read(exports_ / "o.csv"), "old table\n");
    EXPECT_EQ(read(exports_ / "o.svg"), "old picture\n");
    EXPECT_EQ(entries(), (std::set<std::string>{"o.csv", "o.svg"}));
}

TEST_F(BatchExportFaults, FolderFailingToSyncIsAFailureWithTheNewFilesInPlace) {
    const ProcessOutcome outcome = exportBoth("dirsync 0 5 " + exports_.string());
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_NE(outcome.err.find(": не удалось сохранить на диск: "), std::string::npos)
        << outcome.err;
    EXPECT_NE(read(exports_ / "o.csv"), "old table\n");
    EXPECT_EQ(read(exports_ / "o.csv").rfind("alfa,e,uMax,u0\n", 0), 0u);
    EXPECT_NE(read(exports_ / "o.svg"), "old picture\n");
    EXPECT_EQ(entries(), (std::set<std::string>{"o.csv", "o.svg"}));
}

// The report is one of the exports published together: its rename failing, the last of
// three, puts the other two back.
TEST_F(BatchExportFaults, ReportRenameFailingPutsTheOtherFilesBack) {
    std::ofstream(exports_ / "o.pdf") << "old report\n";
    const PreloadedFault preloaded("rename 3 5 " + exports_.string());
    const ProcessOutcome outcome =
        run({"--batch", "--params", exampleParams(), "--csv", (exports_ / "o.csv").string(),
             "--plot", (exports_ / "o.svg").string(), "--report", (exports_ / "o.pdf").string()});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.out, modal::testing::kExampleScanLog);
    EXPECT_NE(outcome.err.find("Не удалось записать файл " + (exports_ / "o.pdf").string() + ": "),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(read(exports_ / "o.csv"), "old table\n");
    EXPECT_EQ(read(exports_ / "o.svg"), "old picture\n");
    EXPECT_EQ(read(exports_ / "o.pdf"), "old report\n");
    EXPECT_EQ(entries(), (std::set<std::string>{"o.csv", "o.svg", "o.pdf"}));
}

TEST_F(BatchExportFaults, WithoutAFaultTheLibraryChangesNothing) {
    const ProcessOutcome outcome = exportBoth("rename 0 5 /nonexistent-folder-of-no-export");
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(outcome.out, modal::testing::kExampleScanLog);
    EXPECT_EQ(entries(), (std::set<std::string>{"o.csv", "o.svg"}));
}

}  // namespace
}  // namespace modal
