/*
 * Presents one album's per-device records as a single state: changes go into the local record, and
 * queries build a new ledger or walk the record map on each call, so no derived value is kept that
 * could go stale. Loading goes through refreshRecords, which asks for the data names, requests the
 * matching records, merges them through place and runs sanitize once they have arrived without an
 * error. init does this after reading the local record from the cache, and refresh repeats it
 * later, reporting changed counts as events. Adding rings, playing levels and acquiring images
 * change memory only, so a save has to follow.
 */
#include "game/data/AlbumStats.h"

#include "game/base/Helpers.h"
#include "game/base/JsonField.h"
#include "game/data/Config.h"
#include "game/data/GameKit.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace game {

namespace {

constexpr double kDayMs = 86400000.0;

// The separator is added only once something has been written, so {3, 7} with "," gives "3,7" and
// an empty list gives an empty string.
std::string joined(const std::vector<int>& values, const char* separator)
{
    std::string out;
    for (int value : values) {
        if (!out.empty())
            out += separator;
        out += std::to_string(value);
    }
    return out;
}

} // namespace

AlbumStats::AlbumStats(std::string albumName, std::string playerID, std::string deviceID)
    : name_(std::move(albumName)), playerID_(std::move(playerID)), deviceID_(std::move(deviceID))
{
}

// One generator, seeded from the system time on first use, serves all albums, so successive draws
// continue one sequence instead of starting again from a seed.
Random& AlbumStats::sharedRandom()
{
    static Random random(Random::Seeding::SystemTime);
    return random;
}

// The closing underscore matters for prefix matching: "albumStats_p1_" does not match the names of
// player p10. The prefix holds no album name, so what is done by it concerns all albums of the
// player.
std::string AlbumStats::playerPrefix(const std::string& playerID)
{
    return "albumStats_" + playerID + "_";
}

// Player p1, album easy and device d7 give "albumStats_p1_easy_d7". An empty device ID leaves
// "albumStats_p1_easy_", the prefix by which refreshRecords picks the records of this album. Saved
// data is found by this layout, so a change to it would lose sight of existing records.
std::string AlbumStats::dataName(const std::string& deviceID) const
{
    return playerPrefix(playerID_) + name_ + "_" + deviceID;
}

bool AlbumStats::hasCachedData(const std::string& playerID)
{
    return GameKit::hasCachedData(playerPrefix(playerID));
}

void AlbumStats::deleteCache(const std::string& playerID)
{
    GameKit::deleteCache(playerPrefix(playerID));
}

// Creates an empty record under this device's ID when none is held and otherwise returns the held
// one, so changes can be made before init and after resetAllData has cleared the map.
DeviceAlbumStats& AlbumStats::localRecord()
{
    return records_.try_emplace(deviceID_, deviceID_).first->second;
}

// --- storage ---

void AlbumStats::init(std::function<void()> onComplete)
{
    GameKit::loadDataFromCache(localDataName(), lifetime_.guard([this, onComplete](std::optional<nlohmann::json> cached) {
        // emplace leaves an existing entry alone, so a record created before this callback ran has
        // to go first, or the cached copy would be ignored.
        records_.erase(deviceID_);
        if (cached)
            records_.emplace(deviceID_, DeviceAlbumStats::fromObject(*cached));
        else
            localRecord();
        // Both outcomes of the refresh end here, so the statistics count as initialized even when
        // the service cannot be reached, with whatever records are held by then.
        auto finish = [this, onComplete] {
            initialized_ = true;
            if (onComplete)
                onComplete();
        };
        refreshRecords(cached ? LoadLocal::No : LoadLocal::Yes, Events::No, finish, [finish](const std::string& error) {
            Helpers::logInfo("Error during initial album stats refresh: " + error);
            finish();
        });
    }));
}

void AlbumStats::save(std::function<void()> onComplete, ErrorCallback onError)
{
    // The record is turned into JSON at this call, so changes made while the save is under way
    // need another save.
    GameKit::saveData(localDataName(), localRecord().toObject(), lifetime_.guard([onComplete] {
                          if (onComplete)
                              onComplete();
                      }),
                      lifetime_.guard([onError](const std::string& error) {
                          if (onError)
                              onError(error);
                      }));
}

