/*
 * Combines the purchases of all records into one account, built in the constructor and only read
 * afterwards. The purchases that stand fill the owned images, their earliest times and the rings
 * spent. sanitize works on a time-sorted copy and returns further cancellations as a proposal,
 * leaving the ledger unchanged.
 */
#include "game/data/AlbumLedger.h"

#include <algorithm>

namespace game {

AlbumLedger::AlbumLedger(const std::map<std::string, DeviceAlbumStats>& records)
{
    std::vector<ImagePurchase> all;
    std::vector<ImagePurchase> cancellations;
    for (const auto& [deviceID, record] : records) {
        record.getImagePurchases(all);
        record.getCancellations(cancellations);
    }
    // Must be complete before the next loop, because a cancellation in one record also voids a
    // purchase held by another.
    for (const ImagePurchase& cancelled : cancellations)
        cancelled_.insert(cancelled.id());
    for (ImagePurchase& purchase : all) {
        if (isCancelled(purchase.id()))
            continue;
        spent_ += purchase.priceInRings();
        for (int index : purchase.indices()) {
            auto [it, added] = since_.emplace(index, purchase.time());
            if (added)
                owned_.push_back(index);
            else
                it->second = std::min(it->second, purchase.time());
        }
        // Moved last, since the price, indices and time are read above.
        valid_.push_back(std::move(purchase));
    }
}

std::optional<std::uint32_t> AlbumLedger::purchaseTime(int imageIndex) const
{
    auto it = since_.find(imageIndex);
    if (it == since_.end())
        return std::nullopt;
    return it->second;
}

AlbumLedger::Sanitizing AlbumLedger::sanitize(std::int64_t numCollectedRings) const
{
    Sanitizing out;
    std::vector<ImagePurchase> byTime = valid_;
    std::stable_sort(byTime.begin(), byTime.end(), [](const ImagePurchase& a, const ImagePurchase& b) { return a.time() < b.time(); });
    std::set<std::uint32_t> cancelled;
    std::int64_t spent = spent_;
    auto cancel = [&](const ImagePurchase& purchase) {
        // Cancelling an id voids every purchase made in that second.
        for (const ImagePurchase& sameID : byTime)
            if (sameID.id() == purchase.id())
                spent -= sameID.priceInRings();
        cancelled.insert(purchase.id());
        out.cancellations.push_back(purchase);
    };

    const ImagePurchase* earliestInitial = nullptr;
    for (const ImagePurchase& purchase : byTime)
        if (purchase.isInitialSet() && !earliestInitial)
            earliestInitial = &purchase;
    out.hasInitialSet = earliestInitial != nullptr;
    // earliestInitial is not null where it is read, as an initial set was found by then. One
    // sharing the earliest's id stays, because cancelling that id would void the earliest too.
    for (auto it = byTime.rbegin(); it != byTime.rend(); ++it) {
        if (it->isInitialSet() && it->id() != earliestInitial->id() && !cancelled.count(it->id()))
            cancel(*it);
    }

    // With prices 4, 5 and 6 in time order, different ids and 10 rings collected, 15 are spent;
    // cancelling the 6 leaves 9 and ends the loop.
    while (spent > numCollectedRings) {
        auto latest = std::find_if(byTime.rbegin(), byTime.rend(), [&](const ImagePurchase& purchase) {
            return purchase.priceInRings() > 0 && !cancelled.count(purchase.id());
        });
        if (latest == byTime.rend()) {
            out.enoughPaidPurchases = false;
            break;
        }
        cancel(*latest);
    }
    return out;
}

} // namespace game
