/*
 * Turns a manifest's two ID lists into one index order with a range for each, and answers lookups
 * from the JSON it keeps. The constructor does the filtering and throws if either list is absent
 * or no array, so a constructed object has both ranges set. Later lookups go through find and
 * treat a value of the wrong type like an absent one.
 */
#include "game/data/AlbumManifest.h"

#include "game/base/JsonField.h"

#include <algorithm>
#include <stdexcept>

namespace game {

namespace {
// A skipped entry is named in a warning: a whole list could be behind it.
constexpr std::size_t kMaxSkippedText = 64;
} // namespace

AlbumManifest::AlbumManifest(nlohmann::json manifest) : json_(std::move(manifest))
{
    const nlohmann::json* standard = JsonField::find(json_, "standard_image_ids");
    const nlohmann::json* bonus = JsonField::find(json_, "bonus_image_ids");
    if (!standard || !standard->is_array() || !bonus || !bonus->is_array())
        throw std::runtime_error("the manifest has no lists standard_image_ids and bonus_image_ids");
    imageIDs_ = usableIDs(*standard);
    // Taken before the bonus IDs are appended: 3 usable standard IDs and 2 bonus IDs give the
    // ranges (0, 3) and (3, 2).
    int numStandard = int(imageIDs_.size());
    std::vector<std::string> bonusIDs = usableIDs(*bonus);
    imageIDs_.insert(imageIDs_.end(), bonusIDs.begin(), bonusIDs.end());
    standardRange_ = IndexRange(0, numStandard);
    bonusRange_ = IndexRange(numStandard, int(bonusIDs.size()));
}

bool AlbumManifest::isValidImageID(std::string_view id)
{
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

std::vector<std::string> AlbumManifest::usableIDs(const nlohmann::json& list)
{
    std::vector<std::string> ids;
    for (const nlohmann::json& id : list) {
        if (id.is_string() && isValidImageID(id.get_ref<const std::string&>())) {
            ids.push_back(id.get<std::string>());
            continue;
        }
        // The replace handler keeps dump from throwing on text that is not valid UTF-8.
        std::string text = id.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (text.size() > kMaxSkippedText) {
            std::size_t cut = kMaxSkippedText;
            // text[cut] is the first byte dropped. If a two-byte character fills bytes 63 and 64,
            // cut steps back to 63 and the whole character goes.
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
                --cut;  // not inside a character
            text = text.substr(0, cut) + "...";
        }
        skipped_.push_back(std::move(text));
    }
    return ids;
}

const nlohmann::json* AlbumManifest::find(std::string_view path) const
{
    return JsonField::atPath(json_, path);
}

std::optional<std::string> AlbumManifest::version(std::string_view path) const
{
    const nlohmann::json* version = find(path);
    return version && version->is_string() ? std::optional(version->get<std::string>()) : std::nullopt;
}

double AlbumManifest::safeXRatio(std::string_view id) const
{
    // A valid ID holds no slash, so it stays a single segment of the path.
    const nlohmann::json* ratio = find("images/" + std::string(id) + "/safe_x_ratio");
    return ratio && JsonField::isNumber(*ratio) ? ratio->get<double>() : 0;
}

} // namespace game
