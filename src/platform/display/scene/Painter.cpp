/*
 * Turns a walk through the display tree into a list of passes, commands, vertices and indices that
 * is drawn afterwards. A frame goes from beginFrame() through beginPass() or beginTargetPass() and
 * renderRoot() to finishFrame(). states_ carries the transform, alpha and blend mode that objects
 * inherit, passStack_ the nested render targets, and stencilLevel_ the depth of open masks. Meshes
 * arrive in drawMesh(), which joins them to the last command where their states allow it. Opaque
 * quads are noted on the way, and once they fill the viewport the commands beneath them are
 * dropped.
 */
#include "platform/display/scene/Painter.h"

#include "platform/display/scene/DisplayObject.h"
#include "platform/display/scene/FragmentFilter.h"
#include "platform/display/scene/Light.h"
#include "platform/display/scene/Mesh.h"
#include "platform/display/scene/PassSpace.h"
#include "platform/display/scene/PixelCoverage.h"
#include "platform/display/scene/Stage.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace display {

Painter::Painter()
{
    states_.reserve(32);
    states_.push_back({});
    passStack_.reserve(8);
}

void Painter::beginFrame(const Stage* environment)
{
    list_.clear();
    stats_ = {};
    states_.resize(1);
    states_[0] = {};
    passStack_.clear();
    cachedThisFrame_.clear();
    batchOpen_ = false;
    stencilLevel_ = 0;
    maskWrite_ = StencilWrite::None;
    focalLength_ = 1000;
    lighting_ = {};
    if (environment) {
        // The stage's width seen at the field of view: objects at z = 0 keep their size.
        double halfFov = std::clamp(environment->fieldOfView(), 0.01, 3.1) / 2;
        // Example: a stage 1000 wide seen at 90 degrees gives 1000 / (2 * tan 45°) = 500. The
        // clamp keeps the half angle above 0 and below a right angle, where the tangent would be
        // zero or run off to infinity.
        focalLength_ = environment->stageWidth() / (2 * std::tan(halfFov));
        lighting_ = Light::collect(environment->lights());
    }
}

void Painter::beginPass(const Rectangle& viewport, double width, double height, Clear clear, Rgb clearColor,
                        double clearAlpha)
{
    closePass();
    RenderPass setup;
    setup.viewport = viewport;
    setup.width = width;
    setup.height = height;
    setup.clear = clear == Clear::Yes;
    setup.clearColor = clearColor;
    setup.clearAlpha = clearAlpha;
    startWith(setup);
}

RenderPass Painter::targetSetup(TextureSource& target, double width, double height, Clear clear, Rgb clearColor,
                                double clearAlpha, ReadBack readBack)
{
    RenderPass setup;
    setup.target = &target;
    setup.viewport = {0, 0, double(target.width()), double(target.height())};
    setup.width = width;
    setup.height = height;
    setup.clear = clear == Clear::Yes;
    setup.clearColor = clearColor;
    setup.clearAlpha = clearAlpha;
    setup.readBack = readBack == ReadBack::Yes;
    return setup;
}

void Painter::beginTargetPass(TextureSource& target, double width, double height, Clear clear, Rgb clearColor,
                              double clearAlpha, ReadBack readBack)
{
    closePass();
    startWith(targetSetup(target, width, height, clear, clearColor, clearAlpha, readBack));
}

// Starts from nothing: render targets still pushed are forgotten, and so are inherited states and
// open masks.
void Painter::startWith(const RenderPass& setup)
{
    passStack_.clear();
    passStack_.push_back({setup, 0});
    stencilLevel_ = 0;
    states_.resize(1);
    states_[0] = {};
    openPass(setup);
}

// A pass is a range of the shared command list: its start is fixed here and its length is filled
// in by closePass(). Batches and covers end with the pass, since a command belongs to one pass and
// covers are measured in that pass's pixels. A viewport 800 pixels wide showing 400 points gives 2
// pixels per point.
void Painter::openPass(const RenderPass& setup)
{
    RenderPass pass = setup;
    pass.firstCommand = std::uint32_t(list_.commands.size());
    pass.commandCount = 0;
    pass.focalLength = focalLength_;
    pass.lighting = lighting_;
    list_.passes.push_back(pass);
    batchOpen_ = false;
    coverCount_ = 0;
    pixelsPerPoint_ = setup.width > 0 ? setup.viewport.width / setup.width : 1;
}

