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

TEST(CalendarTime, WritesItsParts) {
    EXPECT_EQ(CalendarText(2026, 1, 2, 3, 4, 5), "2026-01-02 03:04:05");
    EXPECT_EQ(CalendarText(2026, 12, 21, 23, 59, 59), "2026-12-21 23:59:59");
}

}  // namespace
}  // namespace zandrel::text
