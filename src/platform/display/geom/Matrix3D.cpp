/*
 * Builds, combines, applies and inverts 4 x 4 transforms of 3D points. The builders start from the
 * identity and overwrite only the cells they need, through the (row, col) accessor that hides the
 * column-major storage. Operations return new matrices, so an operand may also receive the result.
 */
#include "platform/display/geom/Matrix3D.h"

#include <cmath>

namespace display {

Matrix3D::Matrix3D() : m_{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

Matrix3D Matrix3D::translation(double x, double y, double z)
{
    Matrix3D t;
    t(0, 3) = x;
    t(1, 3) = y;
    t(2, 3) = z;
    return t;
}

Matrix3D Matrix3D::scaling(double x, double y, double z)
{
    Matrix3D s;
    s(0, 0) = x;
    s(1, 1) = y;
    s(2, 2) = z;
    return s;
}

Matrix3D Matrix3D::rotationX(double radians)
{
    double c = std::cos(radians), s = std::sin(radians);
    Matrix3D r;
    r(1, 1) = c;
    r(1, 2) = -s;
    r(2, 1) = s;
    r(2, 2) = c;
    return r;
}

Matrix3D Matrix3D::rotationY(double radians)
{
    double c = std::cos(radians), s = std::sin(radians);
    Matrix3D r;
    r(0, 0) = c;
    r(0, 2) = s;
    r(2, 0) = -s;
    r(2, 2) = c;
    return r;
}

Matrix3D Matrix3D::rotationZ(double radians)
{
    double c = std::cos(radians), s = std::sin(radians);
    Matrix3D r;
    r(0, 0) = c;
    r(0, 1) = -s;
    r(1, 0) = s;
    r(1, 1) = c;
    return r;
}

Matrix3D Matrix3D::from2D(const Matrix& m)
{
    // Row 2 and column 2 stay those of the identity, which is what keeps z unchanged.
    Matrix3D r;
    r(0, 0) = m.a;
    r(1, 0) = m.b;
    r(0, 1) = m.c;
    r(1, 1) = m.d;
    r(0, 3) = m.tx;
    r(1, 3) = m.ty;
    return r;
}

Matrix3D Matrix3D::multiply(const Matrix3D& a, const Matrix3D& b)
{
    Matrix3D r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a(row, k) * b(k, col);
            r(row, col) = sum;
        }
    return r;
}

Vector3 Matrix3D::transformPoint(const Vector3& p, double* w) const
{
    const Matrix3D& m = *this;
    // The returned x, y and z are not divided by w; a caller that wants the perspective position
    // asks for w and divides.
    if (w)
        *w = m(3, 0) * p.x + m(3, 1) * p.y + m(3, 2) * p.z + m(3, 3);
    return {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3),
            m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
            m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3)};
}

Vector3 Matrix3D::transformDirection(const Vector3& v) const
{
    const Matrix3D& m = *this;
    return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
            m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z};
}

Matrix3D Matrix3D::inverted() const
{
    // Gauss-Jordan on a copy; a singular transform gives the identity's inverse (none
    // of ours are: scales of 0 are not drawn).
    Matrix3D a = *this, inv;
    for (int col = 0; col < 4; ++col) {
        // Takes the largest remaining entry of the column as pivot: it avoids dividing by a zero
        // on the diagonal and keeps rounding errors small.
        int pivot = col;
        for (int row = col + 1; row < 4; ++row)
            if (std::abs(a(row, col)) > std::abs(a(pivot, col)))
                pivot = row;
        if (std::abs(a(pivot, col)) < 1e-12)
            return {};
        if (pivot != col)
            for (int k = 0; k < 4; ++k) {
                std::swap(a(col, k), a(pivot, k));
                std::swap(inv(col, k), inv(pivot, k));
            }
        // A copy is needed: the loop turns a(col, col) itself into 1 at k = col, and later cells
        // would be divided by that.
        double d = a(col, col);
        for (int k = 0; k < 4; ++k) {
            a(col, k) /= d;
            inv(col, k) /= d;
        }
        for (int row = 0; row < 4; ++row) {
            if (row == col)
                continue;
            // Copied for the same reason: the subtraction makes a(row, col) zero part way through
            // the loop.
            double f = a(row, col);
            if (f == 0)
                continue;
            for (int k = 0; k < 4; ++k) {
                a(row, k) -= f * a(col, k);
                inv(row, k) -= f * inv(col, k);
            }
        }
    }
    return inv;
}

bool Matrix3D::isIdentity() const
{
    return *this == Matrix3D();
}

void Matrix3D::toFloats(float* out16) const
{
    // Storage order is kept, column by column, so GL takes the result without transposing.
    for (std::size_t i = 0; i < 16; ++i)
        out16[i] = float(m_[i]);
}

} // namespace display
