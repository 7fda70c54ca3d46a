#pragma once

#include "game/base/Instant.h"
#include "game/data/ImagePurchase.h"
#include "game/data/ImageStats.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The record of what happened on one device in one album: rings collected there, the
// statistics of every image played there, the images acquired there and the purchases
// (of any device) that it declared void. Only its own device ever writes it; the album
// statistics combine the records of all the player's devices. Nothing is ever removed
// from a record, so the union of all records always tells the whole story.
//
// Records of other devices are outside input: fromObject reads any JSON without
// failing (see JsonField), and an image-statistics entry that is no object still keeps
// its place, since the list is indexed by image index.
//
// Hazard: getImageStats returns a reference into a list that grows; a later call with a
// higher index may move every entry.

namespace game {

class DeviceAlbumStats {
public:
    explicit DeviceAlbumStats(std::string deviceID);

    static DeviceAlbumStats fromObject(const nlohmann::json& record);
    // The stored form, with "version" stamped as the current second; the record's own
    // version stays what was loaded.
    nlohmann::json toObject() const;

    void addRings(int count);
    void acquireImages(std::int32_t priceInRings, std::vector<int> indices, InitialSet initialSet);
    // Lengthens the list with zero entries up to the index. A negative index throws
    // std::out_of_range ("Invalid image index: -1").
    ImageStats& getImageStats(int imageIndex);
    // Unless a cancellation with the same id is there already.
    void cancelPurchase(const ImagePurchase& purchase);

    std::vector<ImagePurchase>& getCancellations(std::vector<ImagePurchase>& out) const;
    std::vector<ImagePurchase>& getImagePurchases(std::vector<ImagePurchase>& out) const;

    // Seconds; 0 for a record made on this device and not loaded.
    std::uint32_t version() const { return version_; }
    const std::string& deviceID() const { return deviceID_; }
    int numPurchases() const { return int(purchases_.size()); }
    int numImageStats() const { return int(imageStats_.size()); }
    std::int32_t numCollectedRings() const { return numCollectedRings_; }
    // Own prices minus the prices of the cancellations; negative when this device
    // cancelled more of other devices' purchases than it spent. 64 bits: the prices come
    // from outside and their sum must not overflow.
    std::int64_t numSpentRings() const;
    // The latest last play over the image statistics.
    Instant lastPlayedAt() const;
    const Instant& lastPerfectLevelDate() const { return lastPerfectLevelDate_; }
    void setLastPerfectLevelDate(const Instant& date) { lastPerfectLevelDate_ = date; }

private:
    std::uint32_t version_ = 0;
    std::string deviceID_;
    Instant lastPerfectLevelDate_;
    std::int32_t numCollectedRings_ = 0;
    std::vector<ImageStats> imageStats_;
    std::vector<ImagePurchase> purchases_;
    std::vector<ImagePurchase> cancellations_;
};

} // namespace game
