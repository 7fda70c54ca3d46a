#pragma once

#include <algorithm>
#include <cmath>

// An axis-aligned rectangle of real numbers: edit areas in photo pixels, difference
// bounds in picture pixels. Edges are half-open (x <= px < x + width), as the game's hit
// test counts them.

namespace album {

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    double area() const { return width > 0 && height > 0 ? width * height : 0; }
    double centerX() const { return x + width / 2; }
    double centerY() const { return y + height / 2; }
    bool isEmpty() const { return width <= 0 || height <= 0; }

    Rect intersection(const Rect& other) const
    {
        double left = std::max(x, other.x), top = std::max(y, other.y);
        double r = std::min(right(), other.right()), b = std::min(bottom(), other.bottom());
        return r > left && b > top ? Rect{left, top, r - left, b - top} : Rect{};
    }
    bool intersects(const Rect& other) const { return !intersection(other).isEmpty(); }
    bool contains(const Rect& other) const
    {
        return other.x >= x && other.y >= y && other.right() <= right() && other.bottom() <= bottom();
    }
    Rect united(const Rect& other) const
    {
        if (isEmpty())
            return other;
        if (other.isEmpty())
            return *this;
        double left = std::min(x, other.x), top = std::min(y, other.y);
        return {left, top, std::max(right(), other.right()) - left, std::max(bottom(), other.bottom()) - top};
    }
    Rect inflated(double margin) const { return {x - margin, y - margin, width + 2 * margin, height + 2 * margin}; }
    Rect translated(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
    // Maps from one pixel grid to another: subtract origin, then scale.
    Rect mapped(double originX, double originY, double scale) const
    {
        return {(x - originX) * scale, (y - originY) * scale, width * scale, height * scale};
    }
    // The smallest rectangle of whole pixels that covers this one.
    Rect roundedOut() const
    {
        double left = std::floor(x), top = std::floor(y);
        return {left, top, std::ceil(right()) - left, std::ceil(bottom()) - top};
    }

    bool operator==(const Rect&) const = default;
};

} // namespace album
