#pragma once

#include "platform/display/geom/Matrix3D.h"
#include "platform/display/scene/Container.h"

// A container placed in 3D: besides the 2D transform it has a depth (z, into the
// screen) and rotations about the x and y axes (rotation() turns about z); its
// children are 2D objects drawn on its plane. The stage's field of view gives the
// perspective: the viewer looks at the stage's centre from the distance at which
// objects at z = 0 keep their size. Children lit with the light style turn with the
// plane. 3D containers nest.
//
// Hit tests follow the plane (a touch is traced from the viewer through the screen
// to the plane), and so do bounds (the projected corners). Other conversions
// (localToGlobal of a child) use the 2D transform, which leaves the tilt out.

namespace display {

class Container3D : public Container {
public:
    double z() const { return z_; }
    void setZ(double value);
    double rotationX() const { return rotationX_; }
    void setRotationX(double radians);
    double rotationY() const { return rotationY_; }
    void setRotationY(double radians);
    double rotationZ() const { return rotation(); }
    void setRotationZ(double radians) { setRotation(radians); }

    const Matrix3D* transformationMatrix3D() const override;
    // From the container's plane to the stage's 3D space.
    Matrix3D transformationMatrix3DToStage() const;
    // Where a point of the plane shows on the stage, and which point of the plane
    // shows at a point of the stage (none when the plane is seen edge on).
    Point planeToStage(const Point& plane) const;
    bool stageToPlane(const Point& stagePoint, Point& plane) const;

    Rectangle bounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(const Point& localPoint) override;

private:
    // The viewer, in the stage's space (infinitely far when not on a stage).
    bool camera(Vector3& eye, double& focalLength) const;

    double z_ = 0;
    double rotationX_ = 0;
    double rotationY_ = 0;
    mutable Matrix3D matrix3D_;
};

} // namespace display