// The count is worked out from the list's size, so closing a pass a second time with nothing added
// gives the same result.
void Painter::closePass()
{
    if (list_.passes.empty())
        return;
    auto& pass = list_.passes.back();
    pass.commandCount = std::uint32_t(list_.commands.size()) - pass.firstCommand;
    // A resumed pass that got nothing to draw is not worth a target switch.
    if (pass.commandCount == 0 && !pass.clear && !pass.readBack)
        list_.passes.pop_back();
}

// Interrupts the current pass to draw into another target; popRenderTarget() must follow to resume
// it. The new target counts its masks from 0 and starts with a fresh state, so the caller's
// transform, alpha and blend mode do not leak into the picture.
void Painter::pushRenderTarget(TextureSource& target, double width, double height, Clear clear, Rgb clearColor,
                               double clearAlpha, ReadBack readBack)
{
    assert(!passStack_.empty() && "Painter::pushRenderTarget: no pass is open");
    if (passStack_.empty())
        return;
    passStack_.back().stencilLevel = stencilLevel_;
    // Cleared on the listed pass, while the setup on passStack_ keeps the flag, so the resumed
    // pass carries it again. This has to come before closePass(), which keeps an empty pass that
    // reads back.
    if (!list_.passes.empty())
        list_.passes.back().readBack = false;  // only the pass that finishes the target reads back
    closePass();
    RenderPass setup = targetSetup(target, width, height, clear, clearColor, clearAlpha, readBack);
    passStack_.push_back({setup, 0});
    stencilLevel_ = 0;
    states_.push_back({});
    openPass(setup);
}

void Painter::popRenderTarget()
{
    assert(passStack_.size() > 1 && "Painter::popRenderTarget: no render target was pushed");
    if (passStack_.size() < 2)
        return;
    closePass();
    passStack_.pop_back();
    states_.pop_back();
    RenderPass resume = passStack_.back().setup;
    // Clearing again would wipe what the target received before the interruption.
    resume.clear = false;
    stencilLevel_ = passStack_.back().stencilLevel;
    openPass(resume);
}

// Example: for a root at x 30 and an identity matrix, the starting state moves by -30 and the
// root's own transform by +30, so it is drawn at 0.
void Painter::renderRoot(DisplayObject& root, const std::optional<Matrix>& matrix, double alpha)
{
    states_.resize(1);
    states_[0] = {};
    states_[0].alpha = alpha;
    // renderObject applies the root's own transform: undo it for the one given.
    if (matrix)
        states_[0].modelview = root.transformationMatrix().inverted().concat(*matrix);
    if (root.hasVisibleArea())
        renderObject(root);
}

// Within a mask the alpha is not asked for: a fully transparent child still adds its shape.
bool Painter::shouldDraw(const DisplayObject& child) const
{
    if (drawsMask())
        return child.visible() && child.scaleX() != 0 && child.scaleY() != 0;
    return child.hasVisibleArea();
}

// Pushes the object's state, which its children find at the top of states_ as their parent's, and
// pops it after drawing. Transforms run from the object outwards: its own first, then the
// parent's.
void Painter::renderObject(DisplayObject& object)
{
    const State parent = states_.back();
    State next;
    if (const Matrix3D* local = object.transformationMatrix3D()) {
        // A 3D container: its children lie in its plane, placed by the 3D transform.
        Matrix3D outer = Matrix3D::from2D(parent.modelview);
        if (parent.space >= 0)
            outer = Matrix3D::multiply(list_.spaces[std::size_t(parent.space)], outer);
        // next.modelview stays the identity: the parent's 2D transform is already part of the new
        // space, and the children's 2D transforms start over within it.
        list_.spaces.push_back(Matrix3D::multiply(outer, *local));
        next.space = std::int32_t(list_.spaces.size() - 1);
    } else {
        next.modelview = object.transformationMatrix().concat(parent.modelview);
        next.space = parent.space;
    }
    if (drawsMask()) {
        next.alpha = 1;
        next.blendMode = BlendMode::Normal;
    } else {
        // Alpha multiplies down the tree: 0.5 inside 0.5 draws at 0.25. Auto takes over the
        // parent's blend mode.
        next.alpha = parent.alpha * object.alpha();
        next.blendMode = object.blendMode() == BlendMode::Auto ? parent.blendMode : object.blendMode();
    }
    states_.push_back(next);
    // Masks and filters of what is drawn as a mask do not count: only its shape does.
    const bool masked = object.mask() && !drawsMask();
    // Comes after the push, so the mask is placed in the object's own space and moves with it.
    if (masked)
        beginMask(object);
    if (object.filter() && !drawsMask())
        object.filter()->render(*this, object);
    else
        object.render(*this);
    if (masked)
        endMask(object);
    states_.pop_back();
}

