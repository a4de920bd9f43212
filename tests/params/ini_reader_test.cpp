// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/ini_reader.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "model/command_error.h"
#include "support/fifo_writer.h"
#include "support/temp_dir.h"

namespace modal {
namespace {

// The name becomes part of the test's name, so it must be unique and hold only letters and digits.
// ReadString gives "" both for an absent key and for an empty value, so a row expecting "" cannot
// tell the two apart.
struct IniCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    std::string expected;
};

class IniReaderTest : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniReaderTest, FindsTheValue) {
    const auto& c = GetParam();
    EXPECT_EQ(IniReader::fromText(c.text).ReadString(c.section, c.key), c.expected);
}

// Some rows turn on one character. "[L1P" lacks its bracket but still closes Data, so the x1 below
// it belongs to neither section. A lone quote is both the first and the last character of its
// value, and only a matching pair is removed. A byte order mark past the start of the text is part
// of the key, which then is not x1. An empty first x1 is still the first occurrence, so the search
// does not go on to x1=2.
const IniCase kIniCases[] = {
    {"Plain", "[Data]\nx1=1.5\n", "Data", "x1", "1.5"},
    {"NoFinalLineBreak", "[Data]\nx1=1.5", "Data", "x1", "1.5"},
    // Names compare without regard to letter case.
    {"LowerCaseLookup", "[Data]\nKu=2\n", "data", "ku", "2"},
    {"UpperCaseFile", "[L1P]\nA2=1\n", "l1p", "a2", "1"},
    // Blanks around names, "=" and values do not count.
    {"BlanksAroundEverything", "  [Data]  \n   x1   =   1.5   \n", "Data", "x1", "1.5"},
    {"BlanksInsideValueStay", "[Data]\nx1= 1 000 \n", "Data", "x1", "1 000"},
    // Comment lines.
    {"SemicolonComment", "[Data]\n;x1=5\nx1=7\n", "Data", "x1", "7"},
    {"HashComment", "[Data]\n#x1=5\nx1=7\n", "Data", "x1", "7"},
    {"CommentedKeyOnly", "[Data]\n;x1=5\n", "Data", "x1", ""},
    // Quotes around a value are removed.
    {"DoubleQuotes", "[Data]\nx1=\"1.5\"\n", "Data", "x1", "1.5"},
    {"SingleQuotes", "[Data]\nx1='1.5'\n", "Data", "x1", "1.5"},
    // The first occurrence wins, also across a repeated section and across letter case.
    {"RepeatedKey", "[Data]\nx1=1\nx1=2\n", "Data", "x1", "1"},
    {"RepeatedKeyOtherCase", "[Data]\nX1=1\nx1=2\n", "Data", "x1", "1"},
    {"RepeatedSection", "[Data]\nx1=1\n[Data]\nx1=2\n", "Data", "x1", "1"},
    {"KeyOnlyInSecondCopyOfSection", "[Data]\nKu=2\n[Model]\nfactor=3\n[Data]\nx1=4\n", "Data",
     "x1", "4"},
    // Encodings of the line structure.
    {"ByteOrderMark", "\xEF\xBB\xBF[Data]\nx1=1.5\n", "Data", "x1", "1.5"},
    {"CarriageReturnLineFeed", "[Data]\r\nx1=1.5\r\nf0=2\r\n", "Data", "x1", "1.5"},
    {"LastLineWithCarriageReturn", "[Data]\r\nx1=1.5\r\n", "Data", "x1", "1.5"},
    // A value may hold "=" itself.
    {"EqualsSignInValue", "[Data]\nx1=a=b\n", "Data", "x1", "a=b"},
    // Missing pieces give the empty text.
    {"EmptyValue", "[Data]\nx1=\n", "Data", "x1", ""},
    {"MissingKey", "[Data]\nf0=1\n", "Data", "x1", ""},
    {"KeyInOtherSection", "[L1P]\nx1=1\n", "Data", "x1", ""},
    {"KeyBeforeAnySection", "x1=1\n[Data]\nf0=2\n", "Data", "x1", ""},
    {"MissingSection", "[Model]\nfactor=20\n", "Data", "x1", ""},
    {"LineWithoutEquals", "[Data]\nx1\n", "Data", "x1", ""},
    {"EmptyText", "", "Data", "x1", ""},
    // Where a line is a header, a comment or a key, and where it is not.
    {"BlanksInsideHeader", "[  Data\t]\nx1=1\n", "Data", "x1", "1"},
    {"TextAfterHeader", "[Data] ; data\nx1=1\n", "Data", "x1", "1"},
    {"UnclosedHeaderEndsTheSection", "[Data]\n[L1P\nx1=1\n", "Data", "x1", ""},
    {"CommentedHeaderKeepsTheSection", "[Data]\n;[L1P]\nx1=1\n", "Data", "x1", "1"},
    {"BracketsInAValueOpenNoSection", "[Data]\nf0=[L1P]\nx1=2\n", "Data", "x1", "2"},
    {"BracketsInAValueStay", "[Data]\nx1=[L1P]\n", "Data", "x1", "[L1P]"},
    {"CommentAfterBlanks", "[Data]\n  ;x1=5\nx1=7\n", "Data", "x1", "7"},
    {"TabsAreBlanks", "[Data]\n\tx1\t=\t1.5\t\n", "Data", "x1", "1.5"},
    {"BlanksInsideKeyStay", "[Data]\nx 1=5\n", "Data", "x1", ""},
    {"LoneCarriageReturnStays", "[Data]\nx1=1\r2\n", "Data", "x1", "1\r2"},
    {"ByteOrderMarkOnlyAtTheStart", "[Data]\n\xEF\xBB\xBFx1=1\n", "Data", "x1", ""},
    {"UnmatchedQuotesStay", "[Data]\nx1=\"1.5'\n", "Data", "x1", "\"1.5'"},
    {"LoneQuoteStays", "[Data]\nx1=\"\n", "Data", "x1", "\""},
    {"QuotedEmptyValue", "[Data]\nx1=\"\"\n", "Data", "x1", ""},
    {"EmptyFirstOccurrenceWins", "[Data]\nx1=\nx1=2\n", "Data", "x1", ""},
};

