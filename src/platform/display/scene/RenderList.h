#pragma once

#include "platform/display/geom/Color.h"
#include "platform/display/geom/Matrix.h"
#include "platform/display/geom/Matrix3D.h"
#include "platform/display/geom/Rectangle.h"
#include "platform/display/scene/BlendMode.h"
#include "platform/display/scene/Mesh.h"

#include <cstdint>
#include <vector>

// One frame as the painter hands it to the renderer: every batched vertex of the frame
// in one array (already in the space of their pass or of their 3D container, colours
// premultiplied), the index array, the 3D spaces, and the commands, grouped in passes.
//
// The per-batch state (BatchState) is what a draw call binds: texture, sampling, blend
// mode, style, the 3D space and the stencil (masks). Two neighbouring meshes share a
// draw call exactly when their states can batch.
//
// Passes run in order; each draws into the back buffer or into a render target (a
// texture: filters, render textures). A pass that a filter interrupted is resumed by a
// later pass into the same target that does not clear.
//
// The pointers in a list are valid until the display tree changes: the renderer draws
// the list right after the painter made it.

namespace display {

class TextureSource;

struct BatchVertex {
    float x, y;
    float u, v;
    std::uint32_t color;  // premultiplied RGBA bytes
};

// What mask geometry does to the stencil where it is drawn (it draws no colour).
enum class StencilWrite : std::uint8_t { None, Increment, Decrement };

struct BatchState {
    TextureSource* texture = nullptr;  // nullptr: untextured (plain white)
    TextureSmoothing smoothing = TextureSmoothing::Bilinear;
    bool repeat = false;
    BlendMode blendMode = BlendMode::Normal;  // never Auto
    const MeshStyle* style = nullptr;         // nullptr: the standard look
    // The 3D container the vertices lie in (RenderList::spaces); -1: the pass's plane.
    std::int32_t space = -1;
    // Drawn only where the stencil holds this value; 0 (outside every mask) draws
    // everywhere. Mask geometry tests against it too.
    std::uint8_t stencilRef = 0;
    StencilWrite stencilWrite = StencilWrite::None;

    bool canBatchWith(const BatchState& other) const
    {
        if (texture != other.texture || blendMode != other.blendMode || space != other.space ||
            stencilRef != other.stencilRef || stencilWrite != other.stencilWrite)
            return false;
        // Sampling only matters when there is something to sample.
        if (texture && (smoothing != other.smoothing || repeat != other.repeat))
            return false;
        if (style == other.style)
            return true;
        return style && other.style && style->canBatchWith(*other.style);
    }
};

enum class RenderCommandKind {
    DrawBatch,  // indices [firstIndex, firstIndex + indexCount) of the frame's arrays
    DrawMesh,   // one mesh from its GPU copy, with its own transform and alpha
};

struct RenderCommand {
    RenderCommandKind kind = RenderCommandKind::DrawBatch;
    BatchState state;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    const Mesh* mesh = nullptr;  // DrawMesh
    Matrix modelview;            // DrawMesh: mesh space to the space of state.space
    float alpha = 1;             // DrawMesh
    // Every pixel the command draws has full alpha: normal blending would keep nothing
    // of what lies beneath, so the renderer draws it without blending.
    bool opaque = false;
};

// The lights of the stage, as the light style sees them: in the pass's 3D space.
struct Lighting {
    static constexpr int MAX_DIRECTIONAL = 4;
    bool present = false;  // no light at all: lit meshes are drawn unlit
    float ambient[3] = {0, 0, 0};
    int directionalCount = 0;
    float directions[MAX_DIRECTIONAL][3] = {};  // where the light travels, unit length
    float colors[MAX_DIRECTIONAL][3] = {};
};

// A run of commands drawn into one target, in pixels of viewport, showing the
// rectangle (0, 0, width, height) of the pass's space.
struct RenderPass {
    TextureSource* target = nullptr;  // nullptr: the back buffer
    Rectangle viewport;
    double width = 0;
    double height = 0;
    bool clear = false;
    Rgb clearColor = Color::BLACK;
    double clearAlpha = 1;
    // After the pass, the target's pixels are read back into its source, so it can be
    // restored after a lost context (render textures).
    bool readBack = false;
    // Distance of the viewer from the z = 0 plane, in points: the perspective of 3D
    // containers, seen from the pass's centre.
    double focalLength = 1000;
    Lighting lighting;
    std::uint32_t firstCommand = 0;
    std::uint32_t commandCount = 0;
};

struct RenderList {
    std::vector<BatchVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<RenderCommand> commands;
    std::vector<RenderPass> passes;
    std::vector<Matrix3D> spaces;  // 3D containers' transforms into their pass's space

    // Keeps the capacity, so a steady frame allocates nothing.
    void clear()
    {
        vertices.clear();
        indices.clear();
        commands.clear();
        passes.clear();
        spaces.clear();
    }
};

} // namespace display
