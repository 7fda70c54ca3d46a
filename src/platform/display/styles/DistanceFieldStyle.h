#pragma once

#include "platform/display/geom/Color.h"
#include "platform/display/scene/MeshStyle.h"

// Draws a distance-field texture: its alpha is not coverage but the distance to a
// shape's edge (0.5 on the edge, more inside, less outside), so the shape stays sharp
// at any scale. The shape is filled with the mesh's colour; an outline of a width
// (in the texture's distance units, 0..0.5) and colour can surround it.
//
// softness: how much wider than the half pixel of antialiasing the edge fades, in
// pixels of the screen, so the shape is equally crisp at any size. The ring graphic
// uses softness 0.125 and a black outline of width 0.15.
//
// Meshes with equal settings share draw calls; a change asks for a redraw through
// the meshes that use it (Mesh::setStyle again, or setRequiresRedraw).

namespace display {

class DistanceFieldStyle : public MeshStyle {
public:
    static constexpr std::string_view PROGRAM = "distanceField";

    explicit DistanceFieldStyle(double softness = 0.125, double threshold = 0.5)
        : softness_(softness), threshold_(threshold)
    {
    }

    double softness() const { return softness_; }
    void setSoftness(double value) { softness_ = value; }
    double threshold() const { return threshold_; }
    void setThreshold(double value) { threshold_ = value; }

    // width 0 removes the outline.
    void setupOutline(double width, Rgb color = Color::BLACK, double alpha = 1);
    double outlineWidth() const { return outlineWidth_; }
    Rgb outlineColor() const { return outlineColor_; }
    void setOutlineColor(Rgb color) { outlineColor_ = color; }
    double outlineAlpha() const { return outlineAlpha_; }

    std::string_view programName() const override { return PROGRAM; }
    bool canBatchWith(const MeshStyle& other) const override;
    void writeUniforms(UniformWriter& writer) const override;

private:
    double softness_;
    double threshold_;
    double outlineWidth_ = 0;
    Rgb outlineColor_ = Color::BLACK;
    double outlineAlpha_ = 1;
};

} // namespace display
