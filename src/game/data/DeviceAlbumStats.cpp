/*
 * Keeps one device's record for an album: rings collected, images bought, purchases cancelled and
 * play statistics for each image. Records are read from and written to JSON, and a written record
 * takes the current time as its version. Purchases and cancellations are separate lists that only
 * grow, so the balance of spent rings is computed from both instead of being stored. Statistics
 * are addressed by image index, and the list grows when a higher index is asked for.
 */
#include "game/data/DeviceAlbumStats.h"

#include "game/base/JsonField.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace game {

namespace {

std::vector<ImagePurchase> readPurchases(const nlohmann::json& record, const char* key)
{
    std::vector<ImagePurchase> out;
    for (const nlohmann::json& item : JsonField::array(record, key)) {
        // Items that are not objects are dropped; order and position carry no meaning for the sums
        // made from these lists.
        if (item.is_object())
            out.push_back(ImagePurchase::fromObject(item));
    }
    return out;
}

nlohmann::json writePurchases(const std::vector<ImagePurchase>& purchases)
{
    nlohmann::json out = nlohmann::json::array();
    for (const ImagePurchase& purchase : purchases)
        out.push_back(purchase.toObject());
    return out;
}

} // namespace

DeviceAlbumStats::DeviceAlbumStats(std::string deviceID) : deviceID_(std::move(deviceID)) {}

DeviceAlbumStats DeviceAlbumStats::fromObject(const nlohmann::json& record)
{
    DeviceAlbumStats stats(JsonField::text(record, "deviceID"));
    stats.version_ = JsonField::uint32(record, "version");
    stats.numCollectedRings_ = JsonField::count(record, "numCollectedRings");
    double perfect = JsonField::number(record, "lastPerfectLevelDate");
    // toObject writes 0 for a missing date, so 0 is read back as none.
    if (perfect > 0)
        stats.lastPerfectLevelDate_ = perfect;
    // Unlike purchases, no item is skipped: the position is the image index, and a dropped item
    // would shift all later images.
    for (const nlohmann::json& item : JsonField::array(record, "imageStats"))
        stats.imageStats_.push_back(ImageStats::fromObject(item));
    stats.purchases_ = readPurchases(record, "purchases");
    stats.cancellations_ = readPurchases(record, "cancellations");
    return stats;
}

nlohmann::json DeviceAlbumStats::toObject() const
{
    nlohmann::json imageStats = nlohmann::json::array();
    for (const ImageStats& stats : imageStats_)
        imageStats.push_back(stats.toObject());
    // Whole seconds, so 5999 ms gives 5 and two records written within one second can carry the
    // same version. version_ itself keeps the value that was read.
    double nowSeconds = std::floor(platform::RunLoop::main().wallNowMs() / 1000);
    return {{"deviceID", deviceID_},
            {"imageStats", std::move(imageStats)},
            {"purchases", writePurchases(purchases_)},
            {"cancellations", writePurchases(cancellations_)},
            {"numCollectedRings", numCollectedRings_},
            {"lastPlayedAt", JsonField::whole(lastPlayedAt().value_or(0))},
            {"lastPerfectLevelDate", JsonField::whole(lastPerfectLevelDate_.value_or(0))},
            {"version", JsonField::toUint32(nowSeconds)}};
}

void DeviceAlbumStats::addRings(int count)
{
    // Added as doubles, so the sum cannot overflow int before toInt32 narrows it.
    numCollectedRings_ = JsonField::toInt32(double(numCollectedRings_) + count);
}

void DeviceAlbumStats::acquireImages(std::int32_t priceInRings, std::vector<int> indices, InitialSet initialSet)
{
    purchases_.emplace_back(priceInRings, std::move(indices), initialSet);
}

ImageStats& DeviceAlbumStats::getImageStats(int imageIndex)
{
    // Must come before the cast to size_t, which would turn -1 into a huge index.
    if (imageIndex < 0)
        throw std::out_of_range("Invalid image index: " + std::to_string(imageIndex));
    // Gaps are filled with default entries: index 7 with three entries present adds five. Growing
    // may move the entries, so references from earlier calls must not be kept.
    if (std::size_t(imageIndex) >= imageStats_.size())
        imageStats_.resize(std::size_t(imageIndex) + 1);
    return imageStats_[std::size_t(imageIndex)];
}

void DeviceAlbumStats::cancelPurchase(const ImagePurchase& purchase)
{
    // Matched by ID, so cancelling the same purchase twice returns its rings once. The purchase
    // stays in purchases_.
    bool known = std::any_of(cancellations_.begin(), cancellations_.end(),
                             [&](const ImagePurchase& cancelled) { return cancelled.id() == purchase.id(); });
    if (!known)
        cancellations_.push_back(purchase);
}

std::vector<ImagePurchase>& DeviceAlbumStats::getCancellations(std::vector<ImagePurchase>& out) const
{
    // Appends without clearing, so a caller can collect the lists of several records in one
    // vector.
    out.insert(out.end(), cancellations_.begin(), cancellations_.end());
    return out;
}

std::vector<ImagePurchase>& DeviceAlbumStats::getImagePurchases(std::vector<ImagePurchase>& out) const
{
    out.insert(out.end(), purchases_.begin(), purchases_.end());
    return out;
}

std::int64_t DeviceAlbumStats::numSpentRings() const
{
    // Summed in 64 bits, as many 32-bit prices could exceed 32 bits. Two purchases of 100 with one
    // cancelled give 100.
    std::int64_t spent = 0;
    for (const ImagePurchase& purchase : purchases_)
        spent += purchase.priceInRings();
    for (const ImagePurchase& cancelled : cancellations_)
        spent -= cancelled.priceInRings();
    return spent;
}

Instant DeviceAlbumStats::lastPlayedAt() const
{
    // Starts empty and stays so when there are no image statistics; toObject then uses 0.
    Instant latest;
    for (const ImageStats& stats : imageStats_)
        latest = laterOf(stats.lastPlayedAt(), latest);
    return latest;
}

} // namespace game
