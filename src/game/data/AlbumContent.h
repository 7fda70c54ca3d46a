#pragma once

#include "game/utils/IndexRange.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

// What the player and the game session ask of an album's content: its name, whether
// its manifest has been read, its standard and bonus image ranges, and whether an
// image's data file is on the device. The album store implements it; the rest of the
// game's progress code needs no more of the album than this.

namespace game {

class AlbumContent {
public:
    virtual ~AlbumContent() = default;

    virtual const std::string& name() const = 0;
    virtual bool isInitialized() const = 0;
    // Brings the manifest up to date and reads it.
    virtual void init(std::function<void(const nlohmann::json& manifest)> onComplete,
                      std::function<void(const std::string& message)> onError) = 0;

    virtual int totalNumImages() const = 0;
    virtual IndexRange standardImageRange() const = 0;
    virtual IndexRange bonusImageRange() const = 0;
    virtual bool isImageAvailable(int imageIndex) const = 0;
};

} // namespace game
