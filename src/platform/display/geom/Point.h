#pragma once

#include <cmath>

// A point or a vector in some display object's coordinate space, in points (y grows
// downwards). Which space is always the caller's to know: localToGlobal and
// globalToLocal convert between them.

namespace display {

struct Point {
    double x = 0;
    double y = 0;

    Point() = default;
    Point(double px, double py) : x(px), y(py) {}

    double length() const { return std::hypot(x, y); }
    static double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator*(double s) const { return {x * s, y * s}; }
    bool operator==(const Point& o) const = default;
};

} // namespace display
