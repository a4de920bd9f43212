// SPDX-License-Identifier: GPL-3.0-or-later
// --set end to end: a command with overrides writes what it writes for a file edited the same
// way, the file stays as it is, and unknown names are usage errors; files read in vain get
// their warnings on standard error while standard output stays as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/batch_command_line.h"
#include "params/editing/ini_document.h"
#include "support/batch_fixture.h"
#include "support/process_runner.h"

namespace {

namespace fs = std::filesystem;
using modal::testing::BatchCommandLine;
using modal::testing::LocaleAvailable;
using modal::testing::ProcessOutcome;

// Binary mode keeps the CR LF line ends of kFile, which the comparisons byte for byte rely on. A
// file that cannot be opened gives an empty string instead of an error.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One override, used twice by the test: as an edit of the document and, joined as
// section.key=value, as the argument of --set. The value stays text, so a case can hold one that
// the program refuses.
struct Setting {
    const char* section;
    const char* key;
    const char* value;
};

// The example with a few changes of its own: a comment, CR LF, a repeated key.
const std::string kFile =
    "; plant of the example\r\n[Data]\r\nx1=1\r\nf0=0\r\nKu=2\r\nKf=0\r\npart=0.5\r\nu0=2\r\n"
    "u0=7\r\n[L1P]\r\na2=1\r\na1=3\r\n[alfa]\r\nalfa1=0.4\r\nalfa2=3\r\n[Model]\r\nfactor=20\r\n";

// Settings are applied in the listed order both to the document and on the command line. The name
// becomes part of the test's name, so it must be unique in the table and hold letters, digits or
// underscores only.
struct SetCase {
    const char* name;
    std::vector<std::string> command;  // after --batch and --params
    std::vector<Setting> settings;
    const char* locale;
    friend void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }
};

class BatchSet : public BatchCommandLine, public ::testing::WithParamInterface<SetCase> {};

// Builds two command lines that differ only in where the changed values come from: an edited copy
// of kFile, or the untouched file followed by one --set for each setting. Status, both output
// streams and the CSV, if there is one, must then agree. Success is not required, so a value
// refused in both ways passes as long as the refusals are the same.
TEST_P(BatchSet, GivesWhatTheSameEditOfTheFileGives) {
    const SetCase& c = GetParam();
    if (!LocaleAvailable(c.locale)) GTEST_SKIP() << c.locale << " is not installed";
    const fs::path original = writeParams("original.txt", kFile);
    // The edit is made in memory on kFile, so original.txt keeps its first bytes and can be
    // checked against kFile at the end.
    modal::IniDocument document(kFile);
    std::vector<std::string> withSet = {"--batch", "--params", original.string()};
    for (const Setting& setting : c.settings) {
        document.setValue(setting.section, setting.key, setting.value);
        withSet.push_back("--set");
        // For the setting {"alfa", "alfastep", "0.05"} this appends the argument
        // alfa.alfastep=0.05.
        withSet.push_back(std::string(setting.section) + "." + setting.key + "=" + setting.value);
    }
    const fs::path edited = writeParams("edited.txt", document.text());
    std::vector<std::string> withFile = {"--batch", "--params", edited.string()};
    withSet.insert(withSet.end(), c.command.begin(), c.command.end());
    withFile.insert(withFile.end(), c.command.begin(), c.command.end());
    // The cases name the export out.csv without a folder, while the test looks for it in dir_, so
    // it relies on the command running with dir_ as its working folder.
    const bool exports = std::find(c.command.begin(), c.command.end(), "--csv") != c.command.end();

    const ProcessOutcome fromFile = run(withFile, c.locale);
    const std::string fileCsv = exports ? contents(dir_ / "out.csv") : "";
    // Both runs export to the same name. Without this removal a second run that wrote nothing
    // would be compared with the file left by the first one and pass.
    if (exports) fs::remove(dir_ / "out.csv");
    const ProcessOutcome fromSet = run(withSet, c.locale);
    EXPECT_EQ(fromSet.exitStatus, fromFile.exitStatus);
    EXPECT_EQ(fromSet.out, fromFile.out);
    EXPECT_EQ(fromSet.err, fromFile.err);
    if (exports) {
        EXPECT_EQ(contents(dir_ / "out.csv"), fileCsv);
    }
    // The overrides changed something, and the file named is never written.
    EXPECT_EQ(contents(original), kFile);
    EXPECT_NE(
        fromSet.out,
        run(std::vector<std::string>{"--batch", "--params", original.string()}, c.locale).out);
}

