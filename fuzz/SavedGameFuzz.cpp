// A device record as a saved game (of another device, or this device's own cache file):
// expanded, read, combined with this device's record, sanitised, and written again.

#include "FuzzInput.h"

#include "game/data/AlbumLedger.h"
#include "game/data/DeviceAlbumStats.h"
#include "game/data/SavedGameData.h"

#include <cstdlib>

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed)
{
    return fuzz::mutateInflated(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    game::SavedGameData::Expanded expanded = game::SavedGameData::expand(fuzz::bytesOf(data, size));
    if (!expanded.object)
        return 0;
    game::DeviceAlbumStats record = game::DeviceAlbumStats::fromObject(*expanded.object);

    // A fixed local record with three images and 150 rings, so that the ledger has a second device
    // to combine with the fuzzed one.
    game::DeviceAlbumStats here("thisDevice0000aa");
    here.acquireImages(0, {0, 1, 2}, game::InitialSet::Yes);
    here.addRings(150);
    std::map<std::string, game::DeviceAlbumStats> records = {{here.deviceID(), here}};
    // If the fuzzed record carries the local device ID, it takes the local record's place and the
    // map holds one record, not two.
    records.insert_or_assign(record.deviceID(), record);
    game::AlbumLedger ledger(records);
    // The sum runs over the map, not over the two variables, so a replaced local record is not
    // counted.
    std::int64_t collected = 0;
    for (const auto& [id, each] : records)
        collected += each.numCollectedRings();
    for (const game::ImagePurchase& cancelled : ledger.sanitize(collected).cancellations)
        (void)cancelled.toString();
    // Asked after sanitising, and only for indices that the ledger itself lists as owned.
    for (int index : ledger.ownedImageIndices())
        (void)ledger.purchaseTime(index);

    // Folds the statistics of all the record's images into one, to run the merge on whatever
    // values were read.
    game::ImageStats merged;
    for (int i = 0; i < record.numImageStats(); ++i)
        merged.mergeWith(record.getImageStats(i));

    // What the game writes back reads as the same record.
    game::DeviceAlbumStats again = game::DeviceAlbumStats::fromObject(
        *game::SavedGameData::expand(game::SavedGameData::encode(record.toObject())).object);
    // Ring totals and the numbers of images and purchases stand for the whole record here; a
    // difference in one of them aborts.
    if (again.numCollectedRings() != record.numCollectedRings() || again.numImageStats() != record.numImageStats() ||
        again.numPurchases() != record.numPurchases() || again.numSpentRings() != record.numSpentRings())
        std::abort();
    return 0;
}