// Draws the object with the given matrix in place of its own transform, and without its alpha,
// blend mode, mask or filter. Going straight to render() also keeps a filter that draws its own
// object from being called again without end.
void Painter::renderContent(DisplayObject& object, const Matrix& modelview)
{
    State content;
    content.modelview = modelview;
    states_.push_back(content);
    object.render(*this);
    states_.pop_back();
}

// Raises the stencil by one where the object may show; the content is then drawn against the
// raised level. Example at level 0: a plain mask lifts its shape to 1. An inverted one lifts the
// whole pass to 1 and lowers the shape back to 0, so the content shows around it.
void Painter::beginMask(DisplayObject& object)
{
    const std::uint8_t level = stencilLevel_;
    assert(level < 255 && "Painter::beginMask: masks nested too deep for the stencil");
    if (level == 255)
        return;
    if (!object.maskInverted()) {
        drawMaskGeometry(*object.mask(), StencilWrite::Increment, level);
    } else {
        // Everything of the current clip is raised, then the mask's shape lowered back.
        drawPassRectangle(StencilWrite::Increment, level);
        drawMaskGeometry(*object.mask(), StencilWrite::Decrement, std::uint8_t(level + 1));
    }
    stencilLevel_ = std::uint8_t(level + 1);
}

// Takes back what beginMask() raised. A plain mask is drawn a second time to do so, so its shape
// must not change while the masked object is drawn. For an inverted mask the rectangle is enough,
// because the shape itself was lowered at the start.
void Painter::endMask(DisplayObject& object)
{
    if (stencilLevel_ == 0)
        return;
    const std::uint8_t inside = stencilLevel_;
    if (!object.maskInverted())
        drawMaskGeometry(*object.mask(), StencilWrite::Decrement, inside);
    else
        drawPassRectangle(StencilWrite::Decrement, inside);
    stencilLevel_ = std::uint8_t(inside - 1);
}

void Painter::drawMaskGeometry(DisplayObject& mask, StencilWrite write, std::uint8_t ref)
{
    maskWrite_ = write;
    maskRef_ = ref;
    renderObject(mask);
    // A plain reset will do, with no earlier value to restore: renderObject() ignores masks on
    // objects that are drawn as part of a mask.
    maskWrite_ = StencilWrite::None;
}

// Uses the identity matrix rather than the current state, so it fills the pass wherever the masked
// object lies.
void Painter::drawPassRectangle(StencilWrite write, std::uint8_t ref)
{
    const RenderPass& pass = passStack_.back().setup;
    BatchState batch;
    batch.stencilRef = ref;
    batch.stencilWrite = write;
    batchFor(batch);
    list_.commands.back().opaque = false;
    appendQuad(Matrix(), {0, 0, pass.width, pass.height}, {0, 0, 1, 1}, 0xFFFFFFFFu);
}

