// The album's manifest from the album server: its ID lists and ranges, and each
// image's entry as the album looks it up.

#include "FuzzInput.h"

#include "game/data/AlbumManifest.h"
#include "platform/runtime/JsonInput.h"

#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::optional<nlohmann::json> json = platform::JsonInput::tryParse(fuzz::textOf(data, size));
    if (!json)
        return 0;
    try {
        game::AlbumManifest manifest(std::move(*json));
        const auto& ids = manifest.imageIDs();
        if (manifest.standardRange().length() + manifest.bonusRange().length() != int(ids.size()) ||
            manifest.bonusRange().startIndex() != manifest.standardRange().length())
            std::abort();
        for (const std::string& id : ids) {
            if (!game::AlbumManifest::isValidImageID(id))
                std::abort();
            (void)manifest.version("images/" + id + "/version");
            (void)manifest.safeXRatio(id);
            (void)manifest.find("images/" + id + "/origin");
        }
        (void)manifest.version("thumbs/version");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