// The generator puts the row's name in the test's name, so a failure points at its row without
// counting indexes.
INSTANTIATE_TEST_SUITE_P(Table, IniReaderTest, ::testing::ValuesIn(kIniCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IniReader, ReadsAValueWhole) {
    std::string value(3000, '7');
    // The 2047th and 2048th characters differ from the rest, so a value cut, split or shifted
    // around there would not compare equal. The f0 line after it shows that the next line still
    // starts in the right place.
    value[2046] = '1';
    value[2047] = '2';
    const IniReader reader = IniReader::fromText("[Data]\nx1=" + value + "\nf0=5\n");
    EXPECT_EQ(reader.ReadString("Data", "x1"), value);
    EXPECT_EQ(reader.ReadString("Data", "f0"), "5");
}

// Many lines: the first occurrence still wins, and a key after them is still found.
TEST(IniReader, FirstOccurrenceWinsAmong100000Duplicates) {
    std::string text = "[Data]\nx1=1\n";
    // The duplicates differ from the first key in letter case, so they count as repeats only if
    // names are folded before they are compared.
    for (int i = 0; i < 100000; ++i) text += "X1=2\n";
    text += "f0=3\n";
    const IniReader reader = IniReader::fromText(text);
    EXPECT_EQ(reader.ReadString("Data", "x1"), "1");
    EXPECT_EQ(reader.ReadString("Data", "f0"), "3");
}

TEST(IniReader, FindsKeysAfter100000RepeatedSections) {
    std::string text;
    // Each round reopens both sections, so 100000 copies of each must act as one. No x1 stands in
    // Data until the last header, which is also in lower case.
    for (int i = 0; i < 100000; ++i) {
        text += "[Data]\nk" + std::to_string(i) + "=v\n[L1P]\nx1=9\n";
    }
    text += "[data]\nx1=4\n";
    const IniReader reader = IniReader::fromText(text);
    EXPECT_EQ(reader.ReadString("Data", "x1"), "4");
    EXPECT_EQ(reader.ReadString("L1P", "x1"), "9");
    EXPECT_EQ(reader.ReadString("Data", "k99999"), "v");
    // k0 was written under Data only, so finding it here would mean that keys leak between
    // sections.
    EXPECT_EQ(reader.ReadString("L1P", "k0"), "");
}

TEST(IniReader, ReadsAFile) {
    TempDir dir;
    const auto path = dir.Write("params.txt", "[Model]\r\nfactor=20\r\ntfinite=30\r\n");
    const IniReader reader(path);
    EXPECT_EQ(reader.ReadString("Model", "factor"), "20");
    EXPECT_EQ(reader.ReadString("model", "TFINITE"), "30");
}

// An absent file raises no error: each lookup gives the empty text, just as for a key that is not
// there.
TEST(IniReader, MissingFileReadsAsEmpty) {
    TempDir dir;
    const IniReader reader(dir.path() / "absent.txt");
    EXPECT_EQ(reader.ReadString("Data", "x1"), "");
}

// A folder where the file should be is the user's mistake to hear about, not the defaults.
TEST(IniReader, DirectoryIsRefused) {
    TempDir dir;
    const std::filesystem::path folder = dir.path() / "params.txt";
    std::filesystem::create_directory(folder);
    try {
        const IniReader reader(folder);
        // Reached only when the constructor did not throw. An exception of another type passes the
        // handler below and fails the test as well.
        ADD_FAILURE() << "read a folder";
    } catch (const CommandError& error) {
        EXPECT_EQ(std::string(error.what()), "файл параметров является папкой: " + folder.string());
    }
}

// A FIFO has no size to ask for and cannot be rewound, so the reader has to go on reading until
// the end of the stream. The only key stands after 3 MiB of comments, where a reading that stopped
// early would miss it.
TEST(IniReader, ReadsAFifoToItsEnd) {
    TempDir dir;
    // Beyond the pipe's buffer and the reader's first chunk.
    std::string text = "[Data]\n";
    while (text.size() < (std::size_t{3} << 20)) text += "; filler\n";
    text += "x1=1.5\n";
    // The writer comes first because opening a FIFO for reading normally waits until someone opens
    // it for writing, and this thread is about to wait in the reader's constructor.
    FifoWriter writer(dir.path() / "params.fifo", text);
    const IniReader reader(writer.path());
    // The count must match the whole text, which shows that the reader did not leave before the
    // writer was done.
    EXPECT_EQ(writer.Finish(), text.size());
    EXPECT_EQ(reader.ReadString("Data", "x1"), "1.5");
}

TEST(IniReader, NullDeviceReadsAsEmpty) {
    // The device is neither a regular file nor a folder. It ends at once, so it reads as an empty
    // file and is not refused.
    EXPECT_EQ(IniReader("/dev/null").ReadString("Data", "x1"), "");
}

}  // namespace
}  // namespace modal
