#pragma once

#include "platform/display/scene/RenderList.h"

#include <optional>
#include <vector>

// Walks a display tree and turns it into a RenderList: the CPU half of rendering,
// without GL, so it is measured and tested on its own.
//
// Each object is drawn in the painter's current state: the transform to the current
// space (the pass's, or a 3D container's plane), the product of the alphas above it
// and the blend mode it inherits. Meshes are transformed into the frame's vertex array
// and appended to the open batch when their state can batch with it; otherwise a new
// batch (a new draw call) starts. Non-batchable meshes become commands of their own.
//
// Masks are stencil levels: the mask's geometry raises the stencil where it lies (an
// inverted mask everywhere else), what the object draws is tested against the raised
// level, and the mask's geometry lowers it again afterwards. The mask is placed in the
// object's space; its alpha plays no part. Masks nest.
//
// What an opaque layer hides is not drawn: when the opaque rectangles drawn since the
// last such cut (up to eight of them: a photo, the pictures of a level and what lies
// between them) together cover every pixel of the pass's viewport, the commands drawn
// before the first of them are dropped, from this pass and, on the back buffer, from
// its earlier passes (render targets are sampled in between; theirs stay). A rectangle
// counts where it is a mesh of two triangles over its four corners, axis-aligned where
// it lands, outside every mask, with no style, and either drawn without blending or
// of full alpha in every vertex, in the state and in its texture (TextureSource::
// isOpaque). Commands all of whose meshes are opaque are marked so (drawn without
// blending).
//
// Filters and render textures draw into render targets: pushRenderTarget interrupts
// the open pass, popRenderTarget resumes it in a new pass that does not clear. 3D
// containers open a 3D space that their children's vertices lie in.
//
// The arrays keep their capacity between frames: a steady frame allocates nothing.

namespace display {

class DisplayObject;
class FragmentFilter;
class Mesh;
class Stage;

// Whether a pass starts by clearing its target, and whether the drawn pixels are read
// back into the target's source afterwards (render textures keep them for a lost
// context).
enum class Clear : bool { No, Yes };
enum class ReadBack : bool { No, Yes };

class Painter {
public:
    struct State {
        Matrix modelview;         // into the space below
        double alpha = 1;
        BlendMode blendMode = BlendMode::Normal;
        std::int32_t space = -1;  // a RenderList space (3D container), -1: the pass's plane
    };

    struct Statistics {
        int drawCalls = 0;
        int drawnObjects = 0;  // meshes that went into the frame
    };

    enum class HiddenLayers { Skipped, Drawn };

    Painter();

    // Off: every mesh gets a draw call of its own (for measuring what batching saves).
    void setBatchingEnabled(bool enabled) { batchingEnabled_ = enabled; }
    bool batchingEnabled() const { return batchingEnabled_; }
    // Drawn: what opaque layers cover is drawn all the same (for measuring and checking
    // what skipping it saves).
    void setHiddenLayers(HiddenLayers layers) { hiddenLayers_ = layers; }
    // The largest render target a filter may ask for, in pixels.
    void setMaxTextureSize(int pixels) { maxTextureSize_ = pixels; }
    int maxTextureSize() const { return maxTextureSize_; }

    // environment: the stage whose field of view and lights the frame's passes use.
    void beginFrame(const Stage* environment = nullptr);
    // Starts drawing into the back buffer: viewport in pixels shows (0, 0, width, height)
    // of the space that follows.
    void beginPass(const Rectangle& viewport, double width, double height, Clear clear, Rgb clearColor = 0,
                   double clearAlpha = 1);
    // Starts drawing into a render target instead (render textures): its whole size in
    // pixels shows (0, 0, width, height); readBack keeps the drawn pixels in its source.
    void beginTargetPass(TextureSource& target, double width, double height, Clear clear, Rgb clearColor = 0,
                         double clearAlpha = 0, ReadBack readBack = ReadBack::No);
    // Draws root into the current pass with its own transform (or matrix in its place)
    // and its alpha times alpha.
    void renderRoot(DisplayObject& root, const std::optional<Matrix>& matrix = std::nullopt, double alpha = 1);
    // Draws a child in the current state combined with the child's transform, alpha and
    // blend mode, through its mask and filter. Containers call it for each child.
    void renderObject(DisplayObject& object);
    void drawMesh(const Mesh& mesh);
    void finishFrame();
    // The frame's list will not be drawn after all (it is painted again): results that
    // filters cached while painting it are dropped.
    void discardFrame();
    // A filter kept this frame's result for the next frames.
    void noteCached(FragmentFilter& filter) { cachedThisFrame_.push_back(&filter); }

