#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the game asks about the device it runs on: the user's preferred languages, the
// operating system's name and short code, and whether it is a desktop. On this
// machine the program always runs on Linux; the command line can make it play a phone,
// a tablet or an iPad, and the answers follow, so the mobile paths of the game run in
// tests.
//
// Class-level state for the loop thread; reset() gives tests the start state.

namespace platform {

enum class DeviceKind { Phone, Tablet, IPad, Desktop };

// Distances in pixels from the screen's edges that a display cutout, a status bar or a
// home indicator take away.
struct ScreenInsets {
    double top = 0, bottom = 0, left = 0, right = 0;
};

class Device {
public:
    // Language tags in the order the user prefers them ("fr-FR", "nl"), from LANGUAGE
    // (a colon-separated list) and then LANG, unless overridden. "C" and "POSIX" name
    // no language; the list may be empty.
    static std::vector<std::string> preferredLanguages();
    static void setPreferredLanguages(std::vector<std::string> languages);

    // The locale for formatting dates: the first preferred language, or "" for the
    // system's default.
    static std::string locale();

    static DeviceKind kind();
    static void setKind(DeviceKind kind);
    // "phone", "tablet", "ipad" or "desktop"; anything else gives none.
    static std::optional<DeviceKind> kindFromName(std::string_view name);

    static bool isDesktop();
    static bool isIOS();
    // The operating system's description: "Linux 6.1.0" on a desktop, "Android (...)"
    // for a phone or tablet, "iPadOS (...)" for an iPad.
    static std::string osName();
    // The short code of the operating system: "LNX", "AND" or "IOS".
    static std::string platformCode();
    static bool isAndroid();

    // The safe insets of the display cutout that the platform reports for a screen of
    // this density. A desktop window has none. The simulated devices report what their
    // kind typically has: a phone a camera notch in the status bar (24 dp at the top),
    // a tablet none, an iPad its status bar and home indicator (24 and 20 points at the
    // top and bottom, a point being a pixel per 132 dpi, at least one).
    static ScreenInsets displayCutoutInsets(double dpi);

    // Back to the environment's languages and a desktop.
    static void reset();
};

} // namespace platform
