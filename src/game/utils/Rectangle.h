#pragma once

// An axis-aligned rectangle: the visible region of a photograph, touch areas. Units are
// the caller's (texture pixels, points of the stage).

namespace game {

struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const Rectangle&) const = default;
};

} // namespace game
