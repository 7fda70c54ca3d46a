#pragma once

#include "platform/display/geom/Matrix.h"

#include <array>

// A 4 x 4 transform of 3D points, column-major (as GL takes it): m[col * 4 + row].
// The 3D space of the display tree extends the 2D one: x right, y down, z into the
// screen (away from the viewer); rotations about an axis turn clockwise when seen
// looking along that axis (rotation about z is a 2D object's rotation).
//
// multiply(a, b) applies b first, then a (column vectors), unlike Matrix::concat.

namespace display {

struct Vector3 {
    double x = 0, y = 0, z = 0;
};

class Matrix3D {
public:
    Matrix3D();  // identity

    static Matrix3D translation(double x, double y, double z);
    static Matrix3D scaling(double x, double y, double z);
    static Matrix3D rotationX(double radians);
    static Matrix3D rotationY(double radians);
    static Matrix3D rotationZ(double radians);
    // A 2D transform acting on the z = 0 plane, z kept.
    static Matrix3D from2D(const Matrix& m);
    // a after b.
    static Matrix3D multiply(const Matrix3D& a, const Matrix3D& b);

    double operator()(int row, int col) const { return m_[std::size_t(col * 4 + row)]; }
    double& operator()(int row, int col) { return m_[std::size_t(col * 4 + row)]; }

    // x, y, z of the transformed point and its homogeneous w.
    Vector3 transformPoint(const Vector3& p, double* w = nullptr) const;
    // Directions: translation ignored, not normalised.
    Vector3 transformDirection(const Vector3& v) const;
    Matrix3D inverted() const;
    bool isIdentity() const;
    // The transform as floats, for the GPU.
    void toFloats(float* out16) const;
    bool operator==(const Matrix3D& other) const = default;

private:
    std::array<double, 16> m_;
};

} // namespace display