void Painter::drawMesh(const Mesh& mesh)
{
    if (mesh.indexData().size() == 0)
        return;
    const State& s = states_.back();
    BatchState batch;
    batch.space = s.space;
    ++stats_.drawnObjects;

    // Mask shapes are batched even if the mesh is not batchable, and without a style the texture
    // is left out, so the triangles count in full.
    if (drawsMask()) {
        // Only the shape counts; a style (the mask style) may cut it from the texture.
        if (mesh.style()) {
            batch.texture = mesh.texture() ? mesh.texture()->sourcePtr() : nullptr;
            batch.smoothing = mesh.smoothing();
            batch.style = mesh.style().get();
        }
        batch.stencilRef = maskRef_;
        batch.stencilWrite = maskWrite_;
        appendBatched(mesh, batch, 1);
        return;
    }

    batch.texture = mesh.texture() ? mesh.texture()->sourcePtr() : nullptr;
    batch.smoothing = mesh.smoothing();
    // A region of a larger source must not repeat: coordinates beyond its edge would reach its
    // neighbours in that source.
    batch.repeat = mesh.textureRepeat() && mesh.texture() && mesh.texture()->coversSource();
    batch.blendMode = s.blendMode;
    batch.style = mesh.style().get();
    batch.stencilRef = stencilLevel_;

    if (!mesh.batchable()) {
        RenderCommand command;
        command.kind = RenderCommandKind::DrawMesh;
        command.state = batch;
        // The command holds a pointer rather than a copy, so the mesh has to stay alive and
        // unchanged until the list is drawn.
        command.mesh = &mesh;
        command.modelview = s.modelview;
        command.alpha = float(s.alpha);
        command.indexCount = std::uint32_t(mesh.indexData().size());
        command.opaque = s.alpha >= 1 && !batch.style && (!batch.texture || batch.texture->isOpaque()) &&
                         std::all_of(mesh.vertexData().begin(), mesh.vertexData().end(),
                                     [](const Vertex& v) { return v.alpha >= 1; });
        list_.commands.push_back(command);
        // The next batched mesh has to start a new command, or it would be drawn before this one.
        batchOpen_ = false;
        return;
    }
    appendBatched(mesh, batch, float(s.alpha));
}

// Makes the last command one that this state can be added to. Earlier commands are not considered
// even if their state fits, since joining them would draw the mesh beneath what came in between.
// Call it before adding indices: a new command starts at the current end of the index list.
void Painter::batchFor(const BatchState& state)
{
    bool join = batchingEnabled_ && batchOpen_ && !list_.commands.empty() &&
                list_.commands.back().kind == RenderCommandKind::DrawBatch &&
                list_.commands.back().state.canBatchWith(state);
    if (!join) {
        RenderCommand command;
        command.state = state;
        command.firstIndex = std::uint32_t(list_.indices.size());
        command.opaque = true;  // until a mesh that is not joins it
        list_.commands.push_back(command);
        batchOpen_ = true;
    }
}

