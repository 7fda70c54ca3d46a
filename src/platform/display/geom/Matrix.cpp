/*
 * Builds 2D affine transforms from angles or display-object properties, and chains, inverts and
 * applies them to rectangles; all results are new values, so no operand is changed.
 */
#include "platform/display/geom/Matrix.h"

#include <algorithm>
#include <cmath>

namespace display {

Matrix Matrix::rotation(double radians)
{
    double cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
}

Matrix Matrix::compose(double x, double y, double pivotX, double pivotY, double scaleX, double scaleY,
                       double rotation, double skewX, double skewY)
{
    Matrix m;
    if (rotation == 0 && skewX == 0 && skewY == 0) {
        m.a = scaleX;
        m.d = scaleY;
    } else {
        m.a = std::cos(rotation + skewY) * scaleX;
        m.b = std::sin(rotation + skewY) * scaleX;
        m.c = -std::sin(rotation - skewX) * scaleY;
        m.d = std::cos(rotation - skewX) * scaleY;
    }
    // Solves for the offset that sends the pivot to (x, y). With scale 2, pivot (10, 0) and x =
    // 100, tx is 100 - 20 = 80, and the pivot lands on 2 * 10 + 80 = 100.
    m.tx = x - pivotX * m.a - pivotY * m.c;
    m.ty = y - pivotX * m.b - pivotY * m.d;
    return m;
}

Matrix Matrix::concat(const Matrix& m) const
{
    return {a * m.a + b * m.c,         a * m.b + b * m.d,         c * m.a + d * m.c,
            c * m.b + d * m.d,         tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty};
}

Matrix Matrix::inverted() const
{
    double det = a * d - b * c;
    if (det == 0)
        return {0, 0, 0, 0, -tx, -ty};  // a degenerate transform maps everything to one point
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Rectangle Matrix::transformRect(const Rectangle& r) const
{
    // Under rotation or skew each corner can become an extreme, so all four are needed.
    BoundsBuilder bounds;
    bounds.add(transformPoint(r.x, r.y));
    bounds.add(transformPoint(r.right(), r.y));
    bounds.add(transformPoint(r.x, r.bottom()));
    bounds.add(transformPoint(r.right(), r.bottom()));
    return bounds.result();
}

} // namespace display