    // Draws into target (its whole size in pixels) showing (0, 0, width, height) of a
    // new space, from the identity state, until popRenderTarget resumes the pass that
    // was open. readBack keeps the drawn pixels in the target's source.
    void pushRenderTarget(TextureSource& target, double width, double height, Clear clear, Rgb clearColor = 0,
                          double clearAlpha = 0, ReadBack readBack = ReadBack::No);
    void popRenderTarget();
    // Draws what object draws itself (its content, without its own transform, alpha,
    // mask and filter) through modelview into the current pass.
    void renderContent(DisplayObject& object, const Matrix& modelview);
    // A rectangle of the current space showing a part of texture (texture coordinates
    // 0..1 of the source), tinted and faded, with the current state's transform, alpha
    // and blend mode.
    void drawTexturedQuad(const Rectangle& rect, TextureSource* texture, const Rectangle& texCoords, Rgb color,
                          double alpha, const MeshStyle* style = nullptr,
                          TextureSmoothing smoothing = TextureSmoothing::Bilinear);

    // A filter's pass: draws source over all of target (both in pixels) through style,
    // moved by offset pixels, tinted and faded.
    void drawIntoTarget(TextureSource& target, TextureSource& source, const MeshStyle* style, Clear clear = Clear::Yes,
                        double offsetX = 0, double offsetY = 0, Rgb color = Color::WHITE, double alpha = 1);

    // Whether a container should draw child now (visible, and not transparent unless
    // it is drawn as a mask, where alpha does not count).
    bool shouldDraw(const DisplayObject& child) const;
    bool drawsMask() const { return maskWrite_ != StencilWrite::None; }

    const State& state() const { return states_.back(); }
    // Pixels of the current target per point of the current pass's space.
    double pixelsPerPoint() const { return pixelsPerPoint_; }
    // Within an object's render: scales the alpha of what it draws next (a pressed
    // button dims itself this way without changing its own alpha).
    void multiplyAlpha(double factor) { states_.back().alpha *= factor; }
    const RenderList& renderList() const { return list_; }
    const Statistics& statistics() const { return stats_; }
    // The pixels the frame fills (PixelCoverage), counted on asking: while its list is
    // valid, before the display tree changes.
    double coveredPixels() const;

private:
    struct OpenPass {
        RenderPass setup;
        std::uint8_t stencilLevel = 0;
    };
    // An opaque rectangle of the open pass: the pixels whose centres it covers for sure,
    // [left, right) x [top, bottom), and where its indices start.
    struct Cover {
        int left, top, right, bottom;
        std::uint32_t command;
        std::uint32_t firstIndex;
    };
    static constexpr int kMaxCovers = 8;

    void startWith(const RenderPass& setup);
    static RenderPass targetSetup(TextureSource& target, double width, double height, Clear clear, Rgb clearColor,
                                  double clearAlpha, ReadBack readBack);
    void openPass(const RenderPass& setup);
    void closePass();
    void beginMask(DisplayObject& object);
    void endMask(DisplayObject& object);
    void drawMaskGeometry(DisplayObject& mask, StencilWrite write, std::uint8_t ref);
    void drawPassRectangle(StencilWrite write, std::uint8_t ref);
    // Opens a batch for state or joins the open one.
    void batchFor(const BatchState& state);
    void appendBatched(const Mesh& mesh, const BatchState& batch, float alpha);
    // Into the open batch.
    void appendQuad(const Matrix& m, const Rectangle& rect, const Rectangle& texCoords, std::uint32_t color);
    // The quad just appended (four vertices from base, six indices from firstIndex) is
    // opaque: a cover, if it is an upright rectangle where it lands.
    void noteOpaqueQuad(std::uint32_t base, std::size_t firstIndex);
    bool coversViewport() const;
    // Drops what was drawn into the open pass's target before the first cover.
    void dropHidden();

    std::vector<State> states_;
    std::vector<OpenPass> passStack_;
    std::vector<FragmentFilter*> cachedThisFrame_;
    RenderList list_;
    Statistics stats_;
    bool batchingEnabled_ = true;
    HiddenLayers hiddenLayers_ = HiddenLayers::Skipped;
    Cover covers_[kMaxCovers];
    int coverCount_ = 0;
    bool batchOpen_ = false;
    int maxTextureSize_ = 2048;
    double pixelsPerPoint_ = 1;  // of the current pass
    double focalLength_ = 1000;
    Lighting lighting_;
    std::uint8_t stencilLevel_ = 0;
    StencilWrite maskWrite_ = StencilWrite::None;
    std::uint8_t maskRef_ = 0;
};

} // namespace display
