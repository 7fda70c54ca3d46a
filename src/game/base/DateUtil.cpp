/*
 * Converts between milliseconds since 1970 in UTC and W3CDTF text. Writing splits the number into
 * a calendar day and the time within it, and ends in Z. Parsing cuts the text at the T, takes the
 * zone off the time, checks each field against its range and adds everything up. The helpers
 * report bad input with an internal exception that parse turns into the public one.
 */
#include "game/base/DateUtil.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace game {

namespace {

using namespace std::chrono;

constexpr const char* kNotW3C = "This date does not conform to W3CDTF.";

// Carries only the reason; parse catches it and adds the text it was given, which the helpers do
// not know.
struct InternalError {
    std::string message;
};

// Keeps empty parts, so "10::30" gives three and the empty one then fails the digit check. The
// parts are views into the text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

bool isDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A field of at most nine decimal digits, within [min, max].
int field(std::string_view digits, int min, int max)
{
    // Nine digits always fit an int, so from_chars cannot overflow and its result needs no check.
    // Signs and spaces fail here too.
    if (!isDigits(digits) || digits.size() > 9)
        throw InternalError{kNotW3C};
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (value < min || value > max)
        throw InternalError{kNotW3C};
    return value;
}

// 1000 x the value of "0." followed by the digits, counted exactly: the first three
// digits give the milliseconds, the rest is cut.
int fractionToMillis(std::string_view digits)
{
    if (!isDigits(digits))
        throw InternalError{kNotW3C};
    int millis = 0;
    // Missing digits count as zeros: "5" gives 500, "1239" gives 123.
    for (std::size_t i = 0; i < 3; ++i)
        millis = millis * 10 + (i < digits.size() ? digits[i] - '0' : 0);
    return millis;
}

} // namespace

std::string DateUtil::toString(double timeMs)
{
    // Rounds down, also before 1970, as the day below does, so the time of day is never negative:
    // -1 becomes 1969-12-31 with 86399999 ms, written 23:59:59.999.
    auto ms = std::int64_t(std::floor(timeMs));
    sys_days day = floor<days>(sys_time<milliseconds>(milliseconds(ms)));
    year_month_day date(day);
    std::int64_t msOfDay = ms - duration_cast<milliseconds>(day.time_since_epoch()).count();
    int hours = int(msOfDay / 3600000), minutes = int(msOfDay / 60000 % 60);
    int seconds = int(msOfDay / 1000 % 60), millis = int(msOfDay % 1000);

    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, "%d-%02u-%02uT%02d:%02d:%02d", int(date.year()), unsigned(date.month()),
                          unsigned(date.day()), hours, minutes, seconds);
    // Whole seconds are written without a fraction.
    if (millis != 0)
        n += std::snprintf(buffer + n, sizeof buffer - std::size_t(n), ".%03d", millis);
    std::snprintf(buffer + n, sizeof buffer - std::size_t(n), "Z");
    return buffer;
}

double DateUtil::parse(std::string_view text)
{
    try {
        std::size_t t = text.find('T');
        if (t == std::string_view::npos)
            throw InternalError{"The text has no time part."};
        std::vector<std::string_view> dateParts = split(text.substr(0, t), '-');
        // A copy, because the zone designator is cut from it below; the date parts remain views
        // into the caller's text.
        std::string timePart(text.substr(t + 1));

        int offsetSign = 0, offsetHours = 0, offsetMinutes = 0;
        if (std::size_t z = timePart.find('Z'); z != std::string::npos) {
            // The offset sign stays 0 here, so the offset comes out as zero.
            timePart.erase(z, 1);
        } else {
            std::size_t sign = timePart.find('+');
            offsetSign = 1;
            if (sign == std::string::npos) {
                // Only the time part is searched, so the hyphens of the date cannot be taken for a
                // sign.
                sign = timePart.find('-');
                offsetSign = -1;
            }
            if (sign == std::string::npos)
                throw InternalError{"The time has no zone designator."};
            std::vector<std::string_view> offset = split(std::string_view(timePart).substr(sign + 1), ':');
            if (offset.size() != 2)
                throw InternalError{kNotW3C};
            // Both fields are read before the cut below, since they are views into timePart.
            offsetHours = field(offset[0], 0, 23);
            offsetMinutes = field(offset[1], 0, 59);
            timePart.resize(sign);
        }

        std::vector<std::string_view> timeParts = split(timePart, ':');
        // The date needs year, month and day; the seconds may be left out and then count as 0.
        if (dateParts.size() != 3 || timeParts.size() < 2 || timeParts.size() > 3)
            throw InternalError{kNotW3C};
        int hours = field(timeParts[0], 0, 23);
        int minutes = field(timeParts[1], 0, 59);
        int seconds = 0, millis = 0;
        if (timeParts.size() == 3) {
            std::string_view secondsText = timeParts[2];
            std::size_t dot = secondsText.find('.');
            // Without a dot the position is npos, and substr takes the whole text.
            seconds = field(secondsText.substr(0, dot), 0, 59);
            if (dot != std::string_view::npos)
                millis = fractionToMillis(secondsText.substr(dot + 1));
        }
        year_month_day date{year(field(dateParts[0], 0, 9999)), month(unsigned(field(dateParts[1], 1, 12))),
                            day(unsigned(field(dateParts[2], 1, 31)))};
        // The ranges above let 30 February through; the calendar check stops it before the
        // conversion to days.
        if (!date.ok())
            throw InternalError{kNotW3C};
        double dayMs = double(duration_cast<milliseconds>(sys_days(date).time_since_epoch()).count());
        double offsetMs = offsetSign * (offsetHours * 3600000.0 + offsetMinutes * 60000.0);
        // The offset says how far local time is ahead of UTC, so it is subtracted: 12:00+02:00 is
        // 10:00 UTC, 12:00-02:00 is 14:00.
        return dayMs + hours * 3600000.0 + minutes * 60000.0 + seconds * 1000.0 + millis - offsetMs;
    } catch (const InternalError& error) {
        throw DateParseError("Unable to parse the string [" + std::string(text) + "] into a date. The internal error was: " +
                             error.message);
    }
}

} // namespace game