// Applies the 2D transform here on the CPU, so meshes at different places can share one command. A
// 3D space is left to the command's state.
void Painter::appendBatched(const Mesh& mesh, const BatchState& batch, float alpha)
{
    batchFor(batch);
    const State& s = states_.back();
    const Matrix& m = s.modelview;
    const float a = float(m.a), b = float(m.b), c = float(m.c), d = float(m.d);
    float tx = float(m.tx), ty = float(m.ty);
    if (mesh.pixelSnapping() && m.b == 0 && m.c == 0 && s.space < 0) {
        // Unrotated meshes land on whole pixels: thin lines stay crisp.
        tx = float(std::round(m.tx * pixelsPerPoint_) / pixelsPerPoint_);
        ty = float(std::round(m.ty * pixelsPerPoint_) / pixelsPerPoint_);
    }
    float u0 = 0, v0 = 0, us = 1, vs = 1;
    if (const Texture* texture = mesh.texture().get(); texture && batch.texture) {
        // Maps the mesh's 0..1 onto the texture's part of its source: for a region from 0.25 to
        // 0.5, u 0.5 becomes 0.25 + 0.5 * 0.25 = 0.375.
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
    // An alpha of -1 and the inverted first colour make sure that the first vertex is packed.
    float lastAlpha = -1;
    float leastAlpha = alpha;
    std::uint32_t packed = 0;
    for (const Vertex& v : vertices) {
        out->x = a * v.x + c * v.y + tx;
        out->y = b * v.x + d * v.y + ty;
        out->u = u0 + v.u * us;
        out->v = v0 + v.v * vs;
        if (v.color != lastColor || v.alpha != lastAlpha) {
            lastColor = v.color;
            lastAlpha = v.alpha;
            packed = Color::premultiplied(v.color, v.alpha * alpha);
            leastAlpha = std::min(leastAlpha, v.alpha * alpha);
        }
        out->color = packed;
        ++out;
    }

    const IndexData& indices = mesh.indexData();
    const std::size_t first = list_.indices.size();
    list_.indices.resize(first + indices.size());
    std::uint32_t* idx = list_.indices.data() + first;
    // A mesh's indices count from its own first vertex; base moves them to where its vertices lie
    // in the shared list.
    for (std::size_t i = 0; i < indices.size(); ++i)
        idx[i] = base + indices[i];
    RenderCommand& command = list_.commands.back();
    command.indexCount += std::uint32_t(indices.size());

    const bool opaque = !drawsMask() && !batch.style && leastAlpha >= 1 && (!batch.texture || batch.texture->isOpaque());
    // One mesh that is not opaque takes the mark from the whole command.
    command.opaque = command.opaque && opaque;
    // Only normal blending lets full alpha hide what is beneath; no blending always does.
    const bool hides = !drawsMask() && !batch.style &&
                       (batch.blendMode == BlendMode::None || (opaque && batch.blendMode == BlendMode::Normal));
    // Under a mask the quad may show in part, so its corners would claim too many pixels.
    if (hides && stencilLevel_ == 0 && vertices.size() == 4 && indices.size() == 6 &&
        hiddenLayers_ == HiddenLayers::Skipped)
        noteOpaqueQuad(base, first);
}

// Records the pixels a quad hides for certain. Its corners must form an upright rectangle on
// screen and its two triangles must fill it; in any other case it is passed over, which costs a
// saving but leaves the picture as it is. Once the recorded covers fill the viewport, what lies
// beneath is dropped.
void Painter::noteOpaqueQuad(std::uint32_t base, std::size_t firstIndex)
{
    const RenderPass& pass = list_.passes.back();
    PassSpace space(pass, list_.spaces);
    const std::int32_t in = list_.commands.back().state.space;
    Point p[4];
    for (int k = 0; k < 4; ++k) {
        const BatchVertex& v = list_.vertices[base + std::uint32_t(k)];
        if (!space.toPixels(in, v.x, v.y, p[k]))
            return;
    }
    // Upright: every corner on one of two columns and one of two rows, each corner once.
    constexpr double kSame = 1e-4;
    double left = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), right = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    double top = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), bottom = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    if (right - left <= kSame || bottom - top <= kSame)
        return;
    int seen = 0;
    int corner[4];
    for (int k = 0; k < 4; ++k) {
        bool atLeft = std::abs(p[k].x - left) < kSame, atRight = std::abs(p[k].x - right) < kSame;
        bool atTop = std::abs(p[k].y - top) < kSame, atBottom = std::abs(p[k].y - bottom) < kSame;
        if (!(atLeft || atRight) || !(atTop || atBottom))
            return;
        // Numbers the corners 0 left top, 1 right top, 2 left bottom and 3 right bottom, so
        // diagonal pairs (0 and 3, 1 and 2) differ in both bits and their XOR is 3.
        corner[k] = (atRight ? 1 : 0) + (atBottom ? 2 : 0);
        seen |= 1 << corner[k];
    }
    if (seen != 0xF)
        return;
    // Two triangles fill it when the corners they leave out lie diagonally apart.
    const std::uint32_t* idx = list_.indices.data() + firstIndex;
    // Example: for the indices 0, 1, 2 and 1, 3, 2 the first triangle leaves out vertex 3 and the
    // second vertex 0. A triangle that names a vertex twice has no area and ends the check.
    int missing[2];
    for (int t = 0; t < 2; ++t) {
        int used = 0;
        for (int k = 0; k < 3; ++k)
            used |= 1 << (idx[t * 3 + k] - base);
        if (__builtin_popcount(unsigned(used)) != 3)
            return;
        missing[t] = __builtin_ctz(unsigned(~used & 0xF));
    }
    if ((corner[missing[0]] ^ corner[missing[1]]) != 3)
        return;

    // Only the pixels whose centres lie inside beyond doubt: a centre on an edge may go
    // either way on the GPU.
    constexpr double kDoubt = 1.0 / 64;
    const int columns = int(std::lround(space.viewportWidth())), rows = int(std::lround(space.viewportHeight()));
    Cover cover;
    // Pixel n has its centre at n + 0.5. A left edge at 10 gives 10, but one at 10.5 gives 11, as
    // pixel 10's centre lies right on it. The right and bottom limits are exclusive: an edge at 20
    // gives 20, so pixel 19 is the last one covered.
    cover.left = std::max(0, int(std::floor(left + kDoubt - 0.5)) + 1);
    cover.right = std::min(columns, int(std::ceil(right - kDoubt - 0.5)));
    cover.top = std::max(0, int(std::floor(top + kDoubt - 0.5)) + 1);
    cover.bottom = std::min(rows, int(std::ceil(bottom - kDoubt - 0.5)));
    if (cover.right <= cover.left || cover.bottom <= cover.top)
        return;
    cover.command = std::uint32_t(list_.commands.size() - 1);
    cover.firstIndex = std::uint32_t(firstIndex);
    // The oldest cover makes room, which keeps the rest in drawing order; dropHidden() relies on
    // covers_[0] being the earliest.
    if (coverCount_ == kMaxCovers) {
        std::move(covers_ + 1, covers_ + kMaxCovers, covers_);
        --coverCount_;
    }
    covers_[coverCount_++] = cover;
    if (coversViewport()) {
        dropHidden();
        // The erased commands have shifted the positions that the covers hold, so they cannot be
        // used again.
        coverCount_ = 0;
    }
}

