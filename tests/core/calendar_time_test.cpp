#include "text/calendar_time.h"

#include <gtest/gtest.h>

namespace zandrel::text {
namespace {

// Seconds from the epoch, as `date -u -d '<time>' +%s` gives them.
TEST(CalendarTime, CountsSecondsFromTheEpoch) {
    EXPECT_EQ(CalendarSeconds("1970-01-01 00:00:00"), 0);
    EXPECT_EQ(CalendarSeconds("1970-01-02 00:00:01"), 86401);
    EXPECT_EQ(CalendarSeconds("2000-02-29 12:00:00"), 951825600);
    EXPECT_EQ(CalendarSeconds("2000-03-01 00:00:00"), 951868800);
    EXPECT_EQ(CalendarSeconds("2026-12-20 21:08:27"), 1797800907);
    EXPECT_EQ(CalendarSeconds("2026-12-31 23:59:59"), 1798761599);
    EXPECT_EQ(CalendarSeconds("2027-01-01 00:00:00"), 1798761600);
    EXPECT_EQ(CalendarSeconds("9999-12-31 23:59:59"), 253402300799);
}

// The times of `date -u -d @<seconds> '+%F %T'`; none before 1970 or after 9999.
TEST(CalendarTime, WritesSecondsFromTheEpoch) {
    EXPECT_EQ(CalendarTextOf(0), "1970-01-01 00:00:00");
    EXPECT_EQ(CalendarTextOf(86401), "1970-01-02 00:00:01");
    EXPECT_EQ(CalendarTextOf(951825600), "2000-02-29 12:00:00");
    EXPECT_EQ(CalendarTextOf(1797774743), "2026-12-20 13:52:23");
    EXPECT_EQ(CalendarTextOf(1797800907), "2026-12-20 21:08:27");
    EXPECT_EQ(CalendarTextOf(1798761599), "2026-12-31 23:59:59");
    EXPECT_EQ(CalendarTextOf(253402300799), "9999-12-31 23:59:59");
    EXPECT_EQ(CalendarTextOf(-1), "");
    EXPECT_EQ(CalendarTextOf(253402300800), "");
    // Every few days to 2100 (leap days, ends of months and years among them) the text reads
    // back as the seconds it was written from.
    for (long long seconds = 0; seconds < 4102444800; seconds += 3 * 86400 + 3599) {
        ASSERT_EQ(CalendarSeconds(CalendarTextOf(seconds)), seconds) << CalendarTextOf(seconds);
    }
}

TEST(CalendarTime, WritesItsParts) {
    EXPECT_EQ(CalendarText(2026, 1, 2, 3, 4, 5), "2026-01-02 03:04:05");
    EXPECT_EQ(CalendarText(2026, 12, 21, 23, 59, 59), "2026-12-21 23:59:59");
}

// Each part keeps its width with zeros in front, as "%04d" and "%02d" write it; a part with
// more digits than its width keeps every digit, and a negative part its minus sign.
TEST(CalendarTime, WritesEachPartAtItsWidthOrWider) {
    struct Case {
        int year, month, day, hour, minute, second;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, "0000-00-00 00:00:00"},
        {7, 10, 9, 1, 0, 10, "0007-10-09 01:00:10"},
        {999, 1, 1, 0, 0, 0, "0999-01-01 00:00:00"},
        {30827, 100, 365, 24, 60, 61, "30827-100-365 24:60:61"},
        {2147483647, 0, 0, 0, 0, 0, "2147483647-00-00 00:00:00"},
        {-1, -1, 0, 0, 0, -10, "-001--1-00 00:00:-10"},
        {-12345, 0, 0, 0, 0, 0, "-12345-00-00 00:00:00"},
        {-2147483647 - 1, 0, 0, 0, 0, 0, "-2147483648-00-00 00:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalendarText(c.year, c.month, c.day, c.hour, c.minute, c.second), c.text)
            << c.text;
    }
}

}  // namespace
}  // namespace zandrel::text
