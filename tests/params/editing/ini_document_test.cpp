// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's document: an edit changes the value the reader reads and no other byte, and
// the document finds keys exactly where the reader does.
#include "params/editing/ini_document.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "params/editing/parameter_keys.h"
#include "params/ini_reader.h"

namespace {

using modal::IniDocument;
using modal::IniReader;
using modal::ParameterKey;
using modal::UnreadEntry;

// One setValue call. The same three strings serve afterwards to read the value back through the
// reader.
struct Edit {
    const char* section;
    const char* key;
    const char* value;
};

// The edits are applied to `before` in their order, and the result is compared with `after` byte
// for byte.
struct RoundTripCase {
    const char* name;
    std::string before;
    std::vector<Edit> edits;
    std::string after;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // its whole contents.
    friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

// Every key of the table reads the same through the document and through the reader.
void expectReaderAgrees(const IniDocument& document) {
    // The reader parses the document's text afresh, so the comparison covers what would be written
    // to disk and not just the document's own index of keys.
    const IniReader reader = IniReader::fromText(document.text());
    for (const ParameterKey& key : modal::ParameterKeys()) {
        // The document gives nullopt for a missing key, where the reader gives an empty string.
        // value_or brings the two together, so this check alone does not tell a missing key from
        // one with an empty value.
        EXPECT_EQ(document.value(key.section, key.key).value_or(""),
                  reader.ReadString(key.section, key.key))
            << key.section << "." << key.key << " in\n"
            << document.text();
    }
}

class DocumentRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(DocumentRoundTrip, ChangesOnlyTheValuesAndTheReaderReadsThem) {
    const RoundTripCase& c = GetParam();
    IniDocument document(c.before);
    // Checking before the edits shows a disagreement in parsing apart from one that an edit brings
    // in.
    expectReaderAgrees(document);
    for (const Edit& edit : c.edits) document.setValue(edit.section, edit.key, edit.value);
    EXPECT_EQ(document.text(), c.after);
    expectReaderAgrees(document);
    const IniReader reader = IniReader::fromText(document.text());
    // Every edit is read back with its own value after all of them are made, so a case must not
    // give one key two different values.
    for (const Edit& edit : c.edits) {
        EXPECT_EQ(reader.ReadString(edit.section, edit.key), edit.value) << edit.key;
    }
}

// Every key and section here must be one that the commands read: the table of unread entries below
// expects none for this text.
const std::string kExample =
    "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.5\nu0=2\n[L1P]\na2=1\na1=3\n"
    "[alfa]\nalfa1=0.4\nalfa2=3\nalfastep=0.1\n[Model]\nfactor=20\ntfinite=30\n";

// The cases fix where new text goes. A new key follows the last key of its section, ahead of blank
// lines and comments: part=0.5 lands right after x1=1, not before [L1P]. With repeated sections it
// goes to the first one, and a missing section is added at the end of the file. A last line
// without a line end gets one first, and a CRLF file gets CRLF on its new lines. In the case with
// unknown keys the first "х1" begins with a Cyrillic letter, so it is another key and keeps its 5.
INSTANTIATE_TEST_SUITE_P(
    Table, DocumentRoundTrip,
    ::testing::Values(
        RoundTripCase{"NoEdit", kExample, {}, kExample},
        RoundTripCase{"ChangedKey",
                      kExample,
                      {{"Data", "part", "0.25"}},
                      "[Data]\nx1=1\nf0=0\nKu=2\nKf=0\npart=0.25\nu0=2\n[L1P]\na2=1\na1=3\n"
                      "[alfa]\nalfa1=0.4\nalfa2=3\nalfastep=0.1\n[Model]\nfactor=20\ntfinite=30\n"},
        RoundTripCase{"CommentsBlankLinesAndBlanksStay",
                      "; my plant\n\n[Data]  ; header comment\n  x1 =  1  \n# old: x1=2\n\n"
                      "[Model]\n\tfactor\t=\t20\t\n",
                      {{"Data", "x1", "7"}, {"Model", "factor", "40"}},
                      "; my plant\n\n[Data]  ; header comment\n  x1 =  7  \n# old: x1=2\n\n"
                      "[Model]\n\tfactor\t=\t40\t\n"},
        RoundTripCase{"QuotesStay",
                      "[Data]\nx1=\"1\"\nKu='2'\n",
                      {{"Data", "x1", "3"}, {"Data", "Ku", ""}},
                      "[Data]\nx1=\"3\"\nKu=''\n"},
        RoundTripCase{"OrderUnknownKeysAndSectionsStay",
                      "[Notes]\nauthor=me\n[Model]\ntfinite=30\nsolver=euler\nfactor=20\n"
                      "[Data]\nх1=5\nx1=1\n",
                      {{"Data", "x1", "2"}, {"Model", "factor", "10"}},
                      "[Notes]\nauthor=me\n[Model]\ntfinite=30\nsolver=euler\nfactor=10\n"
                      "[Data]\nх1=5\nx1=2\n"},
        RoundTripCase{"NamesInAnyCaseKeepTheirSpelling",
                      "[DATA]\nKU=2\n[model]\nFACTOR=20\n",
                      {{"Data", "Ku", "4"}, {"Model", "factor", "30"}},
                      "[DATA]\nKU=4\n[model]\nFACTOR=30\n"},
        RoundTripCase{"RepeatedKeyOnlyTheFirstWhichIsRead",
                      "[Data]\nx1=1\nx1=5\n[Data]\nx1=6\n",
                      {{"Data", "x1", "2"}},
                      "[Data]\nx1=2\nx1=5\n[Data]\nx1=6\n"},
        RoundTripCase{"KeyReadFromTheRepeatedSection",
                      "[Data]\nx1=1\n[Model]\nfactor=20\n[Data]\nKu=2\n",
                      {{"Data", "Ku", "3"}},
                      "[Data]\nx1=1\n[Model]\nfactor=20\n[Data]\nKu=3\n"},
        RoundTripCase{"AddedKeyAfterTheSectionsLastKey",
                      "[Data]\nx1=1\n\n; the plant\n[L1P]\na2=1\n",
                      {{"Data", "part", "0.5"}},
                      "[Data]\nx1=1\npart=0.5\n\n; the plant\n[L1P]\na2=1\n"},
        RoundTripCase{"AddedKeyInAnEmptySection",
                      "[Model]\n\n[Data]\nx1=1\n",
                      {{"Model", "factor", "20"}},
                      "[Model]\nfactor=20\n\n[Data]\nx1=1\n"},
        RoundTripCase{"AddedKeyInTheFirstOfRepeatedSections",
                      "[Data]\nx1=1\n[Model]\nfactor=20\n[Data]\nKu=2\n",
                      {{"Data", "u0", "3"}},
                      "[Data]\nx1=1\nu0=3\n[Model]\nfactor=20\n[Data]\nKu=2\n"},
        RoundTripCase{"AddedSectionAtTheEnd",
                      "[Data]\nx1=1\n; end\n",
                      {{"Model", "tfinite", "60"}, {"Model", "factor", "40"}},
                      "[Data]\nx1=1\n; end\n[Model]\ntfinite=60\nfactor=40\n"},
        RoundTripCase{"AddedAfterALastLineWithoutLineEnd",
                      "[Data]\nx1=1",
                      {{"Data", "Ku", "2"}, {"alfa", "alfastep", "0.05"}},
                      "[Data]\nx1=1\nKu=2\n[alfa]\nalfastep=0.05\n"},
        RoundTripCase{"CrLfKeptAndUsedForNewLines",
                      "[Data]\r\nx1=1\r\n",
                      {{"Data", "x1", "2"}, {"Data", "Ku", "3"}, {"L1P", "a1", "4"}},
                      "[Data]\r\nx1=2\r\nKu=3\r\n[L1P]\r\na1=4\r\n"},
        RoundTripCase{"ByteOrderMarkKept",
                      "\xEF\xBB\xBF[Data]\nx1=1\n",
                      {{"Data", "x1", "2"}},
                      "\xEF\xBB\xBF[Data]\nx1=2\n"},
        RoundTripCase{"EmptyFileGetsTheSection", "", {{"Data", "x1", "2"}}, "[Data]\nx1=2\n"},
        RoundTripCase{"ByteOrderMarkAloneStaysFirst",
                      "\xEF\xBB\xBF",
                      {{"Data", "x1", "2"}},
                      "\xEF\xBB\xBF[Data]\nx1=2\n"},
        RoundTripCase{"EmptyValueFilled",
                      "[Data]\nx1=\nKu=   \r\n",
                      {{"Data", "x1", "1"}, {"Data", "Ku", "2"}},
                      "[Data]\nx1=1\nKu=2   \r\n"},
        RoundTripCase{"KeyBeforeAnySectionIsNotTheSectionsKey",
                      "x1=5\n[Data]\nKu=2\n",
                      {{"Data", "x1", "1"}},
                      "x1=5\n[Data]\nKu=2\nx1=1\n"},
        RoundTripCase{"HeaderWithoutBracketEndsTheSection",
                      "[Data]\nKu=2\n[Data\nx1=5\n",
                      {{"Data", "x1", "1"}},
                      "[Data]\nKu=2\nx1=1\n[Data\nx1=5\n"},
        RoundTripCase{"CommentedKeyIsNoKey",
                      "[Data]\n;x1=5\n",
                      {{"Data", "x1", "1"}},
                      "[Data]\nx1=1\n;x1=5\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A line break inside a value would turn its rest into lines of their own: "1\n[Model]" would end
// [Data] early and open another section. A lone carriage return is refused too. The last check
// shows that a refused edit leaves the text as it was.
TEST(IniDocument, ValueWithALineBreakIsRefused) {
    IniDocument document("[Data]\nx1=1\n");
    EXPECT_THROW(document.setValue("Data", "x1", "1\n[Model]"), std::invalid_argument);
    EXPECT_THROW(document.setValue("Data", "x1", "1\r"), std::invalid_argument);
    EXPECT_EQ(document.text(), "[Data]\nx1=1\n");
}

TEST(IniDocument, ValueIsWhatTheReaderReads) {
    // Blanks around the quotes are dropped while those inside them stay, so x1 reads as a 1
    // between two blanks. The single quote mark of Ku has no partner and is therefore the value
    // itself. The 3000 digits of u0 show that a long value is not cut short.
    const IniDocument document("[Data]\nx1= ' 1 ' \nKu=\"\nu0=" + std::string(3000, '7') + "\n");
    EXPECT_EQ(document.value("data", "X1"), " 1 ");
    EXPECT_EQ(document.value("Data", "Ku"), "\"");
    EXPECT_EQ(document.value("Data", "u0"), std::string(3000, '7'));
    // Asked directly, the document does tell a missing key from an empty one.
    EXPECT_EQ(document.value("Data", "part"), std::nullopt);
    ASSERT_TRUE(document.find("Data", "Ku"));
    EXPECT_EQ(document.find("Data", "Ku")->line, 3u);
}

// Random files from lines that test the reader's rules, and random edits: the document and
// the reader agree on every key before and after, and every edit is read back.
TEST(IniDocument, AgreesWithTheReaderOnRandomFiles) {
    // The lines mix headers in several spellings, a header without its bracket, keys with blanks
    // and quotes, comments, lines that are neither key nor header, and stray carriage returns and
    // byte order marks in the middle of a file. Names recur in different case, so repeated keys
    // and sections come up often.
    const std::vector<std::string> pool = {"[Data]",
                                           "[data]",
                                           " [ DATA ] junk",
                                           "[Data",
                                           "[L1P]",
                                           "[alfa]",
                                           "[Model]",
                                           "[Other]",
                                           "[]",
                                           "x1=1",
                                           "X1 = 2",
                                           "x1=' 3 '",
                                           "x1=",
                                           "Ku=4",
                                           "ku\t=\t5",
                                           "part=0.5",
                                           "u0=\"6\"",
                                           "a2=7",
                                           "A1=8",
                                           "alfa1=0.4",
                                           "alfa2=3",
                                           "alfastep=0.1",
                                           "factor=20",
                                           "tfinite=30",
                                           "; x1=9",
                                           "# Ku=9",
                                           "",
                                           "   ",
                                           "garbage",
                                           "=10",
                                           "x1 7",
                                           "\xEF\xBB\xBF[Data]",
                                           "\rx1=11",
                                           "x1=12\r",
                                           "[Model]\r",
                                           "factor = $14"};
    // The plain line feed stands three times to make it three times as likely as CRLF. The end is
    // drawn anew for each line, so one file can mix both.
    const std::vector<std::string> ends = {"\n", "\r\n", "\n", "\n"};
    // The fixed seed gives the same files and edits on every run, so a failing round can be
    // repeated. Taking remainders, in place of a library distribution, keeps the sequence the same
    // across standard libraries.
    std::mt19937 random(20240517);
    for (int round = 0; round < 3000; ++round) {
        std::string text = random() % 8 == 0 ? "\xEF\xBB\xBF" : "";
        // From 0 to 11 lines. With none, the text is empty or a byte order mark alone.
        const int lines = static_cast<int>(random() % 12);
        for (int i = 0; i < lines; ++i) {
            text += pool[random() % pool.size()];
            // Every line but the last must have an end, or two pool lines would run together. The
            // last one goes without in about a third of the files, which tests adding after an
            // unfinished line.
            if (i + 1 < lines || random() % 3 != 0) text += ends[random() % ends.size()];
        }
        IniDocument document(text);
        expectReaderAgrees(document);
        const auto keys = modal::ParameterKeys();
        // From 0 to 3 edits, and the same key may be drawn more than once.
        const int edits = static_cast<int>(random() % 4);
        std::map<const ParameterKey*, std::string> made;  // the last edit of each key
        for (int i = 0; i < edits; ++i) {
            const ParameterKey& key = keys[random() % keys.size()];
            // Plain digits from 0 to 999 hold no blanks or quotes that the reader would strip, so
            // the value must come back exactly as given.
            const std::string value = std::to_string(random() % 1000);
            document.setValue(key.section, key.key, value);
            // The address of the table's entry identifies the key, which holds because `keys`
            // lives until the end of the round. Assigning replaces an earlier value: after edits 5
            // and 8 of one key only 8 is expected.
            made[&key] = value;
        }
        expectReaderAgrees(document);
        const IniReader reader = IniReader::fromText(document.text());
        for (const auto& [key, value] : made) {
            EXPECT_EQ(reader.ReadString(key->section, key->key), value) << "before:\n"
                                                                        << text << "\nafter:\n"
                                                                        << document.text();
        }
        // EXPECT failures do not stop the test, so the loop ends at the first failing round and
        // does not print the same trouble thousands of times.
        if (::testing::Test::HasFailure()) break;
    }
}

// The expected entries must stand in the order of their lines, as the test compares them position
// by position.
struct UnreadCase {
    const char* name;
    std::string text;
    std::vector<UnreadEntry> entries;
    friend void PrintTo(const UnreadCase& c, std::ostream* os) { *os << c.name; }
};

class DocumentUnread : public ::testing::TestWithParam<UnreadCase> {};

TEST_P(DocumentUnread, ListsWhatNoCommandReads) {
    const std::vector<UnreadEntry> found = IniDocument(GetParam().text).unreadEntries();
    const std::vector<UnreadEntry>& expected = GetParam().entries;
    // The sizes must match before the loop, which indexes both lists up to the size of the first.
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].kind, expected[i].kind) << i;
        EXPECT_EQ(found[i].line, expected[i].line) << i;
        EXPECT_EQ(found[i].section, expected[i].section) << i;
        EXPECT_EQ(found[i].key, expected[i].key) << i;
        // For a repeated key this is the line of the occurrence that is read. The other kinds have
        // 0 here.
        EXPECT_EQ(found[i].readLine, expected[i].readLine) << i;
    }
}

using Kind = UnreadEntry::Kind;

INSTANTIATE_TEST_SUITE_P(
    Table, DocumentUnread,
    ::testing::Values(UnreadCase{"ExampleHasNone", kExample, {}},
                      UnreadCase{
                          "MisspelledKeys",
                          // A Cyrillic "х", and a comment the reader takes for part of the value.
                          "[Data]\nх1=7\nx1=7 ; comment\nX2=1\n",
                          {{Kind::UnknownKey, 2, "Data", "х1", 0},
                           {Kind::UnknownKey, 4, "Data", "X2", 0}}},
                      UnreadCase{"UnknownSectionAndItsKeys",
                                 "[Dаta]\nx1=1\n[Model]\nfactor=20\n",
                                 {{Kind::UnknownSection, 1, "Dаta", "", 0},
                                  {Kind::UnknownKey, 2, "Dаta", "x1", 0}}},
                      UnreadCase{"HeaderWithoutBracketAndKeysBeforeAnySection",
                                 "x1=1\r\n[Data\r\nKu=2\r\n[Data]\r\nKu=3\r\n",
                                 {{Kind::UnknownKey, 1, "", "x1", 0},
                                  {Kind::UnknownSection, 2, "[Data", "", 0},
                                  {Kind::UnknownKey, 3, "", "Ku", 0}}},
                      UnreadCase{"RepeatedKeyAcrossRepeatedSections",
                                 "[Data]\nx1=1\n[Model]\nfactor=2\n[DATA]\nX1=5\nfactor=3\n",
                                 {{Kind::RepeatedKey, 6, "DATA", "X1", 2},
                                  {Kind::UnknownKey, 7, "DATA", "factor", 0}}},
                      UnreadCase{"KeyInTheWrongSection",
                                 "[alfa]\nfactor=20\n",
                                 {{Kind::UnknownKey, 2, "alfa", "factor", 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
