#include "text/calendar_time.h"

namespace zandrel::text {
namespace {

// The number at `at` of `count` digits, or -1 when a character there is not a digit.
int Number(std::string_view text, size_t at, size_t count) {
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
long long DaysFromEpoch(int year, int month, int day) {
    // Counted from March, so that the leap day ends a year.
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    const int shiftedMonth = month > 2 ? month - 3 : month + 9;
    const int dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<long long>(era) * 146097 + dayOfEra - 719468;
}

// The date of the proleptic Gregorian calendar `days` after 1970-01-01 (the inverse of
// DaysFromEpoch).
void DateOfDays(long long days, int& year, int& month, int& day) {
    const long long shifted = days + 719468;
    const long long era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const long long dayOfEra = shifted - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// `value` in decimal, zero-padded to `width` characters as printf's "%0*d" writes it: a minus
// sign first when it is negative, and every digit when there are more than the width. Written
// out here since printf would bring its whole formatter into the program for these digits.
void AppendPadded(std::string& text, int value, size_t width) {
    // The magnitude in unsigned arithmetic, which holds that of the lowest int as well.
    unsigned magnitude = static_cast<unsigned>(value);
    if (value < 0) {
        magnitude = 0u - magnitude;
        text.push_back('-');
        width = width > 0 ? width - 1 : 0;
    }
    char digits[10];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (count < width) {
        text.append(width - count, '0');
    }
    while (count > 0) {
        text.push_back(digits[--count]);
    }
}

}  // namespace

std::string CalendarTextOf(long long seconds) {
    constexpr long long kDay = 86400;
    // 10000-01-01 00:00:00, the first second that four digits of a year cannot write.
    constexpr long long kEnd = 253402300800;
    if (seconds < 0 || seconds >= kEnd) {
        return {};
    }
    int year = 0;
    int month = 0;
    int day = 0;
    DateOfDays(seconds / kDay, year, month, day);
    const long long inDay = seconds % kDay;
    return CalendarText(year, month, day, static_cast<int>(inDay / 3600),
                        static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60));
}

std::optional<long long> CalendarSeconds(std::string_view text) {
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    const int year = Number(text, 0, 4);
    const int month = Number(text, 5, 2);
    const int day = Number(text, 8, 2);
    const int hour = Number(text, 11, 2);
    const int minute = Number(text, 14, 2);
    const int second = Number(text, 17, 2);
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    return DaysFromEpoch(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

std::string CalendarText(int year, int month, int day, int hour, int minute, int second) {
    std::string text;
    AppendPadded(text, year, 4);
    text.push_back('-');
    AppendPadded(text, month, 2);
    text.push_back('-');
    AppendPadded(text, day, 2);
    text.push_back(' ');
    AppendPadded(text, hour, 2);
    text.push_back(':');
    AppendPadded(text, minute, 2);
    text.push_back(':');
    AppendPadded(text, second, 2);
    return text;
}

}  // namespace zandrel::text
