#pragma once

#include "platform/display/BlendMode.h"
#include "platform/display/Color.h"
#include "platform/display/Matrix.h"
#include "platform/display/Mesh.h"
#include "platform/display/Rectangle.h"

#include <cstdint>
#include <vector>

// One frame as the painter hands it to the renderer: every batched vertex of the frame
// in one array (already in the pass's space, colours premultiplied), the index array,
// and the commands, grouped in passes.
//
// The per-batch state (BatchState) is what a draw call binds: texture, sampling, blend
// mode, style. Two neighbouring meshes share a draw call exactly when their states
// can batch. New kinds of state (a stencil level for masks, a render target for a pass)
// go here, so the renderer sees them per command.
//
// The pointers in a list are valid until the display tree changes: the renderer draws
// the list right after the painter made it.

namespace display {

struct BatchVertex {
    float x, y;
    float u, v;
    std::uint32_t color;  // premultiplied RGBA bytes
};

struct BatchState {
    TextureSource* texture = nullptr;  // nullptr: untextured (plain white)
    TextureSmoothing smoothing = TextureSmoothing::Bilinear;
    bool repeat = false;
    BlendMode blendMode = BlendMode::Normal;  // never Auto
    const MeshStyle* style = nullptr;         // nullptr: the standard look

    bool canBatchWith(const BatchState& other) const
    {
        if (texture != other.texture || blendMode != other.blendMode)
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
    Matrix modelview;            // DrawMesh: mesh space to pass space
    float alpha = 1;             // DrawMesh
};

// A run of commands drawn into one target: the back buffer, in pixels of viewport,
// showing the rectangle (0, 0, width, height) of the pass's space.
struct RenderPass {
    Rectangle viewport;
    double width = 0;
    double height = 0;
    bool clear = false;
    Rgb clearColor = Color::BLACK;
    double clearAlpha = 1;
    std::uint32_t firstCommand = 0;
    std::uint32_t commandCount = 0;
};

struct RenderList {
    std::vector<BatchVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<RenderCommand> commands;
    std::vector<RenderPass> passes;

    // Keeps the capacity, so a steady frame allocates nothing.
    void clear()
    {
        vertices.clear();
        indices.clear();
        commands.clear();
        passes.clear();
    }
};

} // namespace display
