/*
 * Holds the built-in server catalogue to a table of regions, addresses and ports kept here. The
 * text is first compared as bytes and as lines, then loaded into an IniDocument, through which
 * RegionNames, RegionServers and RegionCmHost look up the regions. The table's order is the order
 * of the text, so tests go from a line or entry number to a region by arithmetic. A change to the
 * catalogue therefore needs the same change in the golden file, in this table and in the totals.
 */
#include "data/server_catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../support/file_bytes.h"
#include "text/byte_text.h"

namespace zandrel::data {
namespace {

using Ports = std::vector<int>;

// The catalogue's fixed structure: each region's name (code page 936), and the ports of each
// of its addresses. The order of the addresses within a list is free.
struct Region {
    const char* name;
    std::vector<Ports> addresses;
};

const Ports kAll = {27017, 27018, 27019};

// The rows must stand in the order of the catalogue text, since the layout and entry tests index
// them by position. Only the port lists within a row may be in another order than the addresses of
// the text.
const Region kRegions[] = {
    {"\xBD\xAD\xCB\xD5\xCE\xDE\xCE\xFD\xC1\xAA\xCD\xA8", {kAll, kAll, kAll}},  // 江苏无锡联通
    {"\xBD\xAD\xCB\xD5\xCE\xDE\xCE\xFD\xB5\xE7\xD0\xC5", {kAll, kAll, kAll}},  // 江苏无锡电信
    {"\xCF\xE3\xB8\xDB", {kAll, kAll}},                                        // 香港
    {"\xD0\xC2\xBC\xD3\xC6\xC2", {kAll, kAll, kAll}},                          // 新加坡
    {"\xC8\xD5\xB1\xBE\xB6\xAB\xBE\xA9", {kAll, kAll}},                        // 日本东京
    {"\xB0\xC4\xB4\xF3\xC0\xFB\xD1\xC7\xCF\xA4\xC4\xE1", {kAll, {27017, 27019}}},  // 澳大利亚悉尼
    {"\xC3\xC0\xB9\xFA\xC2\xE5\xC9\xBC\xED\xB6",
     {kAll, kAll, kAll, kAll, kAll, kAll, kAll, kAll}},          // 美国洛杉矶
    {"\xC3\xC0\xB9\xFA\xCE\xF7\xD1\xC5\xCD\xBC", {kAll, kAll}},  // 美国西雅图
    {"\xC3\xC0\xB9\xFA\xB4\xEF\xC0\xAD\xCB\xB9", {kAll, kAll}},  // 美国达拉斯
    {"\xC3\xC0\xB9\xFA\xB0\xA2\xCA\xB2\xB1\xBE", {{27018}, {27018}, {27018, 27019}}},  // 美国阿什本
    {"\xB5\xC2\xB9\xFA\xB7\xA8\xC0\xBC\xBF\xCB\xB8\xA3", {kAll, kAll, kAll}},  // 德国法兰克福
    {"\xC8\xF0\xB5\xE4\xCB\xB9\xB5\xC2\xB8\xE7\xB6\xFB\xC4\xA6",
     {kAll, kAll, kAll, kAll}},                  // 瑞典斯德哥尔摩
    {"\xC2\xAC\xC9\xAD\xB1\xA4", {kAll, kAll}},  // 卢森堡
    {"\xBA\xC9\xC0\xBC\xB0\xA2\xC4\xB7\xCB\xB9\xCC\xD8\xB5\xA4",
     {kAll, kAll, kAll, kAll}},                                          // 荷兰阿姆斯特丹
    {"\xD3\xA2\xB9\xFA\xC2\xD7\xB6\xD8", {kAll, kAll, kAll, kAll}},      // 英国伦敦
    {"\xB0\xC2\xB5\xD8\xC0\xFB\xCE\xAC\xD2\xB2\xC4\xC9", {kAll, kAll}},  // 奥地利维也纳
    {"\xB2\xA8\xC0\xBC\xBB\xAA\xC9\xB3", {kAll, kAll}},                  // 波兰华沙
    {"\xCE\xF7\xB0\xE0\xD1\xC0\xC2\xED\xB5\xC2\xC0\xEF", {{27019}}},     // 西班牙马德里
};

// Empty pieces are kept, so n separators give n + 1 pieces: "a;;b" gives "a", "" and "b", and an
// empty text gives one empty piece. The separator must not be empty, because start would then
// never move on and the loop would not end.
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t cut = text.find(separator); cut != std::string_view::npos;
         cut = text.find(separator, start)) {
        pieces.emplace_back(text.substr(start, cut - start));
        start = cut + separator.size();
    }
    // The rest after the last separator is a piece too, even when it is empty; this is how a line
    // end after the last line would show up.
    pieces.emplace_back(text.substr(start));
    return pieces;
}