bool Painter::coversViewport() const
{
    const RenderPass& pass = list_.passes.back();
    const long columns = std::lround(pass.viewport.width), rows = std::lround(pass.viewport.height);
    if (columns <= 0 || rows <= 0)
        return false;
    long area = 0;
    for (int i = 0; i < coverCount_; ++i)
        area += long(covers_[i].right - covers_[i].left) * long(covers_[i].bottom - covers_[i].top);
    // A cheap way out before the exact test. Enough area proves nothing by itself, since
    // overlapping covers count twice.
    if (area < columns * rows)
        return false;
    // Every cell between the covers' edges must lie in one of them.
    int xs[2 * kMaxCovers + 2], ys[2 * kMaxCovers + 2];
    // The edges of the viewport and of all covers cut it into cells, and no cover's edge runs
    // through the inside of one. Two covers from 0 to 60 and from 60 to 100 on a viewport 100 wide
    // give the columns 0..60 and 60..100. Testing each cell against the covers is therefore exact.
    int nx = 0, ny = 0;
    xs[nx++] = 0;
    xs[nx++] = int(columns);
    ys[ny++] = 0;
    ys[ny++] = int(rows);
    for (int i = 0; i < coverCount_; ++i) {
        xs[nx++] = covers_[i].left;
        xs[nx++] = covers_[i].right;
        ys[ny++] = covers_[i].top;
        ys[ny++] = covers_[i].bottom;
    }
    std::sort(xs, xs + nx);
    std::sort(ys, ys + ny);
    nx = int(std::unique(xs, xs + nx) - xs);
    ny = int(std::unique(ys, ys + ny) - ys);
    for (int i = 0; i + 1 < nx && xs[i] < columns; ++i)
        for (int j = 0; j + 1 < ny && ys[j] < rows; ++j) {
            bool inside = false;
            for (int k = 0; k < coverCount_ && !inside; ++k) {
                const Cover& c = covers_[k];
                inside = xs[i] >= c.left && xs[i + 1] <= c.right && ys[j] >= c.top && ys[j + 1] <= c.bottom;
            }
            if (!inside)
                return false;
        }
    return true;
}