void AlbumStats::saveEventually()
{
    save([] { Helpers::logInfo("Saved album stats."); },
         [](const std::string& error) {
             // Kept in the cache all the same, which is all a device without services has.
             if (!(error == GameKit::NOT_SUPPORTED_ERROR && GameKit::isAbsentOnPurpose()))
                 Helpers::logInfo("Error saving album stats: " + error);
         });
}

void AlbumStats::refresh(std::function<void()> onComplete, ErrorCallback onError)
{
    refreshRecords(LoadLocal::No, Events::Yes, std::move(onComplete), std::move(onError));
}

void AlbumStats::refreshEventually()
{
    refresh([] { Helpers::logInfo("Refreshed remote album stats."); },
            [](const std::string& error) { Helpers::logInfo("Error refreshing remote album stats: " + error); });
}

// Works in two asynchronous steps, first the names and then the records, with the callbacks
// sharing one Pass that lives as long as any of them. onComplete runs when no record is wanted or
// all loads succeeded; otherwise onError gets a single message.
void AlbumStats::refreshRecords(LoadLocal loadLocal, Events events, std::function<void()> onComplete, ErrorCallback onError)
{
    // Each refresh keeps its own counters; all of them combine into the same records.
    struct Pass {
        int ringsBefore = 0;
        int imagesBefore = 0;
        std::size_t pending = 0;
        int loaded = 0;
        std::vector<std::string> errors;
    };
    auto pass = std::make_shared<Pass>();
    if (events == Events::Yes) {
        pass->ringsBefore = numRings();
        pass->imagesBefore = numOwnedImages();
    }
    // Compares with the counts from the start of the pass, not record by record, so ten loaded
    // records send at most one event of each kind. Rings added by play while the pass was running
    // also show up as a difference, so listeners may hear the same value twice.
    auto compareCounters = [this, pass, events] {
        if (events == Events::No)
            return;
        if (numRings() != pass->ringsBefore)
            dispatchNumRings();
        if (numOwnedImages() != pass->imagesBefore)
            dispatchNumImages();
    };
    auto complete = [onComplete] {
        if (onComplete)
            onComplete();
    };
    auto fail = [onError](const std::string& error) {
        if (onError)
            onError(error);
    };
    // Called once for each requested record, loaded or failed; only the call that brings pending
    // to zero goes on to finish the pass.
    auto finishOne = [this, pass, compareCounters, complete, fail] {
        if (--pass->pending > 0)
            return;
        // Sanitising needs the full set: with a record missing, its collected rings would be
        // absent from the sum and purchases could be cancelled without need. It also comes before
        // the comparison, so that the events already carry the refunds.
        if (pass->errors.empty()) {
            sanitize();
            compareCounters();
            return complete();
        }
        // Records that did arrive are merged already, so changed counts are announced even though
        // the pass ends in an error.
        if (pass->loaded > 0)
            compareCounters();
        std::string errors;
        for (const std::string& error : pass->errors)
            errors += (errors.empty() ? "" : " - ") + error;
        fail(Helpers::format("Could not load {0} device album stat(s): {1}", int(pass->errors.size()), errors));
    };
    auto loadRecords = [this, loadLocal, pass, finishOne, complete](const std::vector<std::string>& names) {
        std::vector<std::string> wanted;
        std::string prefix = albumPrefix();
        for (const std::string& name : names)
            if (name.starts_with(prefix) && (loadLocal == LoadLocal::Yes || name != localDataName()))
                wanted.push_back(name);
        if (wanted.empty())
            return complete();
        // Set to the full count before the first request; otherwise a load that answers at once
        // could bring the counter to zero while others are still to be requested.
        pass->pending = wanted.size();
        for (const std::string& name : wanted) {
            GameKit::loadData(
                name, lifetime_.guard([this, loadLocal, pass, finishOne](nlohmann::json object) {
                    place(object, loadLocal);
                    ++pass->loaded;
                    finishOne();
                }),
                lifetime_.guard([this, loadLocal, pass, finishOne](const std::string& error, std::optional<nlohmann::json> cached) {
                    // A cached copy counts as loaded and leaves no error, so a pass served wholly
                    // from the cache still sanitises and completes.
                    if (cached) {
                        Helpers::logInfo("Falling back to cached album stats. Reason: " + error);
                        place(*cached, loadLocal);
                        ++pass->loaded;
                    } else {
                        pass->errors.push_back(error);
                    }
                    finishOne();
                }));
        }
    };
    GameKit::loadDataNames(lifetime_.guard([loadRecords](std::vector<std::string> names) { loadRecords(names); }),
                           lifetime_.guard([loadRecords, fail](const std::string& error, std::vector<std::string> cached) {
                               // An empty cached list cannot be told from having no list, so it is
                               // reported as a failure rather than as an album without records.
                               if (cached.empty())
                                   return fail("Could not load album stats names: " + error);
                               Helpers::logInfo("Falling back to cached album stats names. Reason: " + error);
                               loadRecords(cached);
                           }));
}

