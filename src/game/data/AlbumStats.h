#pragma once

#include "game/base/IndexRange.h"
#include "game/base/Instant.h"
#include "game/base/Random.h"
#include "game/data/AlbumLedger.h"
#include "game/data/DeviceAlbumStats.h"
#include "platform/display/events/EventDispatcher.h"
#include "platform/runtime/Lifetime.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The player's progress in one album as the game sees it: owned images and since when,
// the ring balance, and the statistics of every image, derived from the records of all
// devices on which the player played the album. This device writes only its own
// record (all changes go to it) and stores it as a saved game under its data name
// "albumStats_" + player ID + "_" + album + "_" + device ID; init and refresh load the
// other devices' records through GameKit and combine them.
//
// Devices play offline, so combining can meet two initial sets or more rings spent than
// collected. Sanitising cancels purchases by rules every device applies alike (see
// AlbumLedger) and records the cancellations in this device's record, so all devices
// agree once they have loaded each other's records. Nothing collected is ever lost:
// cancelling refunds.
//
// Records of other devices are outside input; a refresh never replaces this device's
// own record. Events "changedNumRings" and "changedNumImages" carry the new value.
//
// Owned by the Player. Loop thread only; service completions are dropped once the
// statistics are gone. Several refreshes may run at once.

namespace game {

class GameMode;

class AlbumStats : public display::EventDispatcher {
public:
    static constexpr const char* CHANGED_NUM_RINGS = "changedNumRings";
    static constexpr const char* CHANGED_NUM_IMAGES = "changedNumImages";

    using ErrorCallback = std::function<void(const std::string& message)>;

    AlbumStats(std::string albumName, std::string playerID, std::string deviceID);

    static std::string playerPrefix(const std::string& playerID);
    static bool hasCachedData(const std::string& playerID);
    static void deleteCache(const std::string& playerID);

    // Always completes.
    void init(std::function<void()> onComplete);
    void save(std::function<void()> onComplete, ErrorCallback onError);
    void saveEventually();
    void refresh(std::function<void()> onComplete, ErrorCallback onError);
    void refreshEventually();
    void resetAllData(std::function<void()> onComplete, ErrorCallback onError);
    void migrateGuest(const std::string& newPlayerID, std::function<void()> onComplete, ErrorCallback onError);

    // Data names.
    std::string dataName(const std::string& deviceID) const;
    std::string albumPrefix() const { return dataName(""); }
    std::string localDataName() const { return dataName(deviceID_); }

    // Queries over all records.
    bool isImageOwned(int imageIndex) const;
    Instant getPurchaseDate(int imageIndex) const;
    bool ownsImageInRange(const IndexRange& range) const;
    int getNumOwnedImagesInRange(const IndexRange& range) const;
    std::vector<int>& getOwnedImageIndices(std::vector<int>& out) const;
    std::vector<int> getOwnedImageIndices() const;
    int numOwnedImages() const;
    int numRings() const;
    std::int64_t numCollectedRings() const;
    std::int64_t numSpentRings() const;
    int numPurchases() const;
    Instant lastPerfectLevelDate() const;
    bool hadPerfectLevelToday() const;
    int nextImagePackPrice() const;
    std::string deviceInfoString() const;
    // Merged over all records, with ownedSince from the purchases. Lengthens every
    // record's list up to the index; a negative index throws std::out_of_range.
    ImageStats getImageStats(int imageIndex);
    int getNumGameOvers(const IndexRange& range);

    const std::string& name() const { return name_; }
    const std::string& playerID() const { return playerID_; }
    const std::string& deviceID() const { return deviceID_; }
    bool isInitialized() const { return initialized_; }
    // The records, this device's among them, by device ID.
    const std::map<std::string, DeviceAlbumStats>& records() const { return records_; }

    // Changes; all go to this device's record.
    void addRings(int count);
    void startLevel(int imageIndex);
    void endLevel(int imageIndex, int diffsFound, int wildcardsUsed, bool completedLevel);
    void endSession() {}
    // The images the acquisition made newly owned, in the given order.
    std::vector<int> acquireImages(int priceInRings, const std::vector<int>& imageIndices);

    // The images of the range not owned yet, in a random order of the generator (the
    // shared one by default), the first `count` of them; ascending, or as drawn.
    enum class Order { Ascending, AsDrawn };
    std::vector<int> getRandomMissingImageIndices(int count, const IndexRange& range, Order order = Order::Ascending,
                                                  Random* random = nullptr) const;
    // The image for the next level: one of the least recently played fifth of the owned
    // images of the range that the availability test accepts; -1 when none is.
    int getRandomImageIndexForGameSession(const IndexRange& range,
                                          const std::function<bool(int imageIndex)>& checkAvailability = {});

private:
    enum class LoadLocal { No, Yes };
    enum class Events { No, Yes };
    void refreshRecords(LoadLocal loadLocal, Events events, std::function<void()> onComplete, ErrorCallback onError);
    // Takes a loaded record unless this device's own is meant, or a newer copy is held.
    void place(const nlohmann::json& object, LoadLocal loadLocal);
    void sanitize();
    // The image's statistics summed over the records, without ownership.
    ImageStats mergeImageStats(int imageIndex);
    DeviceAlbumStats& localRecord();
    AlbumLedger ledger() const { return AlbumLedger(records_); }
    void dispatchNumRings() { dispatchEventWith(CHANGED_NUM_RINGS, display::Bubbles::No, numRings()); }
    void dispatchNumImages() { dispatchEventWith(CHANGED_NUM_IMAGES, display::Bubbles::No, numOwnedImages()); }
    static Random& sharedRandom();

    std::string name_;
    std::string playerID_;
    std::string deviceID_;
    std::map<std::string, DeviceAlbumStats> records_;
    bool initialized_ = false;
    platform::Lifetime lifetime_;
};

} // namespace game
