#pragma once

#include "game/data/DeviceAlbumStats.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// The purchases of all the player's device records taken together: which of them stand
// (no record cancelled their id), which images they make owned and since when, what
// they cost, and which of them combining the records has to cancel. A snapshot: made
// from the records, it does not follow their later changes.
//
// Rings spent are the prices of the purchases that stand. Each record also keeps its own
// balance of prices and refunds, but summing those would refund a purchase once per
// device that cancelled it (two devices that sanitised before seeing each other's
// cancellations), and would refund purchases no record holds any more: rings from
// nothing.

namespace game {

class AlbumLedger {
public:
    // Records in device-ID order, as the album statistics keep them.
    explicit AlbumLedger(const std::map<std::string, DeviceAlbumStats>& records);

    // Record by record, each in its order of creation.
    const std::vector<ImagePurchase>& validPurchases() const { return valid_; }
    bool hasValidPurchase() const { return !valid_.empty(); }
    bool isCancelled(std::uint32_t purchaseID) const { return cancelled_.count(purchaseID) > 0; }

    // Seconds since 1970 UTC of the earliest valid purchase holding the image.
    std::optional<std::uint32_t> purchaseTime(int imageIndex) const;
    // Each owned image once, in the order first met.
    const std::vector<int>& ownedImageIndices() const { return owned_; }
    std::int64_t numSpentRings() const { return spent_; }

    // What combining the records must cancel, in this order: every initial set but the
    // earliest (latest first), then the latest paid purchases until the rings spent no
    // longer exceed the rings collected.
    struct Sanitizing {
        std::vector<ImagePurchase> cancellations;
        bool hasInitialSet = false;
        bool enoughPaidPurchases = true;
    };
    Sanitizing sanitize(std::int64_t numCollectedRings) const;

private:
    std::vector<ImagePurchase> valid_;
    std::set<std::uint32_t> cancelled_;
    std::unordered_map<int, std::uint32_t> since_;
    std::vector<int> owned_;
    std::int64_t spent_ = 0;
};

} // namespace game
