#pragma once

#include "platform/display/geom/Point.h"
#include "platform/display/geom/Rectangle.h"

// A 2D affine transform:
//   | a  c  tx |
//   | b  d  ty |
// mapping (x, y) to (a x + c y + tx, b x + d y + ty). Rotation is clockwise in radians,
// since y grows downwards.
//
// concat(m) appends m: the result first applies this, then m. So the transform from a
// child's space to the stage is child.transform concat parent.transform concat ...

namespace display {

struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Matrix() = default;
    Matrix(double pa, double pb, double pc, double pd, double ptx, double pty)
        : a(pa), b(pb), c(pc), d(pd), tx(ptx), ty(pty)
    {
    }

    static Matrix identity() { return {}; }
    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotation(double radians);

    // The transform of a display object: scale and skew about the pivot, then rotate,
    // then move the pivot to (x, y).
    static Matrix compose(double x, double y, double pivotX, double pivotY, double scaleX, double scaleY,
                          double rotation, double skewX, double skewY);

    Matrix concat(const Matrix& m) const;
    Matrix inverted() const;
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }

    Point transformPoint(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Point transformPoint(const Point& p) const { return transformPoint(p.x, p.y); }
    // The axis-aligned bounds of the transformed rectangle.
    Rectangle transformRect(const Rectangle& r) const;

    bool operator==(const Matrix& o) const = default;
};

} // namespace display
