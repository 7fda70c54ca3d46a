/*
 * Keeps a light's settings, registers it with the stage it is on, and turns a list of lights into
 * the values the renderer works with. Changed settings ask for a redraw; nothing is cached, so
 * collect() works out each direction anew from the light's rotations and its ancestors'
 * transforms.
 */
#include "platform/display/scene/Light.h"

#include "platform/display/scene/Stage.h"

#include <cmath>

namespace display {

Light::Light(Kind kind, Rgb color, double intensity) : kind_(kind), color_(color), intensity_(intensity)
{
    setTouchable(false);
}

void Light::setColor(Rgb color)
{
    color_ = color;
    setRequiresRedraw();
}

void Light::setIntensity(double value)
{
    intensity_ = value;
    setRequiresRedraw();
}

void Light::setRotationX(double radians)
{
    rotationX_ = radians;
    setRequiresRedraw();
}

void Light::setRotationY(double radians)
{
    rotationY_ = radians;
    setRequiresRedraw();
}

// The light leaves its old stage before the base class replaces stage(), since the old pointer is
// needed for that. A null stage just removes it.
void Light::setStage(Stage* stage)
{
    if (this->stage())
        this->stage()->removeLight(this);
    DisplayObject::setStage(stage);
    if (stage)
        stage->addLight(this);
}

Vector3 Light::direction() const
{
    Matrix3D own = Matrix3D::multiply(Matrix3D::rotationZ(rotation()),
                                      Matrix3D::multiply(Matrix3D::rotationY(rotationY_),
                                                         Matrix3D::rotationX(rotationX_)));
    Vector3 v = own.transformDirection({1, 0, 0});
    // From the nearest container outwards. Scaled containers can change the vector's length, so it
    // is normalised after the walk.
    for (const DisplayObject* o = parent(); o; o = o->parent()) {
        const Matrix3D* m3 = o->transformationMatrix3D();
        v = m3 ? m3->transformDirection(v) : Matrix3D::from2D(o->transformationMatrix()).transformDirection(v);
    }
    double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A container scaled to nothing can shrink the vector to zero; the x axis then stands in
    // rather than a division by zero.
    if (length <= 0)
        return {1, 0, 0};
    return {v.x / length, v.y / length, v.z / length};
}

// Ambient lights add up into one colour, while directional ones fill slots in list order until
// these run out. A channel of 255 at intensity 0.5 becomes 0.5; values above 1 are not clamped
// here.
Lighting Light::collect(const std::vector<const Light*>& lights)
{
    Lighting out;
    for (const Light* light : lights) {
        if (!light->visible())
            continue;
        out.present = true;
        float rgb[3] = {float(Color::red(light->color_) / 255.0 * light->intensity_),
                        float(Color::green(light->color_) / 255.0 * light->intensity_),
                        float(Color::blue(light->color_) / 255.0 * light->intensity_)};
        if (light->kind_ == Kind::Ambient) {
            for (int i = 0; i < 3; ++i)
                out.ambient[i] += rgb[i];
        } else if (out.directionalCount < Lighting::MAX_DIRECTIONAL) {
            Vector3 d = light->direction();
            int k = out.directionalCount++;
            out.directions[k][0] = float(d.x);
            out.directions[k][1] = float(d.y);
            out.directions[k][2] = float(d.z);
            for (int i = 0; i < 3; ++i)
                out.colors[k][i] = rgb[i];
        }
    }
    return out;
}

} // namespace display
