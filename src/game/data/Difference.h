#pragma once

#include "game/data/Rating.h"

#include <nlohmann/json.hpp>

// One place where the altered picture of an image differs from the original: its
// bounds in picture pixels (origin at the top left of the picture) and its difficulty.
// The image data file holds the list of them as records {x, y, width, height, rating};
// the album tool writes them with toObject and the game reads them with fromObject.

namespace game {

class Difference {
public:
    Difference(double x, double y, double width, double height, int rating = Rating::NORMAL);

    // A record from an image data file, which comes from the album server: a number that
    // is missing or no number reads as 0, a missing rating as NORMAL, and any other rating
    // is clamped.
    static Difference fromObject(const nlohmann::json& record);
    // The four numbers rounded to whole pixels, halves up.
    nlohmann::json toObject() const;

    double x() const { return x_; }
    double y() const { return y_; }
    double width() const { return width_; }
    double height() const { return height_; }
    void setBounds(double x, double y, double width, double height);

    int rating() const { return rating_; }
    // A rating outside 1..3 is stored as NORMAL.
    void setRating(int rating);

private:
    double x_, y_, width_, height_;
    int rating_ = Rating::NORMAL;
};

} // namespace game