// True for four decimal numbers 0..255 joined by full stops, without leading zeros.
bool IsDottedQuad(std::string_view address) {
    const std::vector<std::string> parts = Split(address, ".");
    if (parts.size() != 4) {
        return false;
    }
    return std::all_of(parts.begin(), parts.end(), [](const std::string& part) {
        // Length and digits are checked before std::stoi, which throws on text that is no number.
        // "0" passes, "04" fails on its leading zero and "256" fails on the final comparison.
        if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0') ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return false;
        }
        return std::stoi(part) <= 255;
    });
}

class ServerCatalogue : public ::testing::Test {
  protected:
    // Each test gets its own freshly loaded document. A failed ASSERT in SetUp keeps the test body
    // from running on an empty one.
    void SetUp() override { ASSERT_TRUE(catalogue.LoadText(kCatalogueText)); }
    IniDocument catalogue;
};

// The golden file is the catalogue written out from the table of regions, addresses, ports and
// CM hosts by hand: the built-in text must be exactly those bytes.
TEST(ServerCatalogueText, IsTheGoldenCatalogueByteForByte) {
    const std::optional<std::string> golden =
        test_support::ReadBytes(std::string(ZANDREL_TEST_DATA) + "/catalogue/catalogue.ini");
    // This has to stop the test, since the next line dereferences the optional.
    ASSERT_TRUE(golden.has_value());
    EXPECT_EQ(kCatalogueText, *golden);
}

TEST(ServerCatalogueText, HasTheLineLayout) {
    const std::vector<std::string> lines = Split(kCatalogueText, "\r\n");
    ASSERT_EQ(lines.size(), 54u);  // 53 CR LF pairs, none after the last line
    EXPECT_EQ(lines.front(), "[Server]");
    EXPECT_NE(lines.back(), "");
    for (size_t region = 0; region < std::size(kRegions); ++region) {
        const std::string name = kRegions[region].name;
        const size_t first = 1 + region * 3;
        // rfind with position 0 tries the match at the start alone, which makes this a prefix
        // test.
        EXPECT_EQ(lines[first].rfind(name + "=", 0), 0u) << first;
        EXPECT_EQ(lines[first + 1].rfind(name + "_CM=", 0), 0u) << first + 1;
        if (region + 1 < std::size(kRegions)) {
            EXPECT_EQ(lines[first + 2], "") << first + 2;
        }
    }
    for (const std::string& line : lines) {
        // Splitting at CR LF leaves a lone CR or LF inside a line, so this finds mixed line ends
        // as well as stray blanks.
        EXPECT_EQ(line.find_first_of("\r\n \t"), std::string::npos) << line;
    }
}

TEST_F(ServerCatalogue, LoadsAsOneSectionOfServerAndCmEntries) {
    EXPECT_EQ(catalogue.ListedSections(), std::vector<std::string>{"Server"});
    // Two entries for each of the 18 regions. An even index is the server list of region i / 2,
    // the odd one after it that region's CM host.
    ASSERT_EQ(catalogue.Entries().size(), 36u);
    for (size_t i = 0; i < catalogue.Entries().size(); ++i) {
        const std::string name = kRegions[i / 2].name;
        EXPECT_EQ(catalogue.Entries()[i].key, i % 2 == 0 ? name : name + "_CM");
    }
    // The section's name is not a key within it.
    EXPECT_EQ(catalogue.GetValue("Server", "Server"), "");
}

TEST_F(ServerCatalogue, RegionNamesInTableOrder) {
    std::vector<std::string> expected;
    for (const Region& region : kRegions) {
        expected.emplace_back(region.name);
        // RegionNames takes a key that holds the mark for a CM entry, so a region with the mark in
        // its name would vanish from the list.
        EXPECT_FALSE(text::Contains(region.name, kCmKeyMark));
    }
    EXPECT_EQ(RegionNames(catalogue), expected);
}

