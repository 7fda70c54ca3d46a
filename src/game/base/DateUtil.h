#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// W3C date-time texts (the profile of ISO 8601 in "Date and Time Formats"), as written
// into the text form of purchases. Instants are milliseconds since 1970-01-01 UTC.
// A collection of functions: it cannot be constructed.
//
// parse reads text that may come from anywhere; every failure throws DateParseError with
// the text and the reason, never anything else.

namespace game {

class DateParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DateUtil {
public:
    DateUtil() = delete;

    // UTC, "2048-03-05T07:08:09.045Z"; the fraction only when the milliseconds are not 0.
    static std::string toString(double timeMs);

    // A date, "T", the time (hours and minutes, optional seconds with an optional
    // fraction) and a zone: "Z" or an offset "+hh:mm" / "-hh:mm".
    static double parse(std::string_view text);
};

} // namespace game
