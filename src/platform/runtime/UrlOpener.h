#pragma once

#include <functional>
#include <string>
#include <string_view>

// Hands a web address or a mail link to the system, which opens it in the user's browser
// or mail program (SDL_OpenURL: xdg-open on Linux, the system's handler on a phone).
// Only http, https and mailto pass: whatever else an address names (a file, a program's
// own scheme) is refused, because the addresses come from settings and downloaded
// manifests. Tests replace the system with a handler and see what would have opened.
//
// Loop thread only.

namespace platform {

class UrlOpener {
public:
    enum class Schemes { Web, WebAndMail };

    // Whether the address was handed on: false for a refused scheme, or when the system
    // has no way to open it.
    static bool open(std::string_view url, Schemes allowed = Schemes::WebAndMail);
    // Whether the address has one of the allowed schemes and nothing that would let the
    // system's handler read it as something else (blanks, control characters).
    static bool isAllowed(std::string_view url, Schemes allowed);

    // Replaces the system (tests); an empty handler restores it.
    using Handler = std::function<bool(const std::string& url)>;
    static void setHandler(Handler handler);
};

} // namespace platform
