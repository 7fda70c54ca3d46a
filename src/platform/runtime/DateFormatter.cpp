/*
 * Wraps an ICU date format that the constructor builds from locale and time zone and
 * formatMediumDate reuses.
 */
#include "platform/runtime/DateFormatter.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace platform {

struct DateFormatter::Impl {
    std::unique_ptr<icu::DateFormat> format;
};

DateFormatter::DateFormatter(const std::string& locale, const std::string& timeZone) : impl_(std::make_unique<Impl>())
{
    icu::Locale icuLocale = icu::Locale::getDefault();
    if (!locale.empty()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale tagged = icu::Locale::forLanguageTag(locale, status);
        // A tag ICU cannot parse leaves the default locale in force.
        if (U_SUCCESS(status) && !tagged.isBogus())
            icuLocale = tagged;
    }
    impl_->format.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, icuLocale));
    // The format takes ownership of the zone. ICU answers an unknown ID with GMT rather than null,
    // so a misspelt zone shows GMT dates.
    if (impl_->format && !timeZone.empty())
        impl_->format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)));
}

DateFormatter::~DateFormatter() = default;

std::string DateFormatter::formatMediumDate(double msSince1970) const
{
    // Creation can yield null; the answer is then an empty string.
    if (!impl_->format)
        return "";
    icu::UnicodeString text;
    impl_->format->format(UDate(msSince1970), text);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

} // namespace platform