void AlbumStats::place(const nlohmann::json& object, LoadLocal loadLocal)
{
    if (object.is_null()) {
        Helpers::logWarning("Received empty album stats");
        return;
    }
    DeviceAlbumStats record = DeviceAlbumStats::fromObject(object);
    // This device's own changes always win for its own record; only init, with no
    // cached copy, takes it back from the service.
    if (record.deviceID() == deviceID_ && loadLocal == LoadLocal::No)
        return;
    // Only a higher version replaces a held record, so late answers from overlapping refreshes
    // cannot bring back older data: with version 5 held, 4 and 5 are dropped and 6 is taken. The
    // local record that init takes from the service passes the same test against the empty one
    // created just before.
    auto held = records_.find(record.deviceID());
    if (held == records_.end())
        records_.emplace(record.deviceID(), std::move(record));
    else if (held->second.version() < record.version())
        held->second = std::move(record);
}

// The ledger only names the purchases to cancel; the cancellations take effect by being written to
// the local record, which later ledgers read with the others. A save follows only when something
// was cancelled, so an ordinary refresh writes nothing.
void AlbumStats::sanitize()
{
    AlbumLedger::Sanitizing result = ledger().sanitize(numCollectedRings());
    if (!result.hasInitialSet)
        Helpers::logWarning("No initial purchases found!");
    for (const ImagePurchase& purchase : result.cancellations) {
        localRecord().cancelPurchase(purchase);
        Helpers::logInfo("Canceled purchase: " + purchase.toString());
        Helpers::logEvent("TradeCanceled");
    }
    if (!result.enoughPaidPurchases)
        Helpers::logWarning("Sanitizing purchases failed: not enough non-free purchases found");
    if (!result.cancellations.empty())
        saveEventually();
}

void AlbumStats::resetAllData(std::function<void()> onComplete, ErrorCallback onError)
{
    // Memory and cache are emptied at once, before the service has answered, and the cache for all
    // albums of the player. The events wait for the service's success, so listeners hear nothing
    // when it fails.
    records_.clear();
    localRecord();
    deleteCache(playerID_);
    GameKit::deleteAllData(lifetime_.guard([this, onComplete] {
                               dispatchNumRings();
                               dispatchNumImages();
                               if (onComplete)
                                   onComplete();
                           }),
                           lifetime_.guard([onError](const std::string& error) {
                               if (onError)
                                   onError(error);
                           }));
}

void AlbumStats::migrateGuest(const std::string& newPlayerID, std::function<void()> onComplete, ErrorCallback onError)
{
    if (playerID_ != GameKit::GUEST_PLAYER_ID) {
        if (onError)
            onError("Trying to migrate non-guest player");
        return;
    }
    // The data name contains the player ID, so the change has to come before the save for the
    // record to land under the new player. Only this device's record is written; the ID stays
    // changed even if the save fails.
    playerID_ = newPlayerID;
    save(std::move(onComplete), std::move(onError));
}

// --- queries ---

bool AlbumStats::isImageOwned(int imageIndex) const
{
    return ledger().purchaseTime(imageIndex).has_value();
}

Instant AlbumStats::getPurchaseDate(int imageIndex) const
{
    auto time = ledger().purchaseTime(imageIndex);
    // The ledger counts in seconds and an Instant in milliseconds, so 1700000000 becomes
    // 1700000000000. The conversion to double comes first, which keeps the product out of integer
    // arithmetic.
    return time ? Instant(double(*time) * 1000) : std::nullopt;
}

bool AlbumStats::ownsImageInRange(const IndexRange& range) const
{
    return getNumOwnedImagesInRange(range) > 0;
}

