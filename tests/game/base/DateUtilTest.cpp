/*
 * Checks the conversion between an instant, a double counting milliseconds since 1970 in UTC, and
 * its W3CDTF text. toString() and parse() are first compared with fixed pairs, then with each
 * other, and parse() is then given text it must refuse. Many expected values are offsets from
 * kInstant, so the constant and its text must stay in step.
 */
#include "game/base/DateUtil.h"

#include <gtest/gtest.h>

#include <type_traits>

using game::DateParseError;
using game::DateUtil;

namespace {

// 2048-03-05T07:08:09.045Z
constexpr double kInstant = 2467004889045.0;

} // namespace

// DateUtil is used through its static functions, so creating one is ruled out at compile time.
static_assert(!std::is_default_constructible_v<DateUtil>);

TEST(DateUtil, WritesUtcWithMillisecondsOnlyWhenPresent)
{
    EXPECT_EQ(DateUtil::toString(kInstant), "2048-03-05T07:08:09.045Z");
    // kInstant ends in 45 ms. Taking off 45 leaves a whole second, so the fraction disappears;
    // taking off 44 leaves 1 ms, which is padded to .001.
    EXPECT_EQ(DateUtil::toString(kInstant - 45), "2048-03-05T07:08:09Z");
    EXPECT_EQ(DateUtil::toString(kInstant - 44), "2048-03-05T07:08:09.001Z");
    EXPECT_EQ(DateUtil::toString(0), "1970-01-01T00:00:00Z");
    // Before 1970 the second must be rounded down, not towards zero: -1 lies 999 ms into the
    // previous second.
    EXPECT_EQ(DateUtil::toString(-1), "1969-12-31T23:59:59.999Z");
}

TEST(DateUtil, ParsesZonesAndFractions)
{
    // Missing seconds count as zero, which takes 9 s and 45 ms, or 9045, off kInstant. A fraction
    // is read by place value, so .5 is 500 ms, and digits past the third are cut off: .04599 stays
    // 45 instead of rounding to 46.
    struct Case {
        const char* text;
        double instant;
    } cases[] = {
        {"2048-03-05T07:08:09.045Z", kInstant},
        {"2048-03-05T07:08:09Z", kInstant - 45},
        {"2048-03-05T07:08Z", kInstant - 9045},
        // Two hours ahead of UTC: the same clock time is two hours earlier in UTC.
        {"2048-03-05T07:08:09.045+02:00", kInstant - 2 * 3600000},
        {"2048-03-05T07:08:09.045-05:00", kInstant + 5 * 3600000},
        {"2048-03-05T07:08:09.045+05:30", kInstant - 5.5 * 3600000},
        {"2048-03-05T07:08:09.5Z", kInstant - 45 + 500},
        {"2048-03-05T07:08:09.04599Z", kInstant},
        {"2048-03-05T07:08:09.0Z", kInstant - 45},
        {"2000-02-29T00:00:00Z", 951782400000.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateUtil::parse(c.text), c.instant) << c.text;
}

TEST(DateUtil, WhatItWritesItReads)
{
    // Covers both written forms, with and without milliseconds. Exact comparison works because a
    // double holds whole numbers of this size exactly.
    for (double t : {0.0, kInstant, kInstant - 45, 1700000000123.0})
        EXPECT_EQ(DateUtil::parse(DateUtil::toString(t)), t);
}

TEST(DateUtil, EveryFailureIsOneParseError)
{
    // The last entry has a year too large for a 32-bit integer. It must end in the same error type
    // as the others, not in one from the number conversion.
    const char* bad[] = {
        "2048-03-05T07:08:09",        // no zone designator
        "2048-03-05",                 // no time part
        "",
        "2048-02-30T07:08:09Z",       // no such day
        "2048-13-05T07:08:09Z",
        "2048-03-05T24:00:00Z",
        "2048-03-05T07:60Z",
        "2048-03-05T07Z",
        "2048-03-05T07:08:09.Z",
        "2048-03-05T07:08:09+02",
        "2048-03-05T07:08:09+2x:00",
        "2048-03T07:08:09Z",
        "year-03-05T07:08:09Z",
        "2048-03-05T07:08:09.045Zjunk",
        "99999999999999-03-05T07:08:09Z",
    };
    for (const char* text : bad) {
        try {
            DateUtil::parse(text);
            // Reached only when parse() accepts the text. ADD_FAILURE() does not end the test, so
            // the remaining strings are still tried.
            ADD_FAILURE() << text;
        } catch (const DateParseError& error) {
            std::string expected = std::string("Unable to parse the string [") + text + "] into a date. The internal error was: ";
            // rfind() with position 0 looks only at the start, so 0 means that the message begins
            // with the expected text. The reason that follows is left open.
            EXPECT_EQ(std::string(error.what()).rfind(expected, 0), 0u) << error.what();
        }
    }
}

TEST(DateUtil, InvalidDatesNameTheW3CRule)
{
    try {
        // 30 February fits the pattern but is no real day. Here the reason is compared as well, so
        // its wording is fixed.
        DateUtil::parse("2048-02-30T07:08:09Z");
        FAIL();
    } catch (const DateParseError& error) {
        EXPECT_STREQ(error.what(), "Unable to parse the string [2048-02-30T07:08:09Z] into a date. The internal error was: "
                                   "This date does not conform to W3CDTF.");
    }
}
