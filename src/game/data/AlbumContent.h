#pragma once

#include "game/base/IndexRange.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

// What the player, the application root and the game session ask of an album's
// content: its name, whether its manifest has been read, its standard and bonus image
// ranges, whether an image's data file is on the device, and the downloads of the
// images the player owns. The album store (Album) implements it; the player and the
// root need no more of the album than this, so their tests run without a server.

namespace game {

class AlbumContent {
public:
    virtual ~AlbumContent() = default;

    virtual const std::string& name() const = 0;
    virtual bool isInitialized() const = 0;
    // Brings the manifest up to date and reads it; a call while an init runs is
    // answered with that one.
    virtual void init(std::function<void(const nlohmann::json& manifest)> onComplete,
                      std::function<void(const std::string& message)> onError) = 0;

    virtual int totalNumImages() const = 0;
    virtual const IndexRange& standardImageRange() const = 0;
    virtual const IndexRange& bonusImageRange() const = 0;
    virtual bool isImageAvailable(int imageIndex) const = 0;

    // Queues the images' data files for download (those on the device in their current
    // version are skipped when their turn comes).
    virtual void downloadImages(const std::vector<int>& indices) = 0;
    // Empties the queue; a download in progress still completes.
    virtual void clearDownloadQueue() = 0;
};

} // namespace game