int AlbumStats::getNumOwnedImagesInRange(const IndexRange& range) const
{
    // The named ledger keeps its list alive while both iterators are in use; begin and end taken
    // from two temporary ledgers would not belong together.
    AlbumLedger combined = ledger();
    const std::vector<int>& owned = combined.ownedImageIndices();
    return int(std::count_if(owned.begin(), owned.end(), [&](int index) { return range.contains(index); }));
}

// Appends without clearing, so indices already in the caller's vector stay in front. The returned
// reference is the caller's own vector.
std::vector<int>& AlbumStats::getOwnedImageIndices(std::vector<int>& out) const
{
    AlbumLedger combined = ledger();
    out.insert(out.end(), combined.ownedImageIndices().begin(), combined.ownedImageIndices().end());
    return out;
}

std::vector<int> AlbumStats::getOwnedImageIndices() const
{
    std::vector<int> out;
    return getOwnedImageIndices(out);
}

int AlbumStats::numOwnedImages() const
{
    return int(ledger().ownedImageIndices().size());
}

std::int64_t AlbumStats::numCollectedRings() const
{
    std::int64_t sum = 0;
    for (const auto& [id, record] : records_)
        sum += record.numCollectedRings();
    return sum;
}

std::int64_t AlbumStats::numSpentRings() const
{
    return ledger().numSpentRings();
}

// The difference is formed in 64 bits and narrowed last. It can be negative while combined records
// hold more spending than collecting, until sanitize has cancelled purchases.
int AlbumStats::numRings() const
{
    return JsonField::toInt32(double(numCollectedRings() - numSpentRings()));
}

int AlbumStats::numPurchases() const
{
    std::int64_t sum = 0;
    for (const auto& [id, record] : records_)
        sum += record.numPurchases();
    return JsonField::toInt32(double(sum));
}

Instant AlbumStats::lastPerfectLevelDate() const
{
    Instant latest;
    for (const auto& [id, record] : records_)
        latest = laterOf(record.lastPerfectLevelDate(), latest);
    return latest;
}

bool AlbumStats::hadPerfectLevelToday() const
{
    Instant last = lastPerfectLevelDate();
    double now = platform::RunLoop::main().wallNowMs();
    // Compares whole days of the clock with no time zone applied: 86399999 falls in day 0 and
    // 86400000 in day 1, though they are a millisecond apart.
    return last && std::floor(*last / kDayMs) == std::floor(now / kDayMs);
}

int AlbumStats::nextImagePackPrice() const
{
    return Config::IMAGE_PACK_PRICE;
}

std::string AlbumStats::deviceInfoString() const
{
    std::string ids;
    for (const auto& [id, record] : records_)
        ids += (ids.empty() ? "" : ", ") + record.deviceID();
    return "This player's device IDs: " + ids;
}

ImageStats AlbumStats::mergeImageStats(int imageIndex)
{
    ImageStats merged;
    for (auto& [id, record] : records_)
        merged.mergeWith(record.getImageStats(imageIndex));
    return merged;
}

ImageStats AlbumStats::getImageStats(int imageIndex)
{
    ImageStats merged = mergeImageStats(imageIndex);
    merged.setOwnedSince(getPurchaseDate(imageIndex));
    return merged;
}

// The end index is excluded, so a range from 3 to 6 sums images 3, 4 and 5. The merge skips
// ownership, which saves building a ledger for each image.
int AlbumStats::getNumGameOvers(const IndexRange& range)
{
    std::int64_t sum = 0;
    for (int index = range.startIndex(); index < range.endIndex(); ++index)
        sum += mergeImageStats(index).numGameOvers();
    return JsonField::toInt32(double(sum));
}

// --- changes ---

void AlbumStats::addRings(int count)
{
    // Zero and negative counts are ignored without an event; spending is recorded through
    // acquireImages, not as a negative addition.
    if (count <= 0)
        return;
    localRecord().addRings(count);
    dispatchNumRings();
}

void AlbumStats::startLevel(int imageIndex)
{
    localRecord().getImageStats(imageIndex).startLevel();
}

