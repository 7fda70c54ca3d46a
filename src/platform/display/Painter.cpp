/*
 * Turns a tree of display objects into a flat frame of vertices, indices and commands, grouped in
 * passes. A frame runs beginFrame, then beginPass and renderRoot for each pass, then finishFrame.
 * renderObject pushes the combined matrix, alpha and blend mode, and whatever the object then
 * draws through drawMesh uses that top state. Batchable meshes are transformed here and merged
 * into the last command where the states match; the others get a command of their own.
 */
#include "platform/display/Painter.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/Mesh.h"

#include <cmath>


namespace display {


Painter::Painter()
{
    states_.reserve(32);
    states_.push_back({});
}

void Painter::beginFrame()
{
    list_.clear();
    stats_ = {};
    states_.resize(1);
    states_[0] = {};
    batchOpen_ = false;
}

void Painter::beginPass(const Rectangle& viewport, double width, double height, bool clear, Rgb clearColor,
                        double clearAlpha)
{
    closePass();
    RenderPass pass;
    pass.viewport = viewport;
    pass.width = width;
    pass.height = height;
    pass.clear = clear;
    pass.clearColor = clearColor;
    pass.clearAlpha = clearAlpha;
    pass.firstCommand = std::uint32_t(list_.commands.size());
    list_.passes.push_back(pass);
    // A pass owns a contiguous range of commands, so a batch must not continue across its start.
    batchOpen_ = false;
    // An 800-pixel viewport over a width of 400 gives 2; a width of 0 falls back to 1.
    pixelsPerPoint_ = width > 0 ? viewport.width / width : 1;
}

void Painter::closePass()
{
    if (list_.passes.empty())
        return;
    auto& pass = list_.passes.back();
    pass.commandCount = std::uint32_t(list_.commands.size()) - pass.firstCommand;
}

void Painter::renderRoot(DisplayObject& root)
{
    states_.resize(1);
    states_[0] = {};
    if (root.hasVisibleArea())
        renderObject(root);
}

void Painter::renderObject(DisplayObject& object)
{
    const State& parent = states_.back();
    State next;
    next.modelview = object.transformationMatrix().concat(parent.modelview);
    next.alpha = parent.alpha * object.alpha();
    next.blendMode = object.blendMode() == BlendMode::Auto ? parent.blendMode : object.blendMode();
    // parent refers into states_, and this push may move the vector's storage, so parent must not
    // be used after it.
    states_.push_back(next);
    object.render(*this);
    states_.pop_back();
}

void Painter::drawMesh(const Mesh& mesh)
{
    if (mesh.indexData().size() == 0)
        return;
    const State& s = states_.back();
    BatchState batch;
    batch.texture = mesh.texture() ? mesh.texture()->sourcePtr() : nullptr;
    batch.smoothing = mesh.smoothing();
    batch.repeat = mesh.textureRepeat() && mesh.texture() && mesh.texture()->coversSource();
    batch.blendMode = s.blendMode;
    batch.style = mesh.style().get();
    ++stats_.drawnObjects;

    // The command points at the mesh instead of copying its vertices, so the mesh must stay alive
    // until the list has been drawn. Closing the batch keeps later meshes behind this one.
    if (!mesh.batchable()) {
        RenderCommand command;
        command.kind = RenderCommandKind::DrawMesh;
        command.state = batch;
        command.mesh = &mesh;
        command.modelview = s.modelview;
        command.alpha = float(s.alpha);
        command.indexCount = std::uint32_t(mesh.indexData().size());
        list_.commands.push_back(command);
        batchOpen_ = false;
        return;
    }
    appendBatched(mesh, batch);
}

void Painter::appendBatched(const Mesh& mesh, const BatchState& batch)
{
    bool join = batchingEnabled_ && batchOpen_ && !list_.commands.empty() &&
                list_.commands.back().kind == RenderCommandKind::DrawBatch &&
                list_.commands.back().state.canBatchWith(batch);
    if (!join) {
        RenderCommand command;
        command.state = batch;
        command.firstIndex = std::uint32_t(list_.indices.size());
        list_.commands.push_back(command);
        batchOpen_ = true;
    }

    const State& s = states_.back();
    const Matrix& m = s.modelview;
    const float a = float(m.a), b = float(m.b), c = float(m.c), d = float(m.d);
    float tx = float(m.tx), ty = float(m.ty);
    // At 2 pixels per point, 10.3 becomes round(20.6) / 2 = 10.5.
    if (mesh.pixelSnapping() && m.b == 0 && m.c == 0) {
        // Unrotated meshes land on whole pixels: thin lines stay crisp.
        tx = float(std::round(m.tx * pixelsPerPoint_) / pixelsPerPoint_);
        ty = float(std::round(m.ty * pixelsPerPoint_) / pixelsPerPoint_);
    }
    const float alpha = float(s.alpha);
    float u0 = 0, v0 = 0, us = 1, vs = 1;
    if (const Texture* texture = mesh.texture().get()) {
        // Maps the mesh's 0..1 coordinates into the texture's part of its source: for a part from
        // 0.25 to 0.75, 0 goes to 0.25 and 1 to 0.75.
        u0 = texture->sourceU(0);
        v0 = texture->sourceV(0);
        us = texture->sourceU(1) - u0;
        vs = texture->sourceV(1) - v0;
    }

    const VertexData& vertices = mesh.vertexData();
    const std::uint32_t base = std::uint32_t(list_.vertices.size());
    list_.vertices.resize(base + vertices.size());
    BatchVertex* out = list_.vertices.data() + base;
    // Neighbouring vertices mostly share colour and alpha: pack each run once.
    Rgb lastColor = vertices.size() ? ~vertices[0].color : 0;
    float lastAlpha = -1;
    std::uint32_t packed = 0;
    for (const Vertex& v : vertices) {
        out->x = a * v.x + c * v.y + tx;
        out->y = b * v.x + d * v.y + ty;
        out->u = u0 + v.u * us;
        out->v = v0 + v.v * vs;
        // lastColor starts as the complement of the first colour, so the first vertex is packed
        // whatever its values.
        if (v.color != lastColor || v.alpha != lastAlpha) {
            lastColor = v.color;
            lastAlpha = v.alpha;
            packed = Color::premultiplied(v.color, v.alpha * alpha);
        }
        out->color = packed;
        ++out;
    }

    const IndexData& indices = mesh.indexData();
    const std::size_t first = list_.indices.size();
    list_.indices.resize(first + indices.size());
    std::uint32_t* idx = list_.indices.data() + first;
    // A mesh's indices count from its own first vertex; after 100 earlier vertices, 0, 1, 2 become
    // 100, 101, 102.
    for (std::size_t i = 0; i < indices.size(); ++i)
        idx[i] = base + indices[i];
    list_.commands.back().indexCount += std::uint32_t(indices.size());
}

void Painter::finishFrame()
{
    // beginPass closes only the pass before it, so the last one is closed here.
    closePass();
    stats_.drawCalls = int(list_.commands.size());
}

} // namespace display
