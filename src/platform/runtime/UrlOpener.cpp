/*
 * Checks a URL's scheme and characters, then passes it to the installed handler or, without one,
 * to SDL; a refused URL reaches neither.
 */
#include "platform/runtime/UrlOpener.h"

#include <SDL2/SDL_misc.h>

#include <algorithm>
#include <cctype>

namespace platform {

namespace {
UrlOpener::Handler& handler()
{
    static UrlOpener::Handler instance;
    return instance;
}

// Only text is lowered, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char p, char t) { return std::tolower(static_cast<unsigned char>(t)) == p; });
}
} // namespace

bool UrlOpener::isAllowed(std::string_view url, Schemes allowed)
{
    bool web = startsWithNoCase(url, "https://") || startsWithNoCase(url, "http://");
    bool mail = allowed == Schemes::WebAndMail && startsWithNoCase(url, "mailto:");
    if (!web && !mail)
        return false;
    // xdg-open and friends take one argument; nothing in it may read as a second one.
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        auto u = static_cast<unsigned char>(c);
        return u <= ' ' || u == 0x7F;
    });
}

bool UrlOpener::open(std::string_view url, Schemes allowed)
{
    if (!isAllowed(url, allowed))
        return false;
    std::string text(url);
    if (handler())
        return handler()(text);
    return SDL_OpenURL(text.c_str()) == 0;
}

void UrlOpener::setHandler(Handler h)
{
    // An empty handler brings back opening through SDL.
    handler() = std::move(h);
}

} // namespace platform
