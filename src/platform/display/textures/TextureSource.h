#pragma once

#include "platform/display/geom/Rectangle.h"
#include "platform/display/textures/GpuResources.h"
#include "platform/image/Bitmap.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

// The pixels behind one GPU texture: what the renderer uploads and what every Texture
// (a region of it) draws from. Pixels are premultiplied RGBA. They wait here until the
// renderer first draws with the texture, so textures can be made and laid out without
// a GPU; after the upload they are dropped, unless the source is kept editable (the
// glyph atlases write new glyphs into theirs and mark the changed rows).
//
// A render target is a source the GPU draws into (filters, render textures): it has
// no pixels of its own, only a size; the renderer makes its texture, a framebuffer and
// a stencil buffer for it. A render target may keep a copy of what was drawn into it
// (read back after each drawing), so it survives a lost context like a file.
//
// After a lost GPU context every source is restored (restoreAll): from its retained
// pixels, its restorer (a file read again, a colour made again) or a render target's
// copy; a render target without a copy comes back empty and says so (contentLost), so
// its owner draws it again.
//
// Loop thread only; the GPU names are released through GpuResources when it goes.

namespace display {

class TextureSource {
public:
    enum class Retain { No, Yes };

    // straightPixels: RGBA with straight alpha, as the codecs give it.
    TextureSource(platform::Bitmap straightPixels, Retain retain = Retain::No);
    // A source whose pixels the renderer holds already (sent up as they decoded, into
    // uploaded); restorer gives them again after a lost context, and at once if that
    // context is gone already. alpha: whether every pixel sent up was opaque.
    TextureSource(int width, int height, GpuName uploaded, std::function<platform::Bitmap()> restorer,
                  platform::Bitmap::Alpha alpha = platform::Bitmap::Alpha::Mixed);
    // A render target of this many pixels, transparent until drawn into.
    static std::shared_ptr<TextureSource> renderTarget(int width, int height, Retain keepCopy = Retain::No);
    ~TextureSource();
    TextureSource(const TextureSource&) = delete;
    TextureSource& operator=(const TextureSource&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool isRenderTarget() const { return renderTarget_; }
    // Every pixel has full alpha, for good: a photo decoded without an alpha channel.
    // Editable sources and render targets never count, whatever they hold now.
    bool isOpaque() const { return opaque_; }

    // Editable sources only: the pixels (premultiplied) for writing; mark what changed.
    platform::Bitmap& pixels() { return pixels_; }
    const platform::Bitmap& pixels() const { return pixels_; }
    void markDirty(int x, int y, int w, int h);
    // Editable sources only: new size, keeping the old pixels at the top left.
    void resize(int width, int height);

    // For the renderer.
    bool needsUpload() const { return needsFullUpload_ || dirty_.has_value(); }
    bool needsFullUpload() const { return needsFullUpload_; }
    const std::optional<Rectangle>& dirtyRegion() const { return dirty_; }
    GpuName gpuName() const { return gpuName_; }
    void markUploaded(GpuName name);
    // Render targets: the framebuffer and stencil buffer beside the texture.
    GpuName framebufferName() const { return framebuffer_; }
    void markTargetCreated(GpuName texture, GpuName framebuffer, GpuName stencil);
    // Render targets that keep a copy: the premultiplied pixels just drawn, top row
    // first.
    bool keepsCopy() const { return renderTarget_ && retain_ == Retain::Yes; }
    void storeCopy(platform::Bitmap premultipliedPixels);

    // After a lost context: the old names are gone; upload again from pixels or the
    // restorer. Returns false when there is nothing to restore from.
    bool prepareRestore();
    void setRestorer(std::function<platform::Bitmap()> restorer) { restorer_ = std::move(restorer); }
    // A render target that came back empty; its owner clears the flag when it has
    // drawn it again.
    bool contentLost() const { return contentLost_; }
    void clearContentLost() { contentLost_ = false; }

    // Restores every source there is; returns how many had nothing to restore from.
    static int restoreAll();
    // The bytes every source takes on the GPU (4 per pixel).
    static std::size_t totalGpuBytes();

    // RGBA straight alpha to premultiplied, in place; opaque pixels are left alone.
    static void premultiply(platform::Bitmap& bitmap);

private:
    struct TargetTag {};
    TextureSource(TargetTag, int width, int height, Retain keepCopy);
    void enlist();

    int width_;
    int height_;
    Retain retain_;
    bool renderTarget_ = false;
    bool contentLost_ = false;
    bool opaque_ = false;
    platform::Bitmap pixels_;
    bool needsFullUpload_ = true;
    std::optional<Rectangle> dirty_;
    GpuName gpuName_;
    GpuName framebuffer_;
    GpuName stencil_;
    std::function<platform::Bitmap()> restorer_;
};

} // namespace display