// kFile has no alfastep and no tfinite, so setting them adds a key, while a1 goes from 3 to 4 in
// place. u0 stands twice in kFile, as 2 and 7, so that case fails if the document edit and --set
// treat repeated keys differently. "0,25" is written with the decimal separator of its locale,
// "0.25" under the same locale is not.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchSet,
    ::testing::Values(
        SetCase{"Scan", {"--csv", "out.csv"}, {{"alfa", "alfastep", "0.05"}}, "C.UTF-8"},
        SetCase{"ScanAddedKeyAndSection",
                {"--jobs", "2"},
                {{"L1P", "a1", "4"}, {"Model", "tfinite", "20"}, {"alfa", "alfastep", "0.2"}},
                "C.UTF-8"},
        SetCase{"RepeatedKeyOfTheFile", {}, {{"Data", "u0", "3"}}, "C.UTF-8"},
        SetCase{"TypedDegree", {"--alfa", "1.6"}, {{"Data", "Ku", "3"}}, "C.UTF-8"},
        SetCase{"Response",
                {"--response", "1.6", "--csv", "out.csv"},
                {{"Data", "part", "0.25"}},
                "C.UTF-8"},
        SetCase{"Refused", {}, {{"Model", "factor", "0x0"}}, "C.UTF-8"},
        SetCase{"CommaLocale", {}, {{"Data", "part", "0,25"}}, "ru_RU.UTF-8"},
        // Read by the rules under ",": the warning about the separator comes as from the file.
        SetCase{"PointUnderComma", {"--alfa", "1"}, {{"Data", "part", "0.25"}}, "ru_RU.UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

// Ku is set to 3 and then to 5 under names that differ in case, and the output must equal that of
// a single --set of 3. The second command also covers the form with the value joined by an equals
// sign.
TEST_F(BatchCommandLine, FirstSetOfAKeyWinsAndNamesIgnoreCase) {
    const fs::path file = writeParams("p.txt", kFile);
    const ProcessOutcome first = run({"--batch", "--params", file.string(), "--alfa", "1", "--set",
                                      "data.KU=3", "--set", "Data.Ku=5"});
    const ProcessOutcome three =
        run({"--batch", "--params", file.string(), "--alfa", "1", "--set=Data.Ku=3"});
    EXPECT_EQ(first.exitStatus, 0);
    EXPECT_EQ(first.out, three.out);
    // Equal outputs would also come from two commands that both ignored --set. The file itself has
    // Ku=2, so Ku=3.000 can only come from the override.
    EXPECT_NE(first.out.find("Ku=3.000"), std::string::npos) << first.out;
}

// No --params is given here, so x1=2.000 in the echo comes from --set, while f0=0.100, which
// nothing sets, is the default.
TEST_F(BatchCommandLine, SetWithoutAnyFileTakesTheDefaultsForTheRest) {
    const ProcessOutcome outcome = runAlone({"--batch", "--alfa", "1", "--set", "Data.x1=2"});
    EXPECT_EQ(outcome.exitStatus, 0);
    // Only the note that no file was found.
    EXPECT_EQ(outcome.err.rfind(modal::kParameterFileNotFoundStart, 0), 0u) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_NE(outcome.out.find("x1=2.000 f0=0.100"), std::string::npos) << outcome.out;
}

// The message is only the middle of the expected error: the test puts the program name before it
// and the usage line after it.
struct SetUsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
    friend void PrintTo(const SetUsageCase& c, std::ostream* os) { *os << c.name; }
};

class BatchSetUsage : public BatchCommandLine,
                      public ::testing::WithParamInterface<SetUsageCase> {};

TEST_P(BatchSetUsage, EndsWithStatusTwo) {
    const ProcessOutcome outcome = runAlone(GetParam().arguments);
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "modal-synthesis: " + std::string(GetParam().message) + "\n" +
                               modal::UsageLine() + "\n");
}

