/*
 * Checks the steps that lead from bytes on a connection to the figure shown for a region.
 * CmHeaderReader judges whether the bytes read so far begin a CM answer. The outcome of each
 * address is then folded into one RegionFigure, either at once by FoldRegion or address by address
 * by RoundTally, which hands out a region's figure when its last address has settled.
 * FastestRegion picks among the figures and FigureText writes them for display.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/cm_header.h"
#include "net/region_figure.h"

namespace zandrel::net {
namespace {

using namespace std::string_literals;

struct HeaderCase {
    const char* name;
    // Literals that hold zero bytes need the s suffix: built from a plain literal, the string
    // would end at the first zero and the reader would get a shorter read.
    std::vector<std::string> reads;  // the bytes of each read, in order
    HeaderVerdict verdict;
};

class CmHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(CmHeader, VerdictAfterTheReads) {
    CmHeaderReader reader;
    for (const std::string& read : GetParam().reads) {
        reader.Add(read);
    }
    EXPECT_EQ(reader.Verdict(), GetParam().verdict);
    // Nothing is missing as soon as the verdict is settled, also when it is a refusal: after 14 00
    // 00 00 and an X the reader has five bytes and wants no more.
    EXPECT_EQ(reader.Missing() == 0, GetParam().verdict != HeaderVerdict::kIncomplete);
}

// The length is four bytes, lowest first, and must be at least 4: 00 01 00 00 is 256 and passes,
// 03 00 00 00 is 3 and fails, while 03 00 00 01 is 16777219 and passes. A length below 4 settles
// the verdict before any byte of the magic has come, as LengthZero shows with four bytes.
INSTANTIATE_TEST_SUITE_P(
    Reads,
    CmHeader,
    testing::Values(
        HeaderCase{"OneRead", {"\x14\x00\x00\x00VT01"s}, HeaderVerdict::kCmHeader},
        HeaderCase{"MoreThanTheHeader",
                   {"\x14\x00\x00\x00VT01\xFF\xFF\xFF"s},
                   HeaderVerdict::kCmHeader},
        HeaderCase{"ByteByByte",
                   {"\x04"s, "\x00"s, "\x00"s, "\x00"s, "V", "T", "0", "1"},
                   HeaderVerdict::kCmHeader},
        HeaderCase{"SplitInTheLength",
                   {"\x00\x01"s, "\x00\x00VT"s, "01"},
                   HeaderVerdict::kCmHeader},
        HeaderCase{"LargeLength", {"\xFF\xFF\xFF\xFFVT01"s}, HeaderVerdict::kCmHeader},
        // A length held in its highest byte: without that byte it would be below 4.
        HeaderCase{"LengthInTheTopByte", {"\x00\x00\x00\x01VT01"s}, HeaderVerdict::kCmHeader},
        HeaderCase{"LengthLowAndTopByte", {"\x03\x00\x00\x01VT01"s}, HeaderVerdict::kCmHeader},
        HeaderCase{"ShortRead", {"\x14\x00\x00\x00VT0"s}, HeaderVerdict::kIncomplete},
        HeaderCase{"NothingYet", {""}, HeaderVerdict::kIncomplete},
        HeaderCase{"LengthThree", {"\x03\x00\x00\x00VT01"s}, HeaderVerdict::kNotCm},
        HeaderCase{"LengthZero", {"\x00\x00\x00\x00"s}, HeaderVerdict::kNotCm},
        HeaderCase{"OtherMagic", {"\x14\x00\x00\x00VT02"s}, HeaderVerdict::kNotCm},
        HeaderCase{"LowerCaseMagic", {"\x14\x00\x00\x00vt01"s}, HeaderVerdict::kNotCm},
        // A wrong first byte of the magic settles it before the rest arrives.
        HeaderCase{"WrongEarly", {"\x14\x00\x00\x00X"s}, HeaderVerdict::kNotCm},
        HeaderCase{"HttpAnswer", {"HTTP/1.1 400 Bad Request\r\n"}, HeaderVerdict::kNotCm},
        // A verdict stays, whatever comes after it.
        HeaderCase{"RefusedStaysRefused", {"\x01\x00\x00\x00"s, "VT01"}, HeaderVerdict::kNotCm},
        HeaderCase{"AcceptedStaysAccepted",
                   {"\x08\x00\x00\x00VT01"s, "garbage"},
                   HeaderVerdict::kCmHeader}),
    [](const testing::TestParamInfo<HeaderCase>& param) { return std::string(param.param.name); });

TEST(CmHeaderReader, AsksOnlyForTheMissingBytes) {
    CmHeaderReader reader;
    // Four bytes of length and four of magic make 8; three of them read leave 5.
    EXPECT_EQ(reader.Missing(), 8u);
    reader.Add("\x10\x00\x00"s);
    EXPECT_EQ(reader.Missing(), 5u);
}

constexpr AddressOutcome Answered(uint32_t ms) {
    return {AddressResult::kAnswered, ms};
}
constexpr AddressOutcome kTimedOut{AddressResult::kTimedOut, 0};
constexpr AddressOutcome kUnreachable{AddressResult::kUnreachable, 0};

struct FoldCase {
    const char* name;
    std::vector<AddressOutcome> outcomes;
    RegionFigure figure;
};

class Fold : public testing::TestWithParam<FoldCase> {};

TEST_P(Fold, RegionFigureFromItsAddresses) {
    EXPECT_EQ(FoldRegion(GetParam().outcomes), GetParam().figure);
}

// Any answer outweighs the failures, and the lowest one counts, so 80, 35, a timeout and 60 give
// 35. Without an answer a single timeout is enough for kTimedOut; kUnreachable is left for a
// region whose addresses were all unreachable or that has no address.
INSTANTIATE_TEST_SUITE_P(
    Outcomes,
    Fold,
    testing::Values(
        FoldCase{"LowestAnswer",
                 {Answered(80), Answered(35), kTimedOut, Answered(60)},
                 {FigureKind::kAnswered, 35}},
        FoldCase{"OneAnswerAmongFailures",
                 {kUnreachable, kTimedOut, Answered(1999)},
                 {FigureKind::kAnswered, 1999}},
        FoldCase{"ZeroMilliseconds", {Answered(0), Answered(3)}, {FigureKind::kAnswered, 0}},
        FoldCase{"AllTimedOut", {kTimedOut, kTimedOut}, {FigureKind::kTimedOut, 0}},
        FoldCase{"SomeTimedOutSomeUnreachable",
                 {kUnreachable, kTimedOut, kUnreachable},
                 {FigureKind::kTimedOut, 0}},
        FoldCase{"AllUnreachable", {kUnreachable, kUnreachable}, {FigureKind::kUnreachable, 0}},
        FoldCase{"NoAddress", {}, {FigureKind::kUnreachable, 0}}),
    [](const testing::TestParamInfo<FoldCase>& param) { return std::string(param.param.name); });

TEST(FastestRegion, LowestAnsweredTimeFirstInListOrderOnATie) {
    const RegionFigure timedOut{FigureKind::kTimedOut, 0};
    const RegionFigure unreachable{FigureKind::kUnreachable, 0};
    const RegionFigure measuring{FigureKind::kMeasuring, 0};
    EXPECT_EQ(FastestRegion(std::vector<RegionFigure>{
                  timedOut, {FigureKind::kAnswered, 90}, {FigureKind::kAnswered, 40}, unreachable}),
              2u);
    // Regions 1 and 2 both took 12 ms; the earlier index wins.
    EXPECT_EQ(
        FastestRegion(std::vector<RegionFigure>{
            {FigureKind::kAnswered, 40}, {FigureKind::kAnswered, 12}, {FigureKind::kAnswered, 12}}),
        1u);
    // An answer in 0 ms is a real time and must not be taken for the 0 that the kinds without a
    // time carry.
    EXPECT_EQ(FastestRegion(std::vector<RegionFigure>{{FigureKind::kAnswered, 0}, timedOut}), 0u);
    EXPECT_EQ(FastestRegion(std::vector<RegionFigure>{timedOut, unreachable, measuring}),
              std::nullopt);
    EXPECT_EQ(FastestRegion(std::vector<RegionFigure>{}), std::nullopt);
}

// The texts are bytes of code page 936, so the expected values are written as escapes. The second
// argument adds the star after the time.
TEST(FigureText, ColumnTexts) {
    EXPECT_EQ(FigureText({FigureKind::kMeasuring, 0}, false), "\xA1\xAD");  // …
    EXPECT_EQ(FigureText({FigureKind::kAnswered, 0}, false), "0 ms");
    EXPECT_EQ(FigureText({FigureKind::kAnswered, 187}, false), "187 ms");
    EXPECT_EQ(FigureText({FigureKind::kAnswered, 23}, true), "23 ms \xA1\xEF");    // ★
    EXPECT_EQ(FigureText({FigureKind::kTimedOut, 0}, false), "\xB3\xAC\xCA\xB1");  // 超时
    EXPECT_EQ(FigureText({FigureKind::kUnreachable, 0}, false),
              "\xB2\xBB\xBF\xC9\xB4\xEF");  // 不可达
}

TEST(MeasureTargets, EachAddressOnceWithItsFirstPort) {
    const std::vector<std::string> lists = {
        "1.2.3.4:27017;1.2.3.4:27018;1.2.3.5:27019;1.2.3.5:27017", "9.9.9.9:1", "not a list", ""};
    const std::vector<std::vector<data::ServerEndpoint>> targets = MeasureTargets(lists);
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_EQ(targets[0],
              (std::vector<data::ServerEndpoint>{{0x01020304, 27017}, {0x01020305, 27019}}));
    EXPECT_EQ(targets[1], (std::vector<data::ServerEndpoint>{{0x09090909, 1}}));
    // Text that is no list still takes its place with an empty entry, so that an index into the
    // targets remains the index of the region.
    EXPECT_TRUE(targets[2].empty());
    EXPECT_TRUE(targets[3].empty());
}

TEST(RoundTally, RegionFigureWhenItsLastAddressSettles) {
    const std::vector<size_t> counts = {2, 1, 0};
    RoundTally tally(counts);
    EXPECT_EQ(tally.Figures()[0].kind, FigureKind::kMeasuring);
    // A region without addresses has nothing to wait for and has its figure from the start.
    EXPECT_EQ(tally.Figures()[2].kind, FigureKind::kUnreachable);
    // An address past the region's last counts for nothing: the region still waits for its
    // own addresses.
    EXPECT_EQ(tally.Record(1, 1, Answered(5)), std::nullopt);
    EXPECT_EQ(tally.Record(0, 2, Answered(5)), std::nullopt);
    EXPECT_EQ(tally.Figures()[1].kind, FigureKind::kMeasuring);
    EXPECT_EQ(tally.Record(0, 1, Answered(50)), std::nullopt);
    // The same address twice counts once.
    EXPECT_EQ(tally.Record(0, 1, Answered(5)), std::nullopt);
    // Record returns a figure only from the call that settles the region's last address. Region 1
    // has a single address, so its first valid record finishes it.
    EXPECT_EQ(tally.Record(1, 0, kTimedOut), (RegionFigure{FigureKind::kTimedOut, 0}));
    // The result is the lower of 70 and 50. The 5 recorded second for address 1 was dropped; had
    // it counted, the region would have settled one call too early.
    EXPECT_EQ(tally.Record(0, 0, Answered(70)), (RegionFigure{FigureKind::kAnswered, 50}));
    // A region index past the end is ignored like an address index past the end.
    EXPECT_EQ(tally.Record(5, 0, Answered(1)), std::nullopt);
    EXPECT_EQ(tally.Figures()[0], (RegionFigure{FigureKind::kAnswered, 50}));
}

}  // namespace
}  // namespace zandrel::net
