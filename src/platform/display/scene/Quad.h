#pragma once

#include "platform/display/scene/Mesh.h"

// A rectangle of one colour (or of a texture, see Image) from (0, 0) to its size.
// Vertices: 0 top left, 1 top right, 2 bottom left, 3 bottom right; subclasses may move
// them (the foldable quad lowers its top corners) and call setVertexDataChanged().

namespace display {

class Quad : public Mesh {
public:
    Quad(double width, double height, Rgb color = Color::WHITE);

    // Sets the rectangle's own size (not the scale).
    virtual void resize(double width, double height);
    double quadWidth() const { return quadWidth_; }
    double quadHeight() const { return quadHeight_; }

    DisplayObject* hitTest(const Point& localPoint) override;

protected:
    // Writes positions and texture coordinates for the current size.
    virtual void setupVertices();

    double quadWidth_;
    double quadHeight_;
};

} // namespace display
