#pragma once

#include <optional>
#include <string>
#include <string_view>

// Local times written as "YYYY-MM-DD hh:mm:ss", as Steam's log and our settings file write
// them. Portable.
namespace zandrel::text {

// The seconds from 1970-01-01 00:00:00 to `text` when it is a calendar time
// "YYYY-MM-DD hh:mm:ss" of digits: a year from 1970 to 9999, a month 01-12, a day that the
// month has in that year (leap years by the Gregorian rule), hours 00-23, minutes and seconds
// 00-59. nullopt for anything else. Times of one clock compare as their seconds do.
std::optional<long long> CalendarSeconds(std::string_view text);

// "YYYY-MM-DD hh:mm:ss" of `seconds` from 1970-01-01 00:00:00 (the inverse of
// CalendarSeconds); empty for a time before 1970 or after 9999.
std::string CalendarTextOf(long long seconds);

// "YYYY-MM-DD hh:mm:ss" of the parts as given (each written with its width, zero-padded).
std::string CalendarText(int year, int month, int day, int hour, int minute, int second);

}  // namespace zandrel::text
