#pragma once

#include "platform/display/scene/MeshStyle.h"

// Takes a texture's transparency as the shape of a mask: where the texture is less
// opaque than the threshold the mesh leaves no mark, in the stencil or on screen. The
// torn edge of the paper-rip strips masks the pack this way. Vertex colours and alpha
// play no part.

namespace display {

class MaskStyle : public MeshStyle {
public:
    static constexpr std::string_view PROGRAM = "mask";

    explicit MaskStyle(double threshold = 0.5) : threshold_(threshold) {}
    double threshold() const { return threshold_; }

    std::string_view programName() const override { return PROGRAM; }
    bool canBatchWith(const MeshStyle& other) const override;
    void writeUniforms(UniformWriter& writer) const override { writer.setFloat("uThreshold", float(threshold_)); }

private:
    double threshold_;
};

} // namespace display
