#pragma once

#include <string_view>

// How a mesh is shaded. The standard look (texture times vertex colour) needs no
// style; a style names another GPU program and gives it its parameters as uniforms:
// the distance-field, light and mask styles are styles. Meshes whose styles can batch
// with each other (same program, same parameters) share a draw call.
//
// The core knows programs only by name; the renderer maps the name to its shaders.
// Styles are shared between meshes (std::shared_ptr) and must not change while a frame
// is being drawn; a change asks the meshes' stage for a redraw through the meshes.

namespace display {

class Texture;

// What a style writes its parameters into; the renderer implements it.
class UniformWriter {
public:
    virtual ~UniformWriter() = default;
    virtual void setFloat(std::string_view name, float value) = 0;
    virtual void setVec4(std::string_view name, float x, float y, float z, float w) = 0;
    // A uniform array of floats (float name[count] in the shader).
    virtual void setFloatArray(std::string_view name, const float* values, int count) = 0;
    // A second texture (texture unit 1 and up), such as a mask style's shape.
    virtual void setTexture(std::string_view name, int unit, const Texture* texture) = 0;
};

class MeshStyle {
public:
    static constexpr std::string_view DEFAULT_PROGRAM = "default";

    virtual ~MeshStyle() = default;
    virtual std::string_view programName() const { return DEFAULT_PROGRAM; }
    // Two meshes may share a draw call only if their styles say so.
    virtual bool canBatchWith(const MeshStyle& other) const { return programName() == other.programName(); }
    virtual void writeUniforms(UniformWriter&) const {}
};

} // namespace display