void AlbumStats::endLevel(int imageIndex, int diffsFound, int wildcardsUsed, bool completedLevel)
{
    localRecord().getImageStats(imageIndex).endLevel(diffsFound, wildcardsUsed,
                                                      completedLevel ? ImageStats::LevelEnd::Completed
                                                                     : ImageStats::LevelEnd::NotCompleted);
    // A perfect level is one completed without wildcards; diffsFound plays no part in it.
    if (completedLevel && wildcardsUsed == 0)
        localRecord().setLastPerfectLevelDate(platform::RunLoop::main().wallNowMs());
}

std::vector<int> AlbumStats::acquireImages(int priceInRings, const std::vector<int>& imageIndices)
{
    // Taken before the local record changes, since afterwards the new images would already look
    // owned. The initial set is judged over the records loaded so far, so acquiring before the
    // other devices' records are in can create a second one.
    AlbumLedger before = ledger();
    InitialSet initialSet = before.hasValidPurchase() ? InitialSet::No : InitialSet::Yes;
    std::vector<int> added;
    // Drops owned images and repeats while keeping the order: {4, 4, 7} with 7 already owned gives
    // {4}.
    for (int index : imageIndices)
        if (!before.purchaseTime(index) && std::find(added.begin(), added.end(), index) == added.end())
            added.push_back(index);
    localRecord().acquireImages(priceInRings, imageIndices, initialSet);
    if (!added.empty()) {
        Helpers::logInfo("Added image(s): " + joined(added, ","));
        dispatchNumImages();
    }
    // Images given for free leave the balance as it was, so only a positive price sends the ring
    // event.
    if (priceInRings > 0)
        dispatchNumRings();
    return added;
}

// --- random choices ---

std::vector<int> AlbumStats::getRandomMissingImageIndices(int count, const IndexRange& range, Order order,
                                                          Random* random) const
{
    AlbumLedger combined = ledger();
    std::vector<int> missing;
    for (int index = range.startIndex(); index < range.endIndex(); ++index)
        if (!combined.purchaseTime(index))
            missing.push_back(index);
    (random ? *random : sharedRandom()).shuffleArray(missing);
    // Cutting after the shuffle makes the selection random, and sorting comes last so that it
    // orders only the chosen ones. A negative count gives an empty list, and a count of 5 with 3
    // missing images gives all 3.
    missing.resize(std::min(missing.size(), std::size_t(std::max(count, 0))));
    if (order == Order::Ascending)
        std::sort(missing.begin(), missing.end());
    return missing;
}

int AlbumStats::getRandomImageIndexForGameSession(const IndexRange& range,
                                                  const std::function<bool(int)>& checkAvailability)
{
    struct Candidate {
        int index;
        Instant lastPlayedAt;
    };
    std::vector<Candidate> candidates;
    AlbumLedger combined = ledger();
    for (int index : combined.ownedImageIndices())
        if (range.contains(index))
            candidates.push_back({index, std::nullopt});
    // The merged last play, record by record.
    for (auto& [id, record] : records_)
        for (Candidate& candidate : candidates)
            candidate.lastPlayedAt = laterOf(record.getImageStats(candidate.index).lastPlayedAt(), candidate.lastPlayedAt);
    // The most recently played first, those never played last, so the draw from the
    // tail picks among the least recently played.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // Two images never played compare as equal, which a valid ordering requires, and the
        // stable sort keeps them in ledger order. Last plays of 300, none and 500 end up as 500,
        // 300, none.
        if (a.lastPlayedAt && b.lastPlayedAt)
            return *a.lastPlayedAt > *b.lastPlayedAt;
        return a.lastPlayedAt.has_value() && !b.lastPlayedAt.has_value();
    });
    while (!candidates.empty()) {
        int n = int(candidates.size());
        // The upper bound is excluded. At a rate of 0.8, ten candidates allow positions 8 and 9;
        // after a rejection nine remain and the draw starts at int(7.2) = 7, so refusals gradually
        // let in more recently played images. A single candidate gives position 0.
        int drawn = Helpers::getRandomInt(int(n * Config::ALLOW_IMAGE_REPETITION_AFTER_RATE), n);
        if (!checkAvailability || checkAvailability(candidates[std::size_t(drawn)].index))
            return candidates[std::size_t(drawn)].index;
        // Each refusal removes one candidate, so the loop ends and asks about no image twice.
        candidates.erase(candidates.begin() + drawn);
    }
    return -1;
}

} // namespace game
