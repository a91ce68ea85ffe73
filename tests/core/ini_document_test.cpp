#include "ini/ini_document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../support/test_path.h"
#include "temp_folder.h"

namespace zandrel {

// gtest prints entries by their parts when a comparison fails.
bool operator==(const IniEntry& a, const IniEntry& b) {
    return a.section == b.section && a.key == b.key && a.value == b.value;
}
void PrintTo(const IniEntry& e, std::ostream* out) {
    *out << "(" << ::testing::PrintToString(e.section) << ", " << ::testing::PrintToString(e.key)
         << ", " << ::testing::PrintToString(e.value) << ")";
}

namespace {

using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::TestPath;
using test_support::WriteBytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Entries = std::vector<IniEntry>;
using Names = std::vector<std::string>;

// The full-width space in the path form: U+3000 on Windows, its code page 936 bytes on POSIX.
#ifdef _WIN32
const files::Path kFullWidthSpace = L"\u3000";
#else
const files::Path kFullWidthSpace = "\xA1\xA1";
#endif

// Counts the calls of the event pump, so the tests can see where a walk yields.
int pumpCalls = 0;
void CountingPump() {
    ++pumpCalls;
}

// Pump calls made by `action`.
template <typename Action>
int PumpsDuring(Action action) {
    pumpCalls = 0;
    action();
    return pumpCalls;
}

struct LoadCase {
    const char* what;
    std::string_view text;
    Entries entries;
    Names sections;
};

// Line reading as both loads share it, given as LoadText pieces. "\x81" starts a two-byte
// character that swallows the byte after it, whatever that byte is.
const LoadCase kLineCases[] = {
    {"sections interleave, names listed once",
     "[A]\r\nx=1\r\n[B]\r\ny=2\r\n[A]\r\nz=3",
     {{"A", "x", "1"}, {"B", "y", "2"}, {"A", "z", "3"}},
     {"A", "B"}},
    {"repeated key keeps first place, last value",
     "[A]\r\nx=1\r\ny=0\r\nx=2",
     {{"A", "x", "2"}, {"A", "y", "0"}},
     {"A"}},
    {"key line before any header", "x=1\r\n[A]\r\ny=2", {{"A", "y", "2"}}, {"A"}},
    {"spaces around = stay in key and value",
     "[A]\r\n  key = a=b  ",
     {{"A", "key ", " a=b"}},
     {"A"}},
    {"=v, k= and k", "[A]\r\n=v\r\nk=\r\nk", {{"A", "k", ""}}, {"A"}},
    {"header alone makes no section", "[A]\r\nno equals here\r\n; comment", {}, {}},
    {"spaces inside brackets are kept", "[ A ]\r\nk=v", {{" A ", "k", "v"}}, {" A "}},
    {"missing ] drops the last byte anyway", "[Steam\r\nk=v", {{"Stea", "k", "v"}}, {"Stea"}},
    {"= inside a header", "[a=b]\r\nk=v", {{"a=b", "k", "v"}}, {"a=b"}},
    {"header text after ] is part of the name", "[A] x\r\nk=v", {{"A] ", "k", "v"}}, {"A] "}},
    {"lone [ is an empty section", "[\r\nk=v", {}, {}},
    {"[] is an empty section", "[]\r\nk=v", {}, {}},
    {"blank section", "[   ]\r\nk=v", {}, {}},
    {"empty header ends the previous section", "[A]\r\n[]\r\nk=v", {}, {}},
    {"full-width spaces are trimmed",
     "\xA1\xA1[A]\xA1\xA1 \r\n \xA1\xA1k=v\xA1\xA1",
     {{"A", "k", "v"}},
     {"A"}},
    {"tab is not trimmed", "[A]\r\n\tk=v\t", {{"A", "\tk", "v\t"}}, {"A"}},
    {"semicolon line with = is a key line", "[A]\r\n;c=1", {{"A", ";c", "1"}}, {"A"}},
    {"= as second byte of a character is not the cut",
     "[A]\r\n\x81=a=b",
     {{"A", "\x81=a", "b"}},
     {"A"}},
    {"two-byte characters around =",
     "[\xD6\xD0]\r\n\xD6\xD0=\xCE\xC4",
     {{"\xD6\xD0", "\xD6\xD0", "\xCE\xC4"}},
     {"\xD6\xD0"}},
    {"[ as second byte does not start a header",
     "[A]\r\n\xC2[B]=1",
     {{"A", "\xC2[B]", "1"}},
     {"A"}},
    {"leading full-width space, then [", "[A]\r\n\xA1\xA1[B]\r\nk=v", {{"B", "k", "v"}}, {"B"}},
    {"a UTF-8 byte-order mark hides the first header",
     "\xEF\xBB\xBF[A]\r\nk=v\r\n[B]\r\nj=1",
     {{"B", "j", "1"}},
     {"B"}},
    {"case-sensitive sections",
     "[Steam]\r\np=1\r\n[steam]\r\np=2",
     {{"Steam", "p", "1"}, {"steam", "p", "2"}},
     {"Steam", "steam"}},
};

TEST(IniDocumentLoadText, ReadsLinesByTheStoringRule) {
    for (const LoadCase& c : kLineCases) {
        IniDocument doc;
        EXPECT_TRUE(doc.LoadText(c.text)) << c.what;
        EXPECT_EQ(doc.Entries(), c.entries) << c.what;
        EXPECT_EQ(doc.ListedSections(), c.sections) << c.what;
    }
}

// Where LoadText cuts: only at CR LF found character by character.
const LoadCase kLoadTextBreakCases[] = {
    {"lone LF stays inside the header piece", "[A]\nk=v", {}, {}},
    {"lone CR stays inside the value", "[A]\r\nk=v\rw=x", {{"A", "k", "v\rw=x"}}, {"A"}},
    {"lone LF stays inside the value", "[A]\r\nk=v\nw=x", {{"A", "k", "v\nw=x"}}, {"A"}},
    {"CR LF after a lead byte does not cut",
     "[A]\r\nk=\x81\r\nz=1",
     {{"A", "k", "\x81\r\nz=1"}},
     {"A"}},
    {"empty pieces are skipped", "[A]\r\n\r\n\r\nk=v\r\n", {{"A", "k", "v"}}, {"A"}},
    {"LF CR is not a break", "[A]\r\nk=1\n\rj=2", {{"A", "k", "1\n\rj=2"}}, {"A"}},
};

TEST(IniDocumentLoadText, CutsOnlyAtCrLfPairs) {
    for (const LoadCase& c : kLoadTextBreakCases) {
        IniDocument doc;
        EXPECT_TRUE(doc.LoadText(c.text)) << c.what;
        EXPECT_EQ(doc.Entries(), c.entries) << c.what;
        EXPECT_EQ(doc.ListedSections(), c.sections) << c.what;
    }
}

TEST(IniDocumentLoadText, EmptyTextIsTheOnlyFailure) {
    IniDocument doc;
    ASSERT_TRUE(doc.SetValue("A", "k", "v"));
    EXPECT_FALSE(doc.LoadText(""));
    EXPECT_EQ(doc.Entries(), (Entries{{"A", "k", "v"}}));
    EXPECT_TRUE(doc.LoadText("\r\n"));
    EXPECT_TRUE(doc.LoadText("nothing usable"));
    EXPECT_EQ(doc.Entries(), (Entries{{"A", "k", "v"}}));
}

TEST(IniDocumentLoadText, MergesIntoWhatIsThere) {
    IniDocument doc;
    ASSERT_TRUE(doc.LoadText("[A]\r\nx=1\r\ny=2"));
    ASSERT_TRUE(doc.LoadText("[B]\r\nz=3\r\n[A]\r\ny=9\r\nw=4"));
    EXPECT_EQ(doc.Entries(),
              (Entries{{"A", "x", "1"}, {"A", "y", "9"}, {"B", "z", "3"}, {"A", "w", "4"}}));
    EXPECT_EQ(doc.ListedSections(), (Names{"A", "B"}));
}

TEST(IniDocumentLoadText, PumpsAfterEveryPiece) {
    struct Case {
        std::string_view text;
        int pumps;
    };
    const Case cases[] = {
        {"", 0}, {"\r\n", 1}, {"a", 1}, {"a\r\nb\r\n", 2}, {"a\r\n\r\nb", 3}, {"a\nb\rc", 1},
    };
    for (const Case& c : cases) {
        IniDocument doc(CountingPump);
        EXPECT_EQ(PumpsDuring([&] { (void)doc.LoadText(c.text); }), c.pumps)
            << ::testing::PrintToString(c.text);
    }
}

class IniDocumentFiles : public ::testing::Test {
  protected:
    TempFolder folder;
};

// Line ends of LoadFile: CR or LF, and one LF right after it.
TEST_F(IniDocumentFiles, LoadFileEndsLinesAtCrOrLf) {
    const LoadCase cases[] = {
        {"LF alone", "[A]\nk=v", {{"A", "k", "v"}}, {"A"}},
        {"CR alone", "[A]\rk=v\r", {{"A", "k", "v"}}, {"A"}},
        {"LF LF and CR CR", "[A]\n\nk=v\r\rj=w", {{"A", "k", "v"}, {"A", "j", "w"}}, {"A"}},
        {"CR LF after a lead byte ends the line",
         "[A]\r\nk=\x81\r\nz=1",
         {{"A", "k", "\x81"}, {"A", "z", "1"}},
         {"A"}},
        {"lines of the shared rule",
         "x=0\r\n[ B ]\r\n  key = a=b  \r\n=v\r\n",
         {{" B ", "key ", " a=b"}},
         {" B "}},
        {"empty file", "", {}, {}},
    };
    const files::Path path = folder.File("lines.ini");
    for (const LoadCase& c : cases) {
        WriteBytes(path, c.text);
        IniDocument doc;
        EXPECT_TRUE(doc.LoadFile(path, false)) << c.what;
        EXPECT_EQ(doc.Entries(), c.entries) << c.what;
        EXPECT_EQ(doc.ListedSections(), c.sections) << c.what;
        EXPECT_THAT(doc.BoundPath(), IsEmpty()) << c.what;
    }
}

TEST_F(IniDocumentFiles, LoadFilePumpsAfterEveryLine) {
    struct Case {
        std::string_view bytes;
        int pumps;
    };
    // An empty file is one empty line; CR LF and LF LF each end one line.
    const Case cases[] = {
        {"", 1}, {"a\r\n", 1}, {"a\nb", 2}, {"a\r\r", 2}, {"\n\n\n", 2}, {"a\r\n\r\nb", 3},
    };
    const files::Path path = folder.File("pump.ini");
    for (const Case& c : cases) {
        WriteBytes(path, c.bytes);
        IniDocument doc(CountingPump);
        EXPECT_EQ(PumpsDuring([&] { (void)doc.LoadFile(path, false); }), c.pumps)
            << ::testing::PrintToString(c.bytes);
    }
}

TEST_F(IniDocumentFiles, FailedLoadStillBindsThePathAndDestructionCreatesTheFile) {
    const files::Path path = folder.File("missing.ini");
    {
        IniDocument doc;
        EXPECT_FALSE(doc.LoadFile(path, true));
        EXPECT_EQ(doc.BoundPath(), path);
        ASSERT_TRUE(doc.SetValue("Steam", "parameter", "-x"));
        EXPECT_FALSE(ReadBytes(path).has_value());  // nothing written before destruction
    }
    EXPECT_EQ(ReadBytes(path), "[Steam]\r\nparameter=-x\r\n\r\n");
}

TEST_F(IniDocumentFiles, UnboundDocumentWritesNothingAtDestruction) {
    const files::Path path = folder.File("settings.ini");
    WriteBytes(path, "[A]\r\nk=v\r\n");
    {
        IniDocument doc;
        ASSERT_TRUE(doc.LoadFile(path, false));
        ASSERT_TRUE(doc.SetValue("A", "k", "changed"));
    }
    EXPECT_EQ(ReadBytes(path), "[A]\r\nk=v\r\n");
}

TEST_F(IniDocumentFiles, ClearKeepsTheBindingAndDestructionSavesTheEmptyText) {
    const files::Path path = folder.File("bound.ini");
    WriteBytes(path, "[A]\r\nk=v\r\n");
    {
        IniDocument doc;
        ASSERT_TRUE(doc.LoadFile(path, true));
        doc.Clear();
        EXPECT_EQ(doc.BoundPath(), path);
    }
    EXPECT_EQ(ReadBytes(path), "");
}

TEST_F(IniDocumentFiles, BlankPathsFailToLoadAndToSave) {
    for (const files::Path& path : {TestPath(u8""), TestPath(u8"  "), kFullWidthSpace}) {
        IniDocument doc;
        ASSERT_TRUE(doc.SetValue("A", "k", "v"));
        EXPECT_FALSE(doc.LoadFile(path, false));
        EXPECT_FALSE(doc.SaveFile(path));
        EXPECT_EQ(doc.Entries(), (Entries{{"A", "k", "v"}}));
    }
}

// A blank bound path is kept, and the save to it at destruction fails quietly: nothing is
// written where a blank name would land (the current folder), though the document holds
// entries. A full-width space is a legal file name on both systems, so it would show up.
TEST_F(IniDocumentFiles, BlankBoundPathWritesNothingAtDestruction) {
    const test_support::WorkingFolder inFolder(folder.Path());
    for (const files::Path& path : {TestPath(u8" "), TestPath(u8"  "), kFullWidthSpace}) {
        {
            IniDocument doc;
            EXPECT_FALSE(doc.LoadFile(path, true));
            EXPECT_EQ(doc.BoundPath(), path);
            ASSERT_TRUE(doc.SetValue("A", "k", "v"));
        }
        EXPECT_THAT(folder.Names(), IsEmpty()) << ::testing::PrintToString(path);
    }
}

TEST_F(IniDocumentFiles, SaveFileReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    const files::Path path = folder.File("config.ini");
    WriteBytes(path, std::string(4096, 'x'));
    IniDocument doc;
    ASSERT_TRUE(doc.SetValue("A", "k", "v"));
    EXPECT_TRUE(doc.SaveFile(path));
    EXPECT_EQ(ReadBytes(path), "[A]\r\nk=v\r\n\r\n");
    EXPECT_EQ(folder.Names(), Names{"config.ini"});
    doc.Clear();
    EXPECT_TRUE(doc.SaveFile(path));
    EXPECT_EQ(ReadBytes(path), "");
    EXPECT_TRUE(doc.SaveFile(folder.File("new.ini")));
    EXPECT_EQ(ReadBytes(folder.File("new.ini")), "");
    EXPECT_EQ(folder.Names(), (Names{"config.ini", "new.ini"}));
}

TEST_F(IniDocumentFiles, SaveFileIntoMissingFolderFailsAndCreatesNothing) {
    IniDocument doc;
    ASSERT_TRUE(doc.SetValue("A", "k", "v"));
    EXPECT_FALSE(doc.SaveFile(folder.File("no-such-folder/config.ini")));
    EXPECT_THAT(folder.Names(), IsEmpty());
}

TEST_F(IniDocumentFiles, SaveFileOntoAFolderFailsAndLeavesIt) {
    const files::Path path = folder.File("taken");
    std::filesystem::create_directory(path);
    IniDocument doc;
    ASSERT_TRUE(doc.SetValue("A", "k", "v"));
    EXPECT_FALSE(doc.SaveFile(path));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(folder.Names(), Names{"taken"});
}

TEST(IniDocumentSetValue, RefusesBlankSectionOrKeyAndStoresOthersUntrimmed) {
    IniDocument doc;
    EXPECT_FALSE(doc.SetValue("", "k", "v"));
    EXPECT_FALSE(doc.SetValue(" \xA1\xA1 ", "k", "v"));
    EXPECT_FALSE(doc.SetValue("A", "", "v"));
    EXPECT_FALSE(doc.SetValue("A", "  ", "v"));
    EXPECT_THAT(doc.Entries(), IsEmpty());
    EXPECT_THAT(doc.ListedSections(), IsEmpty());
    EXPECT_TRUE(doc.SetValue(" A", " k ", " v "));
    EXPECT_TRUE(doc.SetValue("\tA", "\r", ""));
    EXPECT_EQ(doc.Entries(), (Entries{{" A", " k ", " v "}, {"\tA", "\r", ""}}));
    EXPECT_EQ(doc.ListedSections(), (Names{" A", "\tA"}));
}

TEST(IniDocumentSetValue, ReplacingKeepsThePlace) {
    IniDocument doc;
    ASSERT_TRUE(doc.LoadText("[A]\r\nx=1\r\n[B]\r\ny=2\r\n[A]\r\nz=3"));
    EXPECT_TRUE(doc.SetValue("A", "x", "new"));
    EXPECT_TRUE(doc.SetValue("B", "w", "4"));
    EXPECT_EQ(doc.Entries(),
              (Entries{{"A", "x", "new"}, {"B", "y", "2"}, {"A", "z", "3"}, {"B", "w", "4"}}));
    std::vector<std::string> keys;
    EXPECT_EQ(doc.KeyNames("A", keys), 2);
    EXPECT_EQ(keys, (Names{"x", "z"}));
    EXPECT_EQ(doc.ListedSections(), (Names{"A", "B"}));
}

TEST(IniDocumentQueries, GetValueMatchesExactly) {
    IniDocument doc;
    ASSERT_TRUE(doc.LoadText("[Server]\r\na=1\r\nServer=\r\n[ B ]\r\nk=2\r\n[Steam]\r\nk=3"));
    struct Case {
        std::string_view section, key, value;
    };
    const Case cases[] = {
        {"Server", "a", "1"}, {"Server", "Server", ""}, {"Server", "A", ""}, {"server", "a", ""},
        {" B ", "k", "2"},    {"B", "k", ""},           {"Steam", "k", "3"}, {"", "a", ""},
        {"Server", " ", ""},  {"Steam", "k ", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doc.GetValue(c.section, c.key), c.value) << c.section << "/" << c.key;
    }
}

TEST(IniDocumentQueries, CountsAndNameLists) {
    IniDocument doc;
    ASSERT_TRUE(doc.LoadText("[A]\r\nx=1\r\n[B]\r\ny=2\r\n[A]\r\nz=3"));
    EXPECT_EQ(doc.SectionCount(), 2);
    EXPECT_EQ(doc.EntryCount("A", true), 2);
    EXPECT_EQ(doc.EntryCount("B", true), 1);
    EXPECT_EQ(doc.EntryCount("C", true), 0);
    for (std::string_view any : {"A", "C", ""}) {
        EXPECT_EQ(doc.EntryCount(any, false), 3);
    }
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(doc.SectionNames(names), 2);
    EXPECT_EQ(names, (Names{"A", "B"}));
    std::vector<std::string> keys{"stale"};
    EXPECT_EQ(doc.KeyNames("A", keys), 2);
    EXPECT_EQ(keys, (Names{"x", "z"}));
    for (std::string_view none : {"C", "", "  ", "a"}) {
        keys = {"stale"};
        EXPECT_EQ(doc.KeyNames(none, keys), 0);
        EXPECT_THAT(keys, IsEmpty());
    }
}

TEST(IniDocumentRemove, KeyModeKeepsTheSectionListed) {
    IniDocument doc;
    ASSERT_TRUE(doc.LoadText("[A]\r\nx=1\r\n[B]\r\ny=2"));
    EXPECT_TRUE(doc.Remove("A", "x", true));
    EXPECT_EQ(doc.Entries(), (Entries{{"B", "y", "2"}}));
    EXPECT_EQ(doc.ListedSections(), (Names{"A", "B"}));
    EXPECT_EQ(doc.ToText(), "[A]\r\n\r\n[B]\r\ny=2\r\n\r\n");
    // The section has no entry any more, so the next SetValue lists its name again, and the
    // text form then writes the section twice, with all of its keys each time.
    ASSERT_TRUE(doc.SetValue("A", "w", "3"));
    EXPECT_EQ(doc.ListedSections(), (Names{"A", "B", "A"}));
    EXPECT_EQ(doc.ToText(), "[A]\r\nw=3\r\n\r\n[B]\r\ny=2\r\n\r\n[A]\r\nw=3\r\n\r\n");
}

TEST(IniDocumentRemove, SectionModeRemovesEveryEntryAndEveryCopyOfTheName) {
    IniDocument doc;
    ASSERT_TRUE(doc.LoadText("[A]\r\nx=1\r\n[B]\r\ny=2\r\n[A]\r\nz=3"));
    ASSERT_TRUE(doc.Remove("A", "x", true));
    ASSERT_TRUE(doc.Remove("A", "z", true));
    ASSERT_TRUE(doc.SetValue("A", "w", "4"));
    ASSERT_EQ(doc.ListedSections(), (Names{"A", "B", "A"}));
    EXPECT_TRUE(doc.Remove("A", "ignored", false));
    EXPECT_EQ(doc.Entries(), (Entries{{"B", "y", "2"}}));
    EXPECT_EQ(doc.ListedSections(), (Names{"B"}));
}

TEST(IniDocumentRemove, BlankSectionFailsAndMissingOnesSucceed) {
    IniDocument doc;
    ASSERT_TRUE(doc.LoadText("[A]\r\nx=1"));
    const Entries before = doc.Entries();
    EXPECT_FALSE(doc.Remove("", "x", true));
    EXPECT_FALSE(doc.Remove(" ", "x", false));
    EXPECT_TRUE(doc.Remove("A", "", true));
    EXPECT_TRUE(doc.Remove("A", "X", true));
    EXPECT_TRUE(doc.Remove("C", "x", false));
    EXPECT_TRUE(doc.Remove("a", "x", false));
    EXPECT_EQ(doc.Entries(), before);
    EXPECT_EQ(doc.ListedSections(), Names{"A"});
}

TEST(IniDocumentToText, GroupsKeysUnderTheirSection) {
    IniDocument doc;
    ASSERT_TRUE(doc.SetValue("Server", "a", "1"));
    ASSERT_TRUE(doc.SetValue("Steam", "parameter", "-x"));
    ASSERT_TRUE(doc.SetValue("Server", "b", "2"));
    EXPECT_EQ(doc.ToText(), "[Server]\r\na=1\r\nb=2\r\n\r\n[Steam]\r\nparameter=-x\r\n\r\n");
    doc.Clear();
    EXPECT_EQ(doc.ToText(), "");
}

TEST(IniDocumentToText, WritesBytesAsStored) {
    IniDocument doc;
    ASSERT_TRUE(doc.SetValue(" S ", " k ", " v=w "));
    ASSERT_TRUE(doc.SetValue(" S ", "\xD6\xD0", ""));
    EXPECT_EQ(doc.ToText(), "[ S ]\r\n k = v=w \r\n\xD6\xD0=\r\n\r\n");
}

TEST(IniDocumentToText, LoadsBackToTheSameModel) {
    const std::string_view texts[] = {
        "[A]\r\nx=1\r\n[B]\r\ny=2\r\n[A]\r\nz=3",
        "[ A ]\r\n  key = a=b  \r\n[\xD6\xD0]\r\n\xD6\xD0=\xCE\xC4\r\nk=\r\nj=\x81\r\nz=1",
        "[A]\r\nk=v\rw\r\n[B\nC]\r\nk=\n",
    };
    for (std::string_view text : texts) {
        IniDocument loaded;
        ASSERT_TRUE(loaded.LoadText(text));
        IniDocument again;
        ASSERT_TRUE(again.LoadText(loaded.ToText()));
        EXPECT_EQ(again.ListedSections(), loaded.ListedSections()) << text;
        for (const std::string& section : loaded.ListedSections()) {
            std::vector<std::string> keys, keysAgain;
            loaded.KeyNames(section, keys);
            again.KeyNames(section, keysAgain);
            EXPECT_EQ(keysAgain, keys) << text;
            for (const std::string& key : keys) {
                EXPECT_EQ(again.GetValue(section, key), loaded.GetValue(section, key)) << text;
            }
        }
        EXPECT_EQ(again.ToText(), loaded.ToText()) << text;
    }
}

TEST(IniDocumentToText, BlanksThatOnlySetValueCanStoreComeBackTrimmed) {
    IniDocument doc;
    ASSERT_TRUE(doc.SetValue("A", "  k", "v  "));
    IniDocument again;
    ASSERT_TRUE(again.LoadText(doc.ToText()));
    EXPECT_EQ(again.Entries(), (Entries{{"A", "k", "v"}}));
}

TEST(IniDocumentCopy, CopiesEverythingAndSharesNothing) {
    TempFolder folder;
    const files::Path path = folder.File("bound.ini");
    {
        IniDocument source;
        ASSERT_FALSE(source.LoadFile(path, true));
        ASSERT_TRUE(source.SetValue("A", "k", "v"));
        IniDocument copy(source);
        EXPECT_EQ(copy.Entries(), source.Entries());
        EXPECT_EQ(copy.ListedSections(), source.ListedSections());
        EXPECT_EQ(copy.BoundPath(), path);
        ASSERT_TRUE(copy.SetValue("A", "k", "changed"));
        ASSERT_TRUE(copy.SetValue("B", "j", "w"));
        EXPECT_EQ(source.Entries(), (Entries{{"A", "k", "v"}}));
        EXPECT_EQ(source.ListedSections(), Names{"A"});
        IniDocument assigned;
        ASSERT_TRUE(assigned.ReplaceWith(source));
        EXPECT_EQ(assigned.Entries(), source.Entries());
        EXPECT_EQ(assigned.BoundPath(), path);
        assigned.Clear();
        EXPECT_EQ(source.Entries(), (Entries{{"A", "k", "v"}}));
        // Destruction order: assigned, copy, source; the last save wins.
    }
    EXPECT_EQ(ReadBytes(path), "[A]\r\nk=v\r\n\r\n");
}

// The event pump runs inside the walks the document makes, and nowhere else.
TEST(IniDocumentPump, CalledWhereTheWalksYield) {
    IniDocument doc(CountingPump);
    ASSERT_TRUE(doc.LoadText("[A]\r\nx=1\r\n[B]\r\ny=2\r\n[A]\r\nz=3"));
    std::vector<std::string> list;
    struct Case {
        const char* what;
        std::function<void()> action;
        int pumps;
    };
    const Case cases[] = {
        // SetValue: after every entry that is not the full match.
        {"SetValue of the first entry", [&] { doc.SetValue("A", "x", "1"); }, 0},
        {"SetValue of the third entry", [&] { doc.SetValue("A", "z", "3"); }, 2},
        {"SetValue of a new key",
         [&] {
             doc.SetValue("B", "q", "9");
             doc.Remove("B", "q", true);
         },
         3},
        {"SetValue of a blank key", [&] { doc.SetValue("A", " ", "9"); }, 0},
        // GetValue: after every entry that does not match.
        {"GetValue of the second entry", [&] { (void)doc.GetValue("B", "y"); }, 1},
        {"GetValue of a missing key", [&] { (void)doc.GetValue("B", "x"); }, 3},
        {"GetValue with a blank section", [&] { (void)doc.GetValue("", "x"); }, 0},
        // Counting in a section and listing keys: after every entry.
        {"EntryCount in a section", [&] { (void)doc.EntryCount("A", true); }, 3},
        {"EntryCount of all", [&] { (void)doc.EntryCount("A", false); }, 0},
        {"KeyNames", [&] { doc.KeyNames("B", list); }, 3},
        {"KeyNames of a missing section", [&] { doc.KeyNames("Q", list); }, 3},
        // ToText lists keys and looks values up per section, and yields after each key line
        // and each section's empty line. A: 3 (KeyNames) + 0+1 (x) + 2+1 (z) + 1 = 8;
        // B: 3 (KeyNames) + 1+1 (y) + 1 = 6.
        {"ToText", [&] { (void)doc.ToText(); }, 14},
        {"SectionCount", [&] { (void)doc.SectionCount(); }, 0},
        {"SectionNames", [&] { doc.SectionNames(list); }, 0},
        {"copy",
         [&] {
             IniDocument copy(doc);
             IniDocument other;
             other.ReplaceWith(doc);
         },
         0},
        {"Remove",
         [&] {
             IniDocument copy(doc);
             copy.Remove("A", "x", true);
             copy.Remove("B", "", false);
         },
         0},
        {"Clear",
         [&] {
             IniDocument copy(doc);
             copy.Clear();
         },
         0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PumpsDuring(c.action), c.pumps) << c.what;
    }
    EXPECT_EQ(doc.Entries(), (Entries{{"A", "x", "1"}, {"B", "y", "2"}, {"A", "z", "3"}}));
}

TEST(IniDocumentPump, SaveFileYieldsAsToTextDoes) {
    TempFolder folder;
    IniDocument doc(CountingPump);
    ASSERT_TRUE(doc.LoadText("[A]\r\nx=1\r\ny=2"));
    // KeyNames 2 + x (0+1) + y (1+1) + empty line 1 = 6.
    EXPECT_EQ(PumpsDuring([&] { EXPECT_TRUE(doc.SaveFile(folder.File("a.ini"))); }), 6);
    EXPECT_EQ(PumpsDuring([&] { EXPECT_FALSE(doc.SaveFile(TestPath(u8" "))); }), 0);
}

// A pump that tries every change of the document under walk, the way a window message
// dispatched mid-walk might: each is refused, and the walk goes on over what it started with.
IniDocument* walkedDocument = nullptr;
int changesTried = 0;
int changesMade = 0;
bool changing = false;
void ChangingPump() {
    if (walkedDocument == nullptr || changing) {
        return;  // the document is being set up, or a change let through pumps in its turn
    }
    changing = true;
    IniDocument larger;
    for (int i = 0; i < 64; ++i) {
        larger.SetValue("Server", "Region" + std::to_string(i), "1.2.3.4:27017");
    }
    IniDocument& doc = *walkedDocument;
    const bool made[] = {doc.ReplaceWith(larger),
                         doc.SetValue("Server", "new", "1"),
                         doc.SetValue("Server", "a", "changed"),
                         doc.Remove("Server", "a", true),
                         doc.Remove("Server", "", false),
                         doc.Clear(),
                         doc.LoadText("[Server]\r\nz=9"),
                         doc.LoadFile(TestPath(u8"x.ini"), true)};
    for (const bool change : made) {
        ++changesTried;
        changesMade += change ? 1 : 0;
    }
    changing = false;
}

// A pump whose handler first walks the same document again (its walk pumps, nested in this
// one) and only then tries every change: the end of the inner walk is not the end of the outer
// one, which is still under way.
bool walkingAgain = false;
void WalkAgainThenChangePump() {
    if (walkedDocument == nullptr || walkingAgain) {
        return;
    }
    walkingAgain = true;
    std::vector<std::string> keys;
    walkedDocument->KeyNames("Server", keys);
    walkingAgain = false;
    ChangingPump();
}

TEST(IniDocumentPump, RefusesEveryChangeFromInsideItsOwnWalk) {
    const Entries start{{"Server", "a", "1"}, {"Server", "a_CM", "h"}, {"Server", "b", "2"}};
    struct Case {
        const char* what;
        std::function<std::string(IniDocument&)> walk;
        std::string result;
        Entries after;
    };
    const Case cases[] = {
        {"GetValue of the last entry", [](IniDocument& d) { return d.GetValue("Server", "b"); },
         "2", start},
        {"GetValue of a missing key", [](IniDocument& d) { return d.GetValue("Server", "q"); }, "",
         start},
        {"KeyNames",
         [](IniDocument& d) {
             std::vector<std::string> keys;
             d.KeyNames("Server", keys);
             return keys.back();
         },
         "b", start},
        {"EntryCount", [](IniDocument& d) { return std::to_string(d.EntryCount("Server", true)); },
         "3", start},
        {"ToText", [](IniDocument& d) { return d.ToText(); },
         "[Server]\r\na=1\r\na_CM=h\r\nb=2\r\n\r\n", start},
        {"SetValue of a new key",
         [](IniDocument& d) { return std::to_string(d.SetValue("Server", "c", "3")); }, "1",
         Entries{{"Server", "a", "1"},
                 {"Server", "a_CM", "h"},
                 {"Server", "b", "2"},
                 {"Server", "c", "3"}}},
        {"LoadText",
         [](IniDocument& d) { return std::to_string(d.LoadText("[Server]\r\nb=5\r\nd=4")); }, "1",
         Entries{{"Server", "a", "1"},
                 {"Server", "a_CM", "h"},
                 {"Server", "b", "5"},
                 {"Server", "d", "4"}}},
    };
    const std::pair<const char*, EventPump> pumps[] = {
        {"changes at once", ChangingPump},
        {"changes after a nested walk", WalkAgainThenChangePump},
    };
    for (const auto& [how, pump] : pumps) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(how) + ": " + c.what);
            IniDocument doc(pump);
            ASSERT_TRUE(doc.LoadText("[Server]\r\na=1\r\na_CM=h\r\nb=2"));
            walkedDocument = &doc;
            changesTried = 0;
            changesMade = 0;
            EXPECT_EQ(c.walk(doc), c.result);
            EXPECT_GT(changesTried, 0);
            EXPECT_EQ(changesMade, 0);
            EXPECT_EQ(doc.Entries(), c.after);
            EXPECT_EQ(doc.ListedSections(), Names{"Server"});
            EXPECT_TRUE(doc.BoundPath().empty());
            walkedDocument = nullptr;
        }
    }
}

TEST(IniDocumentPump, ReplaceWithKeepsThePumpOfTheReplacedDocument) {
    IniDocument doc(CountingPump);
    IniDocument loaded;  // no pump, as a document loaded out of the way is
    ASSERT_TRUE(loaded.LoadText("[S]\r\nx=1\r\ny=2"));
    ASSERT_TRUE(doc.ReplaceWith(loaded));
    EXPECT_EQ(doc.Entries(), (Entries{{"S", "x", "1"}, {"S", "y", "2"}}));
    EXPECT_EQ(PumpsDuring([&] { EXPECT_EQ(doc.GetValue("S", "y"), "2"); }), 1);
    EXPECT_EQ(PumpsDuring([&] { EXPECT_EQ(loaded.GetValue("S", "y"), "2"); }), 0);
}

}  // namespace
}  // namespace zandrel
