#pragma once

#include "platform/display/geom/Point.h"

#include <algorithm>
#include <cmath>

// An axis-aligned rectangle of real numbers: bounds, regions of textures, nine-slice
// grids, viewports, and difference and edit areas in picture pixels (the album tool's
// too). A rectangle with zero width or height is empty; union with an empty rectangle
// gives the other one, so bounds of containers can be accumulated from nothing.

namespace display {

struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Rectangle() = default;
    Rectangle(double px, double py, double w, double h) : x(px), y(py), width(w), height(h) {}

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    double centerX() const { return x + width / 2; }
    double centerY() const { return y + height / 2; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    double area() const { return isEmpty() ? 0 : width * height; }

    // Right and bottom edges are outside, so adjacent rectangles never share a point.
    bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool contains(const Point& p) const { return contains(p.x, p.y); }
    bool contains(const Rectangle& o) const
    {
        return o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
    }
    // An empty rectangle covers nothing, so it intersects nothing.
    bool intersects(const Rectangle& o) const { return !intersection(o).isEmpty(); }

    Rectangle united(const Rectangle& o) const
    {
        if (isEmpty())
            return o;
        if (o.isEmpty())
            return *this;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    Rectangle intersection(const Rectangle& o) const
    {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        if (r <= l || b <= t)
            return {};
        return {l, t, r - l, b - t};
    }
    // Grows the rectangle by dx on the left and right and dy on top and bottom.
    Rectangle inflated(double dx, double dy) const { return {x - dx, y - dy, width + 2 * dx, height + 2 * dy}; }
    Rectangle inflated(double margin) const { return inflated(margin, margin); }
    Rectangle translated(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
    // From one pixel grid to another: the origin subtracted, then scaled.
    Rectangle mapped(double originX, double originY, double scale) const
    {
        return {(x - originX) * scale, (y - originY) * scale, width * scale, height * scale};
    }
    // The smallest rectangle of whole pixels that covers this one.
    Rectangle roundedOut() const
    {
        double l = std::floor(x), t = std::floor(y);
        return {l, t, std::ceil(right()) - l, std::ceil(bottom()) - t};
    }

    bool operator==(const Rectangle& o) const = default;
};

// The bounds of points added one by one; without any point, an empty rectangle at the
// origin.
class BoundsBuilder {
public:
    void add(double px, double py)
    {
        if (empty_) {
            l_ = r_ = px;
            t_ = b_ = py;
            empty_ = false;
            return;
        }
        l_ = std::min(l_, px);
        t_ = std::min(t_, py);
        r_ = std::max(r_, px);
        b_ = std::max(b_, py);
    }
    void add(const Point& p) { add(p.x, p.y); }
    Rectangle result() const { return {l_, t_, r_ - l_, b_ - t_}; }

private:
    bool empty_ = true;
    double l_ = 0, t_ = 0, r_ = 0, b_ = 0;
};

} // namespace display
