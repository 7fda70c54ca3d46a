#pragma once

#include "platform/display/geom/Matrix3D.h"
#include "platform/display/scene/DisplayObject.h"
#include "platform/display/scene/RenderList.h"

#include <vector>

// A light of the stage for meshes drawn with the light style. Ambient light falls on
// every surface alike; a directional light falls from one direction, from far away:
// it points along its own x axis (like a 2D object with rotation 0 points right),
// turned by rotationX, rotationY and rotation (about z), and by the rotations of the
// containers it lies in. It shows nothing and takes no touches; it lights while it is
// on the stage, wherever it lies in the tree.

namespace display {

class Light : public DisplayObject {
public:
    enum class Kind { Ambient, Directional };

    explicit Light(Kind kind, Rgb color = Color::WHITE, double intensity = 1);

    Kind kind() const { return kind_; }
    Rgb color() const { return color_; }
    void setColor(Rgb color);
    double intensity() const { return intensity_; }
    void setIntensity(double value);
    double rotationX() const { return rotationX_; }
    void setRotationX(double radians);
    double rotationY() const { return rotationY_; }
    void setRotationY(double radians);

    // The direction the light travels in, in the stage's space, unit length.
    Vector3 direction() const;

    // The lights as the renderer takes them (the first Lighting::MAX_DIRECTIONAL
    // directional ones count).
    static Lighting collect(const std::vector<const Light*>& lights);

    DisplayObject* hitTest(const Point&) override { return nullptr; }
    void render(Painter&) override {}

protected:
    void setStage(Stage* stage) override;

private:
    Kind kind_;
    Rgb color_;
    double intensity_;
    double rotationX_ = 0;
    double rotationY_ = 0;
};

} // namespace display