TEST_F(ServerCatalogue, ServerListsHaveTheAddressesAndPortsOfEachRegion) {
    std::set<std::string> addressesSeen;
    size_t endpoints = 0;
    for (const Region& region : kRegions) {
        const std::string list = RegionServers(catalogue, region.name);
        ASSERT_FALSE(list.empty()) << region.name;
        // Ports per address, in the order the addresses first appear.
        std::map<std::string, Ports> portsOf;
        std::set<std::string> endpointsSeen;
        for (const std::string& endpoint : Split(list, ";")) {
            const size_t colon = endpoint.find(':');
            ASSERT_NE(colon, std::string::npos) << endpoint;
            const std::string address = endpoint.substr(0, colon);
            const std::string port = endpoint.substr(colon + 1);
            EXPECT_TRUE(IsDottedQuad(address)) << endpoint;
            EXPECT_TRUE(port == "27017" || port == "27018" || port == "27019") << endpoint;
            // insert reports false for a value already in the set, which is how a repeated
            // endpoint is found.
            EXPECT_TRUE(endpointsSeen.insert(endpoint).second) << "twice: " << endpoint;
            portsOf[address].push_back(std::stoi(port));
            ++endpoints;
        }
        std::vector<Ports> actual;
        for (auto& [address, ports] : portsOf) {
            // Ports and addresses may come in another order than in the table, so the ports of
            // each address are sorted here and both lists of port lists below. Equal lists then
            // mean the same number of addresses with each set of ports.
            std::sort(ports.begin(), ports.end());
            actual.push_back(ports);
            // The map holds an address once per region, so a failed insert means that an earlier
            // region has it too.
            EXPECT_TRUE(addressesSeen.insert(address).second) << "in two regions: " << address;
        }
        std::vector<Ports> expected = region.addresses;
        std::sort(actual.begin(), actual.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(actual, expected) << region.name << ": " << list;
    }
    // The totals follow from kRegions: 52 addresses with three ports each would be 156 endpoints,
    // and the rows with shorter port lists take away 8.
    EXPECT_EQ(addressesSeen.size(), 52u);
    EXPECT_EQ(endpoints, 148u);
}

// The host lines of a rewrite replace the keys of Steam's WebSocket CM cache, so every CM
// host names the WebSocket port 443, not the TCP port 27017.
TEST_F(ServerCatalogue, EveryCmHostIsALabelTheSuffixAndPort443) {
    // With the dot in front and the colon behind, the suffix plus "443" is the complete tail of a
    // host, and what stands before it is the label.
    ASSERT_EQ(kCmHostSuffix.front(), '.');
    ASSERT_EQ(kCmHostSuffix.back(), ':');
    std::set<std::string> labels;
    const std::string ending = std::string(kCmHostSuffix) + "443";
    for (const Region& region : kRegions) {
        const std::string host = RegionCmHost(catalogue, region.name);
        // The sizes are unsigned: for a host shorter than the ending the subtraction below would
        // wrap around, so the test stops here first.
        ASSERT_GT(host.size(), ending.size()) << region.name;
        EXPECT_EQ(host.substr(host.size() - ending.size()), ending) << host;
        const std::string label = host.substr(0, host.size() - ending.size());
        // A full stop is not among the allowed characters, so exactly one label stands before the
        // suffix.
        EXPECT_EQ(label.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"),
                  std::string::npos)
            << host;
        labels.insert(label);
    }
    // As many different labels as regions: no two regions share a CM host.
    EXPECT_EQ(labels.size(), std::size(kRegions));
}

TEST_F(ServerCatalogue, LookupsMatchNamesExactly) {
    const std::string hongKong = "\xCF\xE3\xB8\xDB";
    ASSERT_FALSE(RegionServers(catalogue, hongKong).empty());
    // Names that are close but not equal: empty, with a blank before or after, the section's name,
    // and the first two bytes, which are a whole character of the region's name.
    for (const std::string& name : {std::string(), " " + hongKong, hongKong + " ",
                                    std::string("Server"), hongKong.substr(0, 2)}) {
        EXPECT_EQ(RegionServers(catalogue, name), "") << name;
        EXPECT_EQ(RegionCmHost(catalogue, name), "") << name;
    }
    // A CM key is not itself the name of a region with a CM host.
    EXPECT_EQ(RegionCmHost(catalogue, hongKong + "_CM"), "");
}

TEST(ServerCatalogueNames, LeaveOutEveryKeyWithTheCmMarkAtACharacterBoundary) {
    IniDocument doc;
    // The mark hides a key wherever it stands: at the end in a_CM, inside mid_CMdle, or as the
    // whole key _CM. The match is by case, so low_cm stays, and b is absent because it belongs to
    // another section.
    ASSERT_TRUE(doc.LoadText(
        "[Server]\r\na=1\r\na_CM=x\r\nmid_CMdle=2\r\nlow_cm=3\r\n\x81_CM=4\r\n_CM=5\r\n"
        "[Other]\r\nb=6"));
    // "\x81_" is one character, so the "_CM" after 81 does not start at a boundary.
    EXPECT_EQ(RegionNames(doc), (std::vector<std::string>{"a", "low_cm", "\x81_CM"}));
    EXPECT_EQ(RegionCmHost(doc, "a"), "x");
    EXPECT_THAT(RegionNames(IniDocument()), ::testing::IsEmpty());
}

}  // namespace
}  // namespace zandrel::data
