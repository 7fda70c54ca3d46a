#pragma once

#include <memory>
#include <string>

// Formats instants as dates the way the user's locale writes them, in the medium date
// style without a time ("Mar 5, 2024" in en-US, "05.03.2024" in de-DE), on ICU. Made
// once and reused: building an ICU formatter is far dearer than using one.
//
// Loop thread only (an ICU formatter is not thread-safe).

namespace platform {

class DateFormatter {
public:
    // locale: a language tag ("de-DE") or "" for the system's default; timeZone: an
    // Olson ID ("UTC", "Europe/Berlin") or "" for the system's zone.
    explicit DateFormatter(const std::string& locale = "", const std::string& timeZone = "");
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    // msSince1970: milliseconds since 1970-01-01 UTC. UTF-8; "" if ICU cannot format.
    std::string formatMediumDate(double msSince1970) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
