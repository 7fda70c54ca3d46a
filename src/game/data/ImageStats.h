#pragma once

#include "game/base/Instant.h"

#include <cstdint>
#include <nlohmann/json.hpp>

// The statistics of one image on one device: how often it was played, what was found
// and used in it, how often it was lost. The album statistics also build merged copies
// over all devices, which alone carry `ownedSince`. Counters saturate at the 32-bit
// limits, since merged sums include values read from other devices.

namespace game {

class ImageStats {
public:
    enum class LevelEnd { Completed, NotCompleted };

    // Reads another device's record: see JsonField for missing and mistyped fields;
    // "lastPlayedAt" gives an instant only when above 0.
    static ImageStats fromObject(const nlohmann::json& record);
    nlohmann::json toObject() const;

    // A level with this image was started now (the main run loop's wall clock).
    void startLevel();
    void endLevel(int diffsFound, int wildcardsUsed, LevelEnd end);
    // Adds the other's counters; keeps the later last play and the sooner ownership, this
    // one's own on equal times.
    void mergeWith(const ImageStats& other);

    std::int32_t numSessions() const { return numSessions_; }
    std::int32_t numDiffsFound() const { return numDiffsFound_; }
    std::int32_t numWildcardsUsed() const { return numWildcardsUsed_; }
    std::int32_t numGameOvers() const { return numGameOvers_; }
    const Instant& lastPlayedAt() const { return lastPlayedAt_; }

    // Only on merged statistics; not stored.
    const Instant& ownedSince() const { return ownedSince_; }
    void setOwnedSince(const Instant& since) { ownedSince_ = since; }
    bool isOwned() const { return ownedSince_.has_value(); }

    bool operator==(const ImageStats&) const = default;

private:
    std::int32_t numSessions_ = 0;
    std::int32_t numDiffsFound_ = 0;
    std::int32_t numWildcardsUsed_ = 0;
    std::int32_t numGameOvers_ = 0;
    Instant lastPlayedAt_;
    Instant ownedSince_;
};

} // namespace game
