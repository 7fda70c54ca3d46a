#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// One acquisition of images, free or paid with rings, as recorded in the ledger of the
// device that made it. A purchase is identified by its creation second across all
// devices: two purchases made within one second share an id, and cancelling one voids
// both. The indices may include images that were owned already.

namespace game {

enum class InitialSet { No, Yes };

class ImagePurchase {
public:
    // Created now (the main run loop's wall clock, whole seconds).
    explicit ImagePurchase(std::int32_t priceInRings, std::vector<int> indices = {}, InitialSet initialSet = InitialSet::No);

    // Reads another device's record: see JsonField. Index elements that are no number, or
    // negative (no image has such an index), are left out; "isInitialSet" counts only
    // when it is true.
    static ImagePurchase fromObject(const nlohmann::json& record);
    nlohmann::json toObject() const;

    // Seconds since 1970 UTC; also the id.
    std::uint32_t time() const { return time_; }
    std::uint32_t id() const { return time_; }
    // The time as an instant in milliseconds.
    double date() const { return double(time_) * 1000; }

    const std::vector<int>& indices() const { return indices_; }
    int numImages() const { return int(indices_.size()); }
    std::int32_t priceInRings() const { return priceInRings_; }
    bool isInitialSet() const { return initialSet_; }

    bool containsImage(int index) const;
    // Appends each index that `list` does not hold yet, in this purchase's order.
    void copyImageIndicesTo(std::vector<int>& list) const;

    // For the log: "[ImagePurchase (initialSet): date='...', price='0', indices='1,2']".
    std::string toString() const;

    bool operator==(const ImagePurchase&) const = default;

private:
    ImagePurchase() = default;

    std::uint32_t time_ = 0;
    std::vector<int> indices_;
    std::int32_t priceInRings_ = 0;
    bool initialSet_ = false;
};

} // namespace game
