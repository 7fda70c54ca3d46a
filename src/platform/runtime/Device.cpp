/*
 * Answers questions about the device from one process-wide state: a device kind and an optional
 * language override. Without the override, languages are read from the environment at each call.
 * The remaining answers, from OS name to screen insets, are derived from the kind, so setKind
 * changes them together.
 */
#include "platform/runtime/Device.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sys/utsname.h>

namespace platform {

namespace {

struct DeviceState {
    // Unset means ask the environment; an override with an empty list is different and yields no
    // languages.
    std::optional<std::vector<std::string>> languages;
    DeviceKind kind = DeviceKind::Desktop;
};

DeviceState& state()
{
    static DeviceState s;
    return s;
}

// "de_DE.UTF-8@euro" -> "de-DE"; "C", "POSIX" and "" -> "".
std::string languageTag(std::string_view locale)
{
    // Without a '.' or '@' the search gives npos, and substr keeps the whole name.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale == "C" || locale == "POSIX")
        return "";
    std::string tag(locale);
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

// Keeps the first occurrence of each tag: LANGUAGE "de_DE:de" with LANG "de_DE.UTF-8" gives
// "de-DE", "de". Empty entries, as in "de::fr", drop out.
std::vector<std::string> languagesFromEnvironment()
{
    std::vector<std::string> languages;
    auto add = [&](std::string_view locale) {
        std::string tag = languageTag(locale);
        if (!tag.empty() && std::find(languages.begin(), languages.end(), tag) == languages.end())
            languages.push_back(tag);
    };
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            auto colon = rest.find(':');
            add(rest.substr(0, colon));
            // After the last entry there is no colon, and the emptied rest ends the loop.
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    if (const char* lang = std::getenv("LANG"))
        add(lang);
    return languages;
}

std::string kernelName()
{
    utsname name{};
    if (::uname(&name) != 0)
        return "Linux";
    return std::string(name.sysname) + " " + name.release;
}

} // namespace

std::vector<std::string> Device::preferredLanguages()
{
    auto& s = state();
    return s.languages ? *s.languages : languagesFromEnvironment();
}

void Device::setPreferredLanguages(std::vector<std::string> languages)
{
    state().languages = std::move(languages);
}

std::string Device::locale()
{
    auto languages = preferredLanguages();
    return languages.empty() ? std::string() : languages.front();
}

DeviceKind Device::kind()
{
    return state().kind;
}

void Device::setKind(DeviceKind kind)
{
    state().kind = kind;
}

std::optional<DeviceKind> Device::kindFromName(std::string_view name)
{
    if (name == "phone")
        return DeviceKind::Phone;
    if (name == "tablet")
        return DeviceKind::Tablet;
    if (name == "ipad")
        return DeviceKind::IPad;
    if (name == "desktop")
        return DeviceKind::Desktop;
    return std::nullopt;
}

bool Device::isDesktop()
{
    return kind() == DeviceKind::Desktop;
}

bool Device::isAndroid()
{
    return kind() == DeviceKind::Phone || kind() == DeviceKind::Tablet;
}

// The values follow the field order top, bottom, left, right.
ScreenInsets Device::displayCutoutInsets(double dpi)
{
    switch (kind()) {
    case DeviceKind::Phone:
        // One dp is a pixel at 160 dpi, so at 320 dpi the notch takes 24 * 320 / 160 = 48 pixels.
        return {24 * dpi / 160, 0, 0, 0};
    case DeviceKind::IPad: {
        // Rounded to whole pixels per point: 264 dpi gives 2, hence insets of 48 and 40. At 96 dpi
        // the ratio of about 0.73 rounds to 1; max keeps lower densities from reaching 0.
        double pixelsPerPoint = std::max(1.0, std::round(dpi / 132));
        return {24 * pixelsPerPoint, 20 * pixelsPerPoint, 0, 0};
    }
    case DeviceKind::Tablet:
    case DeviceKind::Desktop:
        break;
    }
    return {};
}

bool Device::isIOS()
{
    return kind() == DeviceKind::IPad;
}

std::string Device::osName()
{
    switch (kind()) {
    case DeviceKind::Phone:
    case DeviceKind::Tablet:
        return "Android (" + kernelName() + ")";
    case DeviceKind::IPad:
        return "iPadOS (" + kernelName() + ")";
    case DeviceKind::Desktop:
        break;
    }
    return kernelName();
}

std::string Device::platformCode()
{
    switch (kind()) {
    case DeviceKind::Phone:
    case DeviceKind::Tablet:
        return "AND";
    case DeviceKind::IPad:
        return "IOS";
    case DeviceKind::Desktop:
        break;
    }
    return "LNX";
}

void Device::reset()
{
    // Also drops the language override, so the environment counts again.
    state() = DeviceState{};
}

} // namespace platform
