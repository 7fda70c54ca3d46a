/*
 * Holds one purchase and turns it into JSON and back, keeping creation time, price and image
 * indices. New purchases take their time from the clock, while those read from a record keep the
 * stored one, so the id survives the round trip. The index helpers search the vector linearly and
 * leave its order and any repeats alone.
 */
#include "game/data/ImagePurchase.h"

#include "game/base/DateUtil.h"
#include "game/base/JsonField.h"
#include "platform/runtime/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace game {

// Milliseconds are cut down to the whole second: 5999 ms gives 5, and so does 5000 ms.
ImagePurchase::ImagePurchase(std::int32_t priceInRings, std::vector<int> indices, InitialSet initialSet)
    : time_(JsonField::toUint32(std::floor(platform::RunLoop::main().wallNowMs() / 1000))),
      indices_(std::move(indices)),
      priceInRings_(priceInRings),
      initialSet_(initialSet == InitialSet::Yes)
{
}

ImagePurchase ImagePurchase::fromObject(const nlohmann::json& record)
{
    ImagePurchase purchase;
    purchase.time_ = JsonField::uint32(record, "time");
    purchase.priceInRings_ = JsonField::int32(record, "price");
    purchase.initialSet_ = JsonField::boolean(record, "isInitialSet");
    for (const nlohmann::json& index : JsonField::array(record, "indices")) {
        if (JsonField::isNumber(index) && index.get<double>() >= 0)
            purchase.indices_.push_back(JsonField::toInt32(index.get<double>()));
    }
    return purchase;
}

nlohmann::json ImagePurchase::toObject() const
{
    // The flag is written only when set; fromObject reads a record without it as false.
    nlohmann::json record = {{"time", time_}, {"price", priceInRings_}, {"indices", indices_}};
    if (initialSet_)
        record["isInitialSet"] = true;
    return record;
}

bool ImagePurchase::containsImage(int index) const
{
    return std::find(indices_.begin(), indices_.end(), index) != indices_.end();
}

void ImagePurchase::copyImageIndicesTo(std::vector<int>& list) const
{
    // The list is searched as it grows, so repeats within this purchase are dropped too: {3} with
    // indices 1, 3, 1 becomes {3, 1}.
    for (int index : indices_) {
        if (std::find(list.begin(), list.end(), index) == list.end())
            list.push_back(index);
    }
}

std::string ImagePurchase::toString() const
{
    std::string indices;
    for (int index : indices_) {
        if (!indices.empty())
            indices += ',';
        indices += std::to_string(index);
    }
    return std::string("[ImagePurchase") + (initialSet_ ? " (initialSet)" : "") + ": date='" + DateUtil::toString(date()) +
           "', price='" + std::to_string(priceInRings_) + "', indices='" + indices + "']";
}

} // namespace game
