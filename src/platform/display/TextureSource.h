#pragma once

#include "platform/display/GpuResources.h"
#include "platform/display/Rectangle.h"
#include "platform/image/Bitmap.h"

#include <functional>
#include <optional>

// The pixels behind one GPU texture: what the renderer uploads and what every Texture
// (a region of it) draws from. Pixels are premultiplied RGBA. They wait here until the
// renderer first draws with the texture, so textures can be made and laid out without
// a GPU; after the upload they are dropped, unless the source is kept editable (the
// glyph atlases write new glyphs into theirs and mark the changed rows).
//
// A source made from a file remembers how to read it again (restorer), so the
// renderer can restore it after a lost GPU context.
//
// Loop thread only; the GPU name is released through GpuResources when it goes.

namespace display {

class TextureSource {
public:
    enum class Retain { No, Yes };

    // straightPixels: RGBA with straight alpha, as the codecs give it.
    TextureSource(platform::Bitmap straightPixels, Retain retain = Retain::No);
    ~TextureSource();
    TextureSource(const TextureSource&) = delete;
    TextureSource& operator=(const TextureSource&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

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
    // After a lost context: the old name is gone; upload again from pixels or the
    // restorer. Returns false when there is nothing to restore from.
    bool prepareRestore();
    void setRestorer(std::function<platform::Bitmap()> restorer) { restorer_ = std::move(restorer); }

    // RGBA straight alpha to premultiplied, in place.
    static void premultiply(platform::Bitmap& bitmap);

private:
    int width_;
    int height_;
    Retain retain_;
    platform::Bitmap pixels_;
    bool needsFullUpload_ = true;
    std::optional<Rectangle> dirty_;
    GpuName gpuName_;
    std::function<platform::Bitmap()> restorer_;
};

} // namespace display
