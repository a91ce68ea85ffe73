/*
 * Covers the server list file in both directions. ReadServerList takes raw bytes, settles the
 * encoding, applies the INI rules and the limits, and gives either a whole catalogue with names in
 * code page 936 or one problem with its line and detail. ServerListText and ServerListFileBytes
 * write a catalogue out again, and ReplaceRegionValues changes values inside existing file text.
 * Most cases are built from one pair of regions, so that different bytes can be compared with the
 * same expected catalogue.
 */
#include "data/server_list_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "../support/test_path.h"
#include "data/server_catalogue.h"
#include "data/server_endpoint.h"

namespace zandrel::data {
namespace {

using namespace std::string_literals;
using test_support::TestPath;

// 香港 and 新加坡, in code page 936 and in UTF-8.
constexpr std::string_view kHongKong936 = "\xCF\xE3\xB8\xDB";
constexpr std::string_view kHongKongUtf8 = "\xE9\xA6\x99\xE6\xB8\xAF";
constexpr std::string_view kSingapore936 = "\xD0\xC2\xBC\xD3\xC6\xC2";
constexpr std::string_view kSingaporeUtf8 = "\xE6\x96\xB0\xE5\x8A\xA0\xE5\x9D\xA1";

// The names are passed in as bytes, and everything else is ASCII, so the arguments alone decide
// the encoding of the text. It ends with a line end, which ServerListText does not write.
std::string TwoRegions(std::string_view hongKong, std::string_view singapore) {
    return "[Server]\r\n"s.append(hongKong)
        .append("=1.2.3.4:27017;1.2.3.4:27018;1.2.3.5:27019\r\n")
        .append(hongKong)
        .append("_CM=ext1-hkg1.steamserver.net:443\r\n\r\n")
        .append(singapore)
        .append("=10.0.0.1:443\r\n")
        .append(singapore)
        .append("_CM=ext2-sgp1.steamserver.net:27017\r\n");
}

// The reading of TwoRegions in any encoding: the names are in code page 936 even when the file had
// them in UTF-8. Port 27017 in the second host shows that the reader does not insist on 443.
Catalogue TwoRegionsCatalogue() {
    return {{std::string(kHongKong936), "1.2.3.4:27017;1.2.3.4:27018;1.2.3.5:27019",
             "ext1-hkg1.steamserver.net:443"},
            {std::string(kSingapore936), "10.0.0.1:443", "ext2-sgp1.steamserver.net:27017"}};
}

// `text` followed by a line of spaces that brings it to `size` bytes.
std::string AtSize(std::string text, size_t size) {
    // The size must be at least that of the text plus these two bytes; with a smaller one resize
    // would cut the text off instead of padding it.
    text.append("\r\n");
    text.resize(size, ' ');
    return text;
}

struct Usable {
    const char* name;
    std::string bytes;
};

class UsableFile : public testing::TestWithParam<Usable> {};

TEST_P(UsableFile, GivesTheSameCatalogue) {
    const ServerListReading reading = ReadServerList(GetParam().bytes);
    // The problem and line are printed on failure, because the reading itself would only show that
    // it was not usable.
    ASSERT_TRUE(reading.Usable()) << static_cast<int>(reading.problem) << " line " << reading.line;
    EXPECT_EQ(reading.catalogue, TwoRegionsCatalogue());
}

INSTANTIATE_TEST_SUITE_P(
    Encodings,
    UsableFile,
    testing::Values(
        Usable{"CodePage936", TwoRegions(kHongKong936, kSingapore936)},
        Usable{"Utf8", TwoRegions(kHongKongUtf8, kSingaporeUtf8)},
        Usable{"Utf8WithMark", "\xEF\xBB\xBF" + TwoRegions(kHongKongUtf8, kSingaporeUtf8)},
        Usable{"LfOnlyAndLoneCr", "[Server]\n"s.append(kHongKong936)
                                      .append("=1.2.3.4:27017;1.2.3.4:27018;1.2.3.5:27019\r")
                                      .append(kHongKong936)
                                      .append("_CM=ext1-hkg1.steamserver.net:443\n")
                                      .append(kSingapore936)
                                      .append("=10.0.0.1:443\n")
                                      .append(kSingapore936)
                                      .append("_CM=ext2-sgp1.steamserver.net:27017")},
        // Other sections, lines before the header, lines without "=", blanks around lines,
        // a CM line ahead of its region, a region without a CM host and a CM host without a
        // region, and a repeated key (its first place, its last value) all read by the rules
        // of the INI document.
        Usable{"IniRules",
               "stray=1\r\n[Other]\r\nx=y\r\n[Server]\r\n; a note\r\n"s.append(kHongKong936)
                   .append("=9.9.9.9:1\r\n  ")
                   .append(kSingapore936)
                   .append("_CM=ext2-sgp1.steamserver.net:27017  \r\nlonely=8.8.8.8:53\r\n")
                   .append("ghost_CM=ghost.steamserver.net:443\r\n")
                   .append(kHongKong936)
                   .append("_CM=ext1-hkg1.steamserver.net:443\r\n")
                   .append(kSingapore936)
                   .append("=10.0.0.1:443\r\n")
                   .append(kHongKong936)
                   .append("=1.2.3.4:27017;1.2.3.4:27018;1.2.3.5:27019\r\n[Server2]\r\n")
                   .append(kHongKong936)
                   .append("=bad\r\n")},
        // A repeated CM key keeps its last value, as every repeated key does.
        Usable{"RepeatedCmKey", "[Server]\r\n"s.append(kHongKong936)
                                    .append("_CM=ext9-old.steamserver.net:443\r\n")
                                    .append(kSingapore936)
                                    .append("_CM=ext9-old.steamserver.net:443\r\n")
                                    .append(TwoRegions(kHongKong936, kSingapore936).substr(10))},
        // Text that code page 936 cannot hold, or that is no code page 936 text, counts only
        // on a key line of section Server: before the first header, in other sections and on
        // a line without "=" it is ignored like the rest of such lines.
        Usable{"Utf8UnconvertibleOutsideServerKeys",
               "\xF0\x9F\x98\x80=1\r\n[Other]\r\n\xF0\x9F\x98\x80=1\r\n[\xF0\x9F\x98\x80]\r\n"
               "k=\xF0\x9F\x98\x80\r\n"s.append(TwoRegions(kHongKongUtf8, kSingaporeUtf8))
                   .append("\xF0\x9F\x98\x80 no key\r\n[Other]\r\nx=\xF0\x9F\x98\x80\r\n")},
        Usable{"CodePage936UnreadableOutsideServerKeys",
               "\xFF\xFF=1\r\n[Other]\r\n\xFF\xFF=1\r\n[\xFF\xFF]\r\nk=\xFF\xFF\r\n"s
                   .append(TwoRegions(kHongKong936, kSingapore936))
                   .append("\xFF\xFF no key\r\n[Other]\r\nx=\xFF\xFF\r\n")},
        // The size limit itself is allowed.
        Usable{"ExactlyTheSizeLimit",
               AtSize(TwoRegions(kHongKong936, kSingapore936), kServerListMaxBytes)}),
    [](const testing::TestParamInfo<Usable>& param) { return std::string(param.param.name); });

// One refused file and the complete report expected for it.
struct Unusable {
    const char* name;
    std::string bytes;
    ServerListProblem problem;
    // Counted from 1 with blank lines included; 0 when the problem belongs to the file as a whole,
    // such as its size or a missing region.
    int line;
    // The entry or host that was refused, exactly as it stood in the file, or the region's name
    // when a limit was passed. It is empty for problems of the whole file and for text that cannot
    // be read.
    std::string detail;
};

class UnusableFile : public testing::TestWithParam<Unusable> {};

TEST_P(UnusableFile, NamesTheProblemAndItsLine) {
    const ServerListReading reading = ReadServerList(GetParam().bytes);
    EXPECT_FALSE(reading.Usable());
    EXPECT_EQ(reading.problem, GetParam().problem);
    EXPECT_EQ(reading.line, GetParam().line);
    EXPECT_EQ(reading.detail, GetParam().detail);
    // A refused file gives no regions at all, not even those that were read before the problem.
    EXPECT_TRUE(reading.catalogue.empty());
}

std::string WithServers(std::string_view servers) {
    return "[Server]\r\nA_CM=a.steamserver.net:443\r\nA="s.append(servers).append("\r\n");
}

std::string WithCmHost(std::string_view host) {
    return "[Server]\r\nA=1.2.3.4:27017\r\n\r\nA_CM="s.append(host).append("\r\n");
}

std::string ManyRegions(int count) {
    std::string text = "[Server]\r\n";
    for (int i = 1; i <= count; ++i) {
        const std::string name = "R" + std::to_string(i);
        text += name + "=10.0.0." + std::to_string(i) + ":27017\r\n";
        text += name + "_CM=r.steamserver.net:443\r\n";
    }
    return text;
}

// Each address is listed with two ports, so 32 addresses make 64 entries. That this still passes
// shows that the limit counts different addresses and not entries.
std::string ManyAddresses(int count) {
    std::string servers;
    for (int i = 1; i <= count; ++i) {
        // The semicolon goes before each address but the first, since one at the end would be an
        // empty entry and be refused as such.
        servers += (i > 1 ? ";10.0.0." : "10.0.0.") + std::to_string(i) + ":27017";
        servers += ";10.0.0." + std::to_string(i) + ":27018";
    }
    return WithServers(servers);
}

INSTANTIATE_TEST_SUITE_P(
    Problems,
    UnusableFile,
    testing::Values(
        Unusable{"Empty", "", ServerListProblem::kNoRegion, 0, ""},
        Unusable{"NoServerSection", "[server]\r\nA=1.2.3.4:1\r\nA_CM=a.steamserver.net:443",
                 ServerListProblem::kNoRegion, 0, ""},
        Unusable{"NoRegionWithBoth", "[Server]\r\nA=1.2.3.4:1\r\nB_CM=b.steamserver.net:443",
                 ServerListProblem::kNoRegion, 0, ""},
        Unusable{"ThreeNumbers", WithServers("1.2.3.4:27017;1.2.3:27017"),
                 ServerListProblem::kBadServer, 3, "1.2.3:27017"},
        Unusable{"NumberAbove255", WithServers("1.2.3.256:27017"), ServerListProblem::kBadServer, 3,
                 "1.2.3.256:27017"},
        Unusable{"LeadingZero", WithServers("1.2.3.04:27017"), ServerListProblem::kBadServer, 3,
                 "1.2.3.04:27017"},
        Unusable{"NoPort", WithServers("1.2.3.4"), ServerListProblem::kBadServer, 3, "1.2.3.4"},
        Unusable{"PortZero", WithServers("1.2.3.4:0"), ServerListProblem::kBadServer, 3,
                 "1.2.3.4:0"},
        Unusable{"PortAbove65535", WithServers("1.2.3.4:65536"), ServerListProblem::kBadServer, 3,
                 "1.2.3.4:65536"},
        Unusable{"HostName", WithServers("cm.example.com:27017"), ServerListProblem::kBadServer, 3,
                 "cm.example.com:27017"},
        Unusable{"BlankInside", WithServers("1.2.3.4:27017; 1.2.3.5:27017"),
                 ServerListProblem::kBadServer, 3, " 1.2.3.5:27017"},
        Unusable{"TrailingSemicolon", WithServers("1.2.3.4:27017;"), ServerListProblem::kBadServer,
                 3, ""},
        Unusable{"EmptyList", WithServers(""), ServerListProblem::kBadServer, 3, ""},
        Unusable{"CmHostWithoutPort", WithCmHost("a.steamserver.net"),
                 ServerListProblem::kBadCmHost, 4, "a.steamserver.net"},
        Unusable{"CmHostEmptyPort", WithCmHost("a.steamserver.net:"), ServerListProblem::kBadCmHost,
                 4, "a.steamserver.net:"},
        Unusable{"CmHostPortZero", WithCmHost("a.steamserver.net:0"), ServerListProblem::kBadCmHost,
                 4, "a.steamserver.net:0"},
        Unusable{"CmHostOtherDomain", WithCmHost("cm.example.com:443"),
                 ServerListProblem::kBadCmHost, 4, "cm.example.com:443"},
        Unusable{"CmHostCapitalDomain", WithCmHost("a.STEAMSERVER.NET:443"),
                 ServerListProblem::kBadCmHost, 4, "a.STEAMSERVER.NET:443"},
        Unusable{"CmHostNoLabel", WithCmHost(".steamserver.net:443"), ServerListProblem::kBadCmHost,
                 4, ".steamserver.net:443"},
        // Every label of the host holds something.
        Unusable{"CmHostEmptyLastLabel", WithCmHost("a..steamserver.net:443"),
                 ServerListProblem::kBadCmHost, 4, "a..steamserver.net:443"},
        Unusable{"CmHostEmptyInnerLabel", WithCmHost("a..b.steamserver.net:443"),
                 ServerListProblem::kBadCmHost, 4, "a..b.steamserver.net:443"},
        Unusable{"CmHostEmptyFirstLabel", WithCmHost(".a.steamserver.net:443"),
                 ServerListProblem::kBadCmHost, 4, ".a.steamserver.net:443"},
        Unusable{"CmHostBlank", WithCmHost("a b.steamserver.net:443"),
                 ServerListProblem::kBadCmHost, 4, "a b.steamserver.net:443"},
        Unusable{"Utf16", "\xFF\xFE[\0S\0"s, ServerListProblem::kUtf16, 0, ""},
        Unusable{"Utf16BigEndian", "\xFE\xFF\0[\0S"s, ServerListProblem::kUtf16, 0, ""},
        Unusable{"TooLarge", "[Server]\r\n" + std::string(kServerListMaxBytes, ' '),
                 ServerListProblem::kTooLarge, 0, ""},
        Unusable{"OneByteOverTheSizeLimit",
                 AtSize(TwoRegions(kHongKong936, kSingapore936), kServerListMaxBytes + 1),
                 ServerListProblem::kTooLarge, 0, ""},
        // FF FF is no character of code page 936, and the file is no UTF-8 either.
        Unusable{"NotCodePage936", "[Server]\r\n\r\n\xFF\xFF=1.2.3.4:1\r\n",
                 ServerListProblem::kBadText, 3, ""},
        // An emoji has no code in code page 936.
        Unusable{"Utf8WithoutCode", "[Server]\r\n\xF0\x9F\x98\x80=1.2.3.4:1\r\n",
                 ServerListProblem::kBadText, 2, ""},
        Unusable{"TooManyRegions", ManyRegions(65), ServerListProblem::kTooManyRegions, 130, "R65"},
        Unusable{"TooManyAddresses", ManyAddresses(33), ServerListProblem::kTooManyAddresses, 3,
                 "A"}),
    [](const testing::TestParamInfo<Unusable>& param) { return std::string(param.param.name); });

// A file without a mark whose only non-ASCII text is these names is code page 936: 中 (D6 D0)
// and 頎丂 (ED A0 81 40), whose bytes begin like UTF-8 but are not well-formed UTF-8.
TEST(ServerListFile, CodePage936NamesThatBeginLikeUtf8AreCodePage936) {
    // In UTF-8, D6 would start a two-byte character, but D0 is no continuation byte. ED A0 81 has
    // the shape of a three-byte character but would stand for U+D801, a surrogate, which UTF-8
    // does not allow. A check of lead and continuation bytes alone would take the second name for
    // UTF-8.
    for (const std::string& name : {"\xD6\xD0"s, "\xED\xA0\x81\x40"s}) {
        const ServerListReading reading = ReadServerList(
            "[Server]\r\n" + name + "=1.2.3.4:27017\r\n" + name + "_CM=a.steamserver.net:443\r\n");
        ASSERT_TRUE(reading.Usable()) << static_cast<int>(reading.problem);
        // The name comes back byte for byte, which shows that it was not converted from UTF-8 on
        // the way.
        EXPECT_EQ(reading.catalogue, (Catalogue{{name, "1.2.3.4:27017", "a.steamserver.net:443"}}));
    }
}

// Counterpart of the TooManyRegions and TooManyAddresses cases: 64 regions and 32 addresses pass,
// and one more of either is refused.
TEST(ServerListFile, LimitsThemselvesAreAllowed) {
    EXPECT_TRUE(ReadServerList(ManyRegions(64)).Usable());
    EXPECT_TRUE(ReadServerList(ManyAddresses(32)).Usable());
}

TEST(ServerListFile, LongDetailIsCutAtACharacter) {
    // Thirteen bytes of address and 40 of x put byte 48 among the x, where each byte is a
    // character, so the detail is cut at exactly 48.
    const std::string entry = "1.2.3.4:27017" + std::string(40, 'x') + std::string(kHongKong936);
    const ServerListReading reading = ReadServerList(WithServers(entry));
    // The test stops here on another problem, since the detail would then not be the entry.
    ASSERT_EQ(reading.problem, ServerListProblem::kBadServer);
    EXPECT_EQ(reading.detail, entry.substr(0, 48));
    // The 48th byte is the first of a two-byte character: the cut comes before it.
    const std::string odd = "1.2.3.4:2701" + std::string(35, 'y') + std::string(kHongKong936);
    // Twelve bytes and 35 of y make 47, so a cut at 48 would leave half a character at the end of
    // the detail.
    EXPECT_EQ(ReadServerList(WithServers(odd)).detail, odd.substr(0, 47));
}

// The in-place edit refuses by itself, not only through a later read-back: another region's
// name, a region less, and a value that is not printable ASCII (a line end would start a new
// line, a byte of 7F or above is no ASCII character); "~" (7E) is the last one it takes.
TEST(ReplaceRegionValues, RefusesOtherNamesAndValuesThatAreNotPrintableAscii) {
    const std::string file = TwoRegions(kHongKongUtf8, kSingaporeUtf8);
    // Putting the same values back leaves every byte as it was. It also shows that UTF-8 names in
    // the file are matched with the code page 936 names of the catalogue. The refusals below would
    // prove little if this did not hold.
    ASSERT_EQ(ReplaceRegionValues(file, TwoRegionsCatalogue()), file);
    struct Case {
        const char* what;
        size_t region;
        // A pointer to member, so that each case can change a single field of an otherwise
        // matching catalogue.
        std::string CatalogueRegion::*field;
        std::string value;
        ServerListProblem problem;
    };
    // The problem tells which value was refused: kBadServer for the servers, kBadCmHost for the
    // host, and kNoRegion for a name that the file does not have at that place.
    const Case cases[] = {
        {"renamed", 1, &CatalogueRegion::name, "Paris", ServerListProblem::kNoRegion},
        {"line end in servers", 0, &CatalogueRegion::servers, "10.0.0.1:1\r\nX=10.0.0.2:1",
         ServerListProblem::kBadServer},
        {"line feed in host", 1, &CatalogueRegion::cmHost, "a.steamserver.net:443\nB_CM=c",
         ServerListProblem::kBadCmHost},
        {"7F in servers", 0, &CatalogueRegion::servers, "10.0.0.1:1\x7F",
         ServerListProblem::kBadServer},
        {"7F in host", 1, &CatalogueRegion::cmHost, "\x7F.steamserver.net:443",
         ServerListProblem::kBadCmHost},
        {"two-byte host", 1, &CatalogueRegion::cmHost, "\xCF\xE3.steamserver.net:443",
         ServerListProblem::kBadCmHost},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that no change carries over to the next.
        Catalogue catalogue = TwoRegionsCatalogue();
        catalogue[c.region].*c.field = c.value;
        ServerListReading refusal;
        // The result is empty on a refusal, and the reason is in the third argument, which a
        // caller may leave out as the call after the loop does.
        EXPECT_EQ(ReplaceRegionValues(file, catalogue, &refusal), std::nullopt) << c.what;
        EXPECT_EQ(refusal.problem, c.problem) << c.what;
    }
    // The file has two regions and the catalogue one: the edit does not drop or skip a region to
    // make them fit.
    EXPECT_EQ(ReplaceRegionValues(file, {TwoRegionsCatalogue()[0]}), std::nullopt);

    // This value is no server address, yet it is written as it stands, blank included. The edit
    // checks the characters of a value and not its form, so a caller that needs a valid list has
    // to check that separately.
    Catalogue tilde = TwoRegionsCatalogue();
    tilde[1].servers = "~10.0.0.1: 1";
    EXPECT_EQ(ReplaceRegionValues(file, tilde),
              "[Server]\r\n"s.append(kHongKongUtf8)
                  .append("=1.2.3.4:27017;1.2.3.4:27018;1.2.3.5:27019\r\n")
                  .append(kHongKongUtf8)
                  .append("_CM=ext1-hkg1.steamserver.net:443\r\n\r\n")
                  .append(kSingaporeUtf8)
                  .append("=~10.0.0.1: 1\r\n")
                  .append(kSingaporeUtf8)
                  .append("_CM=ext2-sgp1.steamserver.net:27017\r\n"));
}

// A blank line stands between regions but not after the last one, and the last line has no line
// end. The text is in code page 936, and with these rules the built-in catalogue gives back
// kCatalogueText exactly.
TEST(ServerListFile, TextHasTheBuiltInLayout) {
    EXPECT_EQ(ServerListText(TwoRegionsCatalogue()),
              "[Server]\r\n"s.append(kHongKong936)
                  .append("=1.2.3.4:27017;1.2.3.4:27018;1.2.3.5:27019\r\n")
                  .append(kHongKong936)
                  .append("_CM=ext1-hkg1.steamserver.net:443\r\n\r\n")
                  .append(kSingapore936)
                  .append("=10.0.0.1:443\r\n")
                  .append(kSingapore936)
                  .append("_CM=ext2-sgp1.steamserver.net:27017"));
    EXPECT_EQ(ServerListText(BuiltInCatalogue()), kCatalogueText);
}

// The file differs from ServerListText in two ways: the mark EF BB BF in front and the names in
// UTF-8. The result is optional, and comparing it with a string holds only if it has a value.
TEST(ServerListFile, FileBytesAreUtf8WithAMark) {
    EXPECT_EQ(ServerListFileBytes(TwoRegionsCatalogue()),
              "\xEF\xBB\xBF[Server]\r\n"s.append(kHongKongUtf8)
                  .append("=1.2.3.4:27017;1.2.3.4:27018;1.2.3.5:27019\r\n")
                  .append(kHongKongUtf8)
                  .append("_CM=ext1-hkg1.steamserver.net:443\r\n\r\n")
                  .append(kSingaporeUtf8)
                  .append("=10.0.0.1:443\r\n")
                  .append(kSingaporeUtf8)
                  .append("_CM=ext2-sgp1.steamserver.net:27017"));
}

// What the program writes it must also be able to read. The names go from code page 936 to UTF-8
// and back, so a name that did not survive both conversions would show up here, as would a
// built-in value that the reader's own checks refuse.
TEST(ServerListFile, BuiltInCatalogueRoundTripsThroughTheFile) {
    const Catalogue builtIn = BuiltInCatalogue();
    // Keeps the comparison at the end from passing on two empty catalogues.
    ASSERT_EQ(builtIn.size(), 18u);
    const std::optional<std::string> bytes = ServerListFileBytes(builtIn);
    ASSERT_TRUE(bytes.has_value());
    const ServerListReading reading = ReadServerList(*bytes);
    ASSERT_TRUE(reading.Usable());
    EXPECT_EQ(reading.catalogue, builtIn);
}

TEST(ServerListFile, PathIsBesideTheProgram) {
    // Only the file name after the last separator is replaced. In C:\zandrel.exe that separator
    // belongs to the root and has to stay.
    EXPECT_EQ(ServerListPath(TestPath(u8"C:\\Games\\Zandrel\\zandrel.exe")),
              TestPath(u8"C:\\Games\\Zandrel\\Steam_servers.ini"));
    EXPECT_EQ(ServerListPath(TestPath(u8"C:\\zandrel.exe")), TestPath(u8"C:\\Steam_servers.ini"));
    // 筡 is B9 5C in code page 936: its second byte is that of a backslash.
    EXPECT_EQ(ServerListPath(TestPath(u8"C:\\筡\\zandrel.exe")),
              TestPath(u8"C:\\筡\\Steam_servers.ini"));
}

TEST(ServerEndpoints, FirstPortOfEachAddressInOrder) {
    const std::optional<std::vector<ServerEndpoint>> endpoints =
        ParseServerList("1.2.3.4:27018;5.6.7.8:27019;1.2.3.4:27017;255.0.0.1:1");
    ASSERT_TRUE(endpoints.has_value());
    EXPECT_EQ(
        FirstEndpointOfEachAddress(*endpoints),
        (std::vector<ServerEndpoint>{{0x01020304, 27018}, {0x05060708, 27019}, {0xFF000001, 1}}));
}

}  // namespace
}  // namespace zandrel::data
