/*
 * Builds an image's credits from two JSON objects, replacing each unusable item on its own, so one
 * bad field doesn't cost the others. Names only have to be non-empty, while addresses must also
 * pass isWebAddress; the address fallbacks come from ServiceSettings.
 */
#include "game/data/ImageCredits.h"

#include "game/base/JsonField.h"
#include "game/data/ServiceSettings.h"

#include <algorithm>
#include <cctype>

namespace game {

namespace {

std::string textOr(const nlohmann::json& object, const char* key, const std::string& fallback)
{
    std::string text = JsonField::text(object, key);
    return text.empty() ? fallback : text;
}

std::string addressOr(const nlohmann::json& object, const char* key, const std::string& fallback)
{
    std::string url = JsonField::text(object, key);
    return ImageCredits::isWebAddress(url) ? url : fallback;
}

bool startsWithNoCase(const std::string& text, std::string_view prefix)
{
    // The size test must come first, as std::equal would otherwise read past the end of a shorter
    // text. The casts matter because tolower is undefined for negative char values.
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

ImageCredits::ImageCredits(const nlohmann::json& origin, const nlohmann::json& author)
    : originName_(textOr(origin, "name", UNKNOWN)),
      originUrl_(addressOr(origin, "url", ServiceSettings::photoServiceHome())),
      authorName_(textOr(author, "name", UNKNOWN)),
      authorProfileImageUrl_(addressOr(author, "profile_image_url", ServiceSettings::photoServicePortrait())),
      authorProfileUrl_(addressOr(author, "profile_url", ServiceSettings::photoServiceUnknownProfile()))
{
}

bool ImageCredits::isWebAddress(const std::string& url)
{
    for (std::string_view scheme : {"http://", "https://"})
        if (startsWithNoCase(url, scheme) && url.size() > scheme.size())
            return true;
    return false;
}

} // namespace game