// Removes what was drawn before the earliest cover, as all covers together hide it. Commands
// between the covers stay, even where a later cover hides them. Vertices and indices of removed
// commands remain in their lists, where no command refers to them.
void Painter::dropHidden()
{
    const Cover& first = covers_[0];
    RenderPass& pass = list_.passes.back();
    RenderCommand& kept = list_.commands[first.command];
    // The cover may have joined a command that began with other meshes: with a start of 60, a
    // count of 30 and the cover at 72, the command keeps 18 indices from 72 on. The count has to
    // be changed first, since it needs the old start.
    kept.indexCount -= first.firstIndex - kept.firstIndex;
    kept.firstIndex = first.firstIndex;
    list_.commands.erase(list_.commands.begin() + pass.firstCommand, list_.commands.begin() + first.command);
    // The search through earlier passes is for those without a target, which share one surface.
    if (pass.target)
        return;
    for (std::size_t j = list_.passes.size() - 1; j-- > 0;) {
        RenderPass& earlier = list_.passes[j];
        // Passes into targets keep their commands, since their pictures may still be drawn from.
        if (earlier.target)
            continue;
        // The covers say nothing about pixels of another viewport, so the search ends here.
        if (earlier.viewport != pass.viewport)
            break;
        auto from = list_.commands.begin() + earlier.firstCommand;
        list_.commands.erase(from, from + earlier.commandCount);
        // Later passes, the current one included, begin that much earlier in the shortened list.
        for (std::size_t k = j + 1; k < list_.passes.size(); ++k)
            list_.passes[k].firstCommand -= earlier.commandCount;
        earlier.commandCount = 0;
    }
}

void Painter::drawTexturedQuad(const Rectangle& rect, TextureSource* texture, const Rectangle& texCoords,
                               Rgb color, double alpha, const MeshStyle* style, TextureSmoothing smoothing)
{
    const State& s = states_.back();
    BatchState batch;
    batch.texture = texture;
    batch.smoothing = smoothing;
    batch.blendMode = s.blendMode;
    batch.style = style;
    batch.space = s.space;
    batch.stencilRef = stencilLevel_;
    batchFor(batch);
    // The texture's content is not checked here, so the quad counts as translucent, and so does a
    // batch it joins.
    list_.commands.back().opaque = false;
    appendQuad(s.modelview, rect, texCoords, Color::premultiplied(color, float(alpha * s.alpha)));
}

// Runs one step of an effect: source is drawn over target with one unit per pixel of target, and
// is stretched if their sizes differ. The pushed target brings a fresh state, so the caller's
// alpha and transform do not apply; the offsets move the picture in pixels.
void Painter::drawIntoTarget(TextureSource& target, TextureSource& source, const MeshStyle* style, Clear clear,
                             double offsetX, double offsetY, Rgb color, double alpha)
{
    double w = target.width(), h = target.height();
    pushRenderTarget(target, w, h, clear);
    drawTexturedQuad({offsetX, offsetY, w, h}, &source, {0, 0, 1, 1}, color, alpha, style);
    popRenderTarget();
}

// Adds to the last command, so batchFor() must come first. The vertices run left top, right top,
// left bottom, right bottom, and the triangles 0, 1, 2 and 1, 3, 2 share the diagonal between 1
// and 2.
void Painter::appendQuad(const Matrix& m, const Rectangle& rect, const Rectangle& tc,
                         std::uint32_t color)
{
    const std::uint32_t base = std::uint32_t(list_.vertices.size());
    const double xs[2] = {rect.x, rect.right()}, ys[2] = {rect.y, rect.bottom()};
    const double us[2] = {tc.x, tc.right()}, vs[2] = {tc.y, tc.bottom()};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            Point p = m.transformPoint(xs[col], ys[row]);
            list_.vertices.push_back({float(p.x), float(p.y), float(us[col]), float(vs[row]), color});
        }
    const std::uint32_t quad[6] = {base, base + 1, base + 2, base + 1, base + 3, base + 2};
    list_.indices.insert(list_.indices.end(), quad, quad + 6);
    list_.commands.back().indexCount += 6;
}

// For a frame whose list will not be drawn: filters that kept a result in it would otherwise go on
// showing pictures that were never made.
void Painter::discardFrame()
{
    for (FragmentFilter* filter : cachedThisFrame_)
        filter->clearCache();
    cachedThisFrame_.clear();
}

double Painter::coveredPixels() const
{
    return PixelCoverage::count(list_);
}

void Painter::finishFrame()
{
    // Gives the last pass its command count. The draw calls are counted from the final list, so
    // commands dropped as hidden do not appear in them.
    closePass();
    stats_.drawCalls = int(list_.commands.size());
}

} // namespace display
