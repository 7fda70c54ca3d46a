/*
 * Builds a difference from plain values or from a JSON record and writes it back as one; a rating
 * out of range is treated differently on the two ways in.
 */
#include "game/data/Difference.h"

#include "game/base/JsonField.h"

#include <cmath>

namespace game {

Difference::Difference(double x, double y, double width, double height, int rating)
    : x_(x), y_(y), width_(width), height_(height)
{
    setRating(rating);
}

Difference Difference::fromObject(const nlohmann::json& record)
{
    Difference difference(JsonField::number(record, "x"), JsonField::number(record, "y"), JsonField::number(record, "width"),
                          JsonField::number(record, "height"));
    const nlohmann::json* rating = JsonField::find(record, "rating");
    // Set directly, as setRating would turn a 7 into NORMAL instead of clamping it.
    if (rating && JsonField::isNumber(*rating))
        difference.rating_ = Rating::clamp(rating->get<double>());
    return difference;
}

nlohmann::json Difference::toObject() const
{
    // Halves go towards the larger number: 2.5 gives 3 and -2.5 gives -2, where std::round would
    // give -3.
    auto rounded = [](double v) { return JsonField::whole(std::floor(v + 0.5)); };
    return {{"x", rounded(x_)}, {"y", rounded(y_)}, {"width", rounded(width_)}, {"height", rounded(height_)}, {"rating", rating_}};
}

void Difference::setBounds(double x, double y, double width, double height)
{
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
}

void Difference::setRating(int rating)
{
    rating_ = Rating::isValid(rating) ? rating : Rating::NORMAL;
}

} // namespace game