// In UnknownKey the first letter of the key is the Cyrillic х, which looks like the Latin x of the
// valid Data.x1. Retyping it in Latin would make the name a known one and break the case. factor
// is a known key, but of [Model], so under alfa it is refused too.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchSetUsage,
    ::testing::Values(
        SetUsageCase{
            "UnknownKey", {"--batch", "--set", "Data.х1=1"}, "неизвестный параметр Data.х1"},
        SetUsageCase{"UnknownSection",
                     {"--batch", "--alfa", "1", "--set", "Plant.Ku=1"},
                     "неизвестный параметр Plant.Ku"},
        SetUsageCase{"KeyOfAnotherSection",
                     {"--batch", "--set", "alfa.factor=1"},
                     "неизвестный параметр alfa.factor"},
        SetUsageCase{"NoValue", {"--batch", "--set"}, "у параметра --set нет значения"},
        SetUsageCase{"NoEquals",
                     {"--batch", "--set", "Data.x1"},
                     "--set ждет РАЗДЕЛ.КЛЮЧ=ЗНАЧЕНИЕ, а не Data.x1"},
        SetUsageCase{"NoSection",
                     {"--batch", "--set", "x1=2"},
                     "--set ждет РАЗДЕЛ.КЛЮЧ=ЗНАЧЕНИЕ, а не x1=2"},
        SetUsageCase{
            "WithoutBatch", {"--set", "Data.x1=1"}, "--set используется только вместе с --batch"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both files give the known keys the same values, so status and standard output must not differ.
// The extra х1 in [Data] is spelled with the Cyrillic letter and is therefore a different key from
// the x1 above it.
TEST_F(BatchCommandLine, UnknownKeysAreWarnedOnStandardErrorOnly) {
    const std::string known = "[Data]\nx1=1\nKu=2\npart=0.5\n[Model]\nfactor=20\n";
    const fs::path clean = writeParams("clean.txt", known);
    const fs::path misspelled = writeParams(
        "misspelled.txt",
        "[Data]\nx1=1\nKu=2\npart=0.5\nх1=7\n[Model]\nfactor=20\nsolver=rk4\n[Notes]\nby=me\n");
    const ProcessOutcome reference = run({"--batch", "--params", clean.string()});
    const ProcessOutcome outcome = run({"--batch", "--params", misspelled.string()});
    EXPECT_EQ(outcome.exitStatus, reference.exitStatus);
    EXPECT_EQ(outcome.out, reference.out);
    const std::string path = misspelled.string();
    EXPECT_EQ(outcome.err,
              "modal-synthesis: " + path + ":5: неизвестный ключ х1 в разделе [Data]\n" +
                  "modal-synthesis: " + path + ":8: неизвестный ключ solver в разделе [Model]\n" +
                  "modal-synthesis: " + path + ":10: неизвестный ключ by в разделе [Notes]\n" +
                  reference.err);
}

TEST_F(BatchCommandLine, FileWithoutKnownKeysIsWarned) {
    // Saved in UTF-16: no byte sequence of it is a key the program knows.
    const std::string utf16("\xFF\xFE[\0D\0a\0t\0a\0]\0\n\0", 16);
    // The UTF-16 text is built with an explicit length, 2 bytes of byte order mark and 7
    // characters of 2 bytes, 16 in all, because a plain literal would end at its first zero byte.
    for (const std::string& text : {std::string(), std::string("; nothing yet\n"), utf16}) {
        const fs::path file = writeParams("empty.txt", text);
        const ProcessOutcome outcome = run({"--batch", "--alfa", "1", "--params", file.string()});
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(outcome.out,
                  modal::testing::kDefaultEcho +
                      "Для степени устойчивости alfa=1.00000 Ke=1.00000 b2=2.00000 b1=-7.00000\n");
        // Only the end of standard error is compared, so other messages may come before this one.
        EXPECT_TRUE(outcome.err.ends_with(
            "modal-synthesis: в файле параметров " + file.string() +
            " не найдено ни одного известного ключа: все значения по умолчанию\n"))
            << outcome.err;
    }
}

}  // namespace
