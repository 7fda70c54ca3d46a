/*
 * Places a flat container in 3D and maps points between its plane and the stage in perspective.
 * The matrix chain up to the top of the tree and the camera feed both planeToStage and
 * stageToPlane, which run the same projection in opposite directions. bounds() relies on the
 * first, hitTest() on the second.
 */
#include "platform/display/scene/Container3D.h"

#include "platform/display/scene/Stage.h"

#include <cmath>

namespace display {

// No dirty flag is needed here, since the 3D matrix is rebuilt on each request.
void Container3D::setZ(double value)
{
    if (value != z_) {
        z_ = value;
        setRequiresRedraw();
    }
}

void Container3D::setRotationX(double radians)
{
    if (radians != rotationX_) {
        rotationX_ = radians;
        setRequiresRedraw();
    }
}

void Container3D::setRotationY(double radians)
{
    if (radians != rotationY_) {
        rotationY_ = radians;
        setRequiresRedraw();
    }
}

// The pointer refers to a member that the next call overwrites, so copy the matrix to keep it.
const Matrix3D* Container3D::transformationMatrix3D() const
{
    // Pivot, scale, the three rotations (x first), then the position.
    Matrix3D m = Matrix3D::translation(-pivotX(), -pivotY(), 0);
    m = Matrix3D::multiply(Matrix3D::scaling(scaleX(), scaleY(), 1), m);
    m = Matrix3D::multiply(Matrix3D::rotationX(rotationX_), m);
    m = Matrix3D::multiply(Matrix3D::rotationY(rotationY_), m);
    m = Matrix3D::multiply(Matrix3D::rotationZ(rotation()), m);
    matrix3D_ = Matrix3D::multiply(Matrix3D::translation(x(), y(), z_), m);
    return &matrix3D_;
}

Matrix3D Container3D::transformationMatrix3DToStage() const
{
    Matrix3D m = *transformationMatrix3D();
    // Ancestors without a 3D matrix have their 2D one lifted into 3D, so both kinds may be mixed
    // along the path.
    for (const DisplayObject* o = parent(); o; o = o->parent()) {
        const Matrix3D* own = o->transformationMatrix3D();
        m = Matrix3D::multiply(own ? *own : Matrix3D::from2D(o->transformationMatrix()), m);
    }
    return m;
}

bool Container3D::camera(Vector3& eye, double& focalLength) const
{
    auto* s = dynamic_cast<const Stage*>(const_cast<Container3D*>(this)->base());
    if (!s)
        return false;
    // A stage 800 wide with a field of view of pi/2 gives 800 / (2 * 1) = 400, so the eye sits at
    // z = -400.
    focalLength = s->stageWidth() / (2 * std::tan(s->fieldOfView() / 2));
    eye = {s->stageWidth() / 2, s->stageHeight() / 2, -focalLength};
    return true;
}

Point Container3D::planeToStage(const Point& plane) const
{
    Vector3 p = transformationMatrix3DToStage().transformPoint({plane.x, plane.y, 0});
    Vector3 eye;
    double f = 0;
    // f + p.z is the depth in front of the eye. At zero or less the division has no meaning, so
    // the point is returned unprojected.
    if (!camera(eye, f) || f + p.z <= 0)
        return {p.x, p.y};
    // With f = 400, a point at z = 400 gets s = 0.5 and shows halfway between its flat position
    // and the stage's centre.
    double s = f / (f + p.z);
    return {eye.x + (p.x - eye.x) * s, eye.y + (p.y - eye.y) * s};
}

bool Container3D::stageToPlane(const Point& stagePoint, Point& plane) const
{
    Matrix3D toPlane = transformationMatrix3DToStage().inverted();
    Vector3 eye;
    double f = 0;
    Vector3 from, through = toPlane.transformPoint({stagePoint.x, stagePoint.y, 0});
    if (camera(eye, f))
        from = toPlane.transformPoint(eye);
    else
        from = toPlane.transformPoint({stagePoint.x, stagePoint.y, -1});  // looking straight in
    // Both points are in the plane's own space, where the plane is z = 0. Equal z values mean that
    // the line of sight runs parallel to it and never meets it.
    double dz = through.z - from.z;
    if (std::abs(dz) < 1e-9)
        return false;
    double t = -from.z / dz;
    if (t < 0)
        return false;  // the plane lies behind the viewer there
    plane = {from.x + (through.x - from.x) * t, from.y + (through.y - from.y) * t};
    return true;
}

Rectangle Container3D::bounds(const DisplayObject* targetSpace) const
{
    Rectangle local = Container::bounds(this);
    BoundsBuilder onStage;
    for (Point corner : {Point(local.x, local.y), Point(local.right(), local.y), Point(local.x, local.bottom()),
                         Point(local.right(), local.bottom())})
        onStage.add(planeToStage(corner));
    Rectangle stageRect = onStage.result();
    if (!targetSpace)
        return stageRect;
    return targetSpace->transformationMatrixTo(nullptr).inverted().transformRect(stageRect);
}

DisplayObject* Container3D::hitTest(const Point& localPoint)
{
    if (!visible() || !touchable())
        return nullptr;
    // The caller mapped the point with the 2D transform; trace it from the stage instead.
    Point inParent = transformationMatrix().transformPoint(localPoint);
    Point onStage = parent() ? parent()->localToGlobal(inParent) : inParent;
    Point plane;
    if (!stageToPlane(onStage, plane))
        return nullptr;
    return Container::hitTest(plane);
}

} // namespace display
