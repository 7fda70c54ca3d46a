#include "platform/display/scene/Painter.h"

#include "platform/display/scene/DisplayObject.h"
#include "platform/display/scene/FragmentFilter.h"
#include "platform/display/scene/Light.h"
#include "platform/display/scene/Mesh.h"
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

void Painter::startWith(const RenderPass& setup)
{
    passStack_.clear();
    passStack_.push_back({setup, 0});
    stencilLevel_ = 0;
    states_.resize(1);
    states_[0] = {};
    openPass(setup);
}

void Painter::openPass(const RenderPass& setup)
{
    RenderPass pass = setup;
    pass.firstCommand = std::uint32_t(list_.commands.size());
    pass.commandCount = 0;
    pass.focalLength = focalLength_;
    pass.lighting = lighting_;
    list_.passes.push_back(pass);
    batchOpen_ = false;
    pixelsPerPoint_ = setup.width > 0 ? setup.viewport.width / setup.width : 1;
}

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

void Painter::pushRenderTarget(TextureSource& target, double width, double height, Clear clear, Rgb clearColor,
                               double clearAlpha, ReadBack readBack)
{
    assert(!passStack_.empty() && "Painter::pushRenderTarget: no pass is open");
    if (passStack_.empty())
        return;
    passStack_.back().stencilLevel = stencilLevel_;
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
    resume.clear = false;
    stencilLevel_ = passStack_.back().stencilLevel;
    openPass(resume);
}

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

bool Painter::shouldDraw(const DisplayObject& child) const
{
    if (drawsMask())
        return child.visible() && child.scaleX() != 0 && child.scaleY() != 0;
    return child.hasVisibleArea();
}

void Painter::renderObject(DisplayObject& object)
{
    const State parent = states_.back();
    State next;
    if (const Matrix3D* local = object.transformationMatrix3D()) {
        // A 3D container: its children lie in its plane, placed by the 3D transform.
        Matrix3D outer = Matrix3D::from2D(parent.modelview);
        if (parent.space >= 0)
            outer = Matrix3D::multiply(list_.spaces[std::size_t(parent.space)], outer);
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
        next.alpha = parent.alpha * object.alpha();
        next.blendMode = object.blendMode() == BlendMode::Auto ? parent.blendMode : object.blendMode();
    }
    states_.push_back(next);
    // Masks and filters of what is drawn as a mask do not count: only its shape does.
    const bool masked = object.mask() && !drawsMask();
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

void Painter::renderContent(DisplayObject& object, const Matrix& modelview)
{
    State content;
    content.modelview = modelview;
    states_.push_back(content);
    object.render(*this);
    states_.pop_back();
}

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
    maskWrite_ = StencilWrite::None;
}

void Painter::drawPassRectangle(StencilWrite write, std::uint8_t ref)
{
    const RenderPass& pass = passStack_.back().setup;
    BatchState batch;
    batch.stencilRef = ref;
    batch.stencilWrite = write;
    batchFor(batch);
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
    batch.repeat = mesh.textureRepeat() && mesh.texture() && mesh.texture()->coversSource();
    batch.blendMode = s.blendMode;
    batch.style = mesh.style().get();
    batch.stencilRef = stencilLevel_;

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
    appendBatched(mesh, batch, float(s.alpha));
}

void Painter::batchFor(const BatchState& state)
{
    bool join = batchingEnabled_ && batchOpen_ && !list_.commands.empty() &&
                list_.commands.back().kind == RenderCommandKind::DrawBatch &&
                list_.commands.back().state.canBatchWith(state);
    if (!join) {
        RenderCommand command;
        command.state = state;
        command.firstIndex = std::uint32_t(list_.indices.size());
        list_.commands.push_back(command);
        batchOpen_ = true;
    }
}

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
    for (std::size_t i = 0; i < indices.size(); ++i)
        idx[i] = base + indices[i];
    list_.commands.back().indexCount += std::uint32_t(indices.size());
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
    appendQuad(s.modelview, rect, texCoords, Color::premultiplied(color, float(alpha * s.alpha)));
}

void Painter::drawIntoTarget(TextureSource& target, TextureSource& source, const MeshStyle* style, Clear clear,
                             double offsetX, double offsetY, Rgb color, double alpha)
{
    double w = target.width(), h = target.height();
    pushRenderTarget(target, w, h, clear);
    drawTexturedQuad({offsetX, offsetY, w, h}, &source, {0, 0, 1, 1}, color, alpha, style);
    popRenderTarget();
}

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

void Painter::discardFrame()
{
    for (FragmentFilter* filter : cachedThisFrame_)
        filter->clearCache();
    cachedThisFrame_.clear();
}

void Painter::finishFrame()
{
    closePass();
    stats_.drawCalls = int(list_.commands.size());
}

} // namespace display
