/*
 * Keeps decoded pixels until the renderer has uploaded them, and brings them back after the GPU
 * context is lost. Constructors put each source on a shared list and the destructor takes it off;
 * restoreAll and totalGpuBytes walk that list under its lock. Edits set dirty_ or
 * needsFullUpload_, and markUploaded clears both. prepareRestore forgets the GPU names and asks
 * for a full upload again, from pixels still held or from the restorer.
 */
#include "platform/display/textures/TextureSource.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <mutex>
#include <vector>

namespace display {

namespace {
// Every live source, so a lost context can restore them all. Sources are made on the
// loop thread, but a reader may make one on a worker: the list has its own lock.
struct Registry {
    std::mutex mutex;
    std::vector<TextureSource*> sources;
};
// Never destroyed: sources held by other class-level objects (the glyph atlas, the
// shared plain textures) go during the program's exit, after any local static would.
Registry& registry()
{
    static Registry& r = *new Registry;
    return r;
}
} // namespace

// Members initialise in declaration order, so width_, height_ and opaque_ read the bitmap before
// pixels_ takes it; pixels_ must stay declared after them.
TextureSource::TextureSource(platform::Bitmap straightPixels, Retain retain)
    : width_(straightPixels.width), height_(straightPixels.height), retain_(retain),
      opaque_(retain == Retain::No && straightPixels.alpha == platform::Bitmap::Alpha::Opaque),
      pixels_(std::move(straightPixels))
{
    premultiply(pixels_);
    enlist();
}

TextureSource::TextureSource(int width, int height, GpuName uploaded, std::function<platform::Bitmap()> restorer,
                             platform::Bitmap::Alpha alpha)
    : width_(width), height_(height), retain_(Retain::No), opaque_(alpha == platform::Bitmap::Alpha::Opaque),
      needsFullUpload_(false), gpuName_(uploaded),
      restorer_(std::move(restorer))
{
    // Enlisting comes before the check: a context lost earlier is caught here, one lost later by
    // restoreAll.
    enlist();
    if (!GpuResources::isLive(uploaded.generation))
        prepareRestore();
}

// Sizes below 1 are raised, so a 0 x 20 request gives a 1 x 20 target.
TextureSource::TextureSource(TargetTag, int width, int height, Retain keepCopy)
    : width_(std::max(1, width)), height_(std::max(1, height)), retain_(keepCopy), renderTarget_(true)
{
    enlist();
}

std::shared_ptr<TextureSource> TextureSource::renderTarget(int width, int height, Retain keepCopy)
{
    return std::shared_ptr<TextureSource>(new TextureSource(TargetTag{}, width, height, keepCopy));
}

void TextureSource::enlist()
{
    std::lock_guard lock(registry().mutex);
    registry().sources.push_back(this);
}

TextureSource::~TextureSource()
{
    {
        // Delisted first, so restoreAll cannot reach a source that is being torn down.
        std::lock_guard lock(registry().mutex);
        std::erase(registry().sources, this);
    }
    GpuResources::release(GpuResources::Kind::Texture, gpuName_);
    GpuResources::release(GpuResources::Kind::Framebuffer, framebuffer_);
    GpuResources::release(GpuResources::Kind::Renderbuffer, stencil_);
}

void TextureSource::premultiply(platform::Bitmap& bitmap)
{
    if (bitmap.alpha == platform::Bitmap::Alpha::Opaque)
        return;
    std::uint8_t* p = bitmap.pixels.data();
    std::uint8_t* end = p + bitmap.pixels.size();
    for (; p < end; p += 4) {
        unsigned a = p[3];
        if (a == 255)
            continue;
        // Adding 127 rounds to nearest: colour 3 at alpha 128 gives (384 + 127) / 255 = 2, where
        // plain division gives 1. A second pass over the same pixels would darken them again.
        p[0] = std::uint8_t((p[0] * a + 127) / 255);
        p[1] = std::uint8_t((p[1] * a + 127) / 255);
        p[2] = std::uint8_t((p[2] * a + 127) / 255);
    }
}

void TextureSource::markDirty(int x, int y, int w, int h)
{
    assert(retain_ == Retain::Yes && !renderTarget_ && "TextureSource::markDirty: source is not editable");
    Rectangle r(x, y, w, h);
    dirty_ = dirty_ ? dirty_->united(r) : r;
}

void TextureSource::resize(int width, int height)
{
    assert(retain_ == Retain::Yes && !renderTarget_ && "TextureSource::resize: source is not editable");
    platform::Bitmap grown(width, height);
    // Only the overlap is copied, row by row because the row lengths differ: 64 x 64 resized to 32
    // x 128 keeps 32 columns of 64 rows.
    int rows = std::min(height, height_), cols = std::min(width, width_);
    for (int y = 0; y < rows; ++y)
        std::memcpy(grown.pixel(0, y), pixels_.pixel(0, y), std::size_t(cols) * 4);
    pixels_ = std::move(grown);
    width_ = width;
    height_ = height;
    needsFullUpload_ = true;
    dirty_.reset();
}

void TextureSource::markUploaded(GpuName name)
{
    // A partial upload may hand back the name already held, which must not be released. Id and
    // generation both count, since a new context can reuse an id.
    if (gpuName_.isValid() && (gpuName_.id != name.id || gpuName_.generation != name.generation))
        GpuResources::release(GpuResources::Kind::Texture, gpuName_);
    gpuName_ = name;
    needsFullUpload_ = false;
    dirty_.reset();
    if (retain_ == Retain::No)
        pixels_ = platform::Bitmap();
}

void TextureSource::markTargetCreated(GpuName texture, GpuName framebuffer, GpuName stencil)
{
    gpuName_ = texture;
    framebuffer_ = framebuffer;
    stencil_ = stencil;
    needsFullUpload_ = false;
}

void TextureSource::storeCopy(platform::Bitmap premultipliedPixels)
{
    pixels_ = std::move(premultipliedPixels);
}

bool TextureSource::prepareRestore()
{
    // The names belonged to the lost context: nothing to release.
    gpuName_ = framebuffer_ = stencil_ = {};
    needsFullUpload_ = true;
    dirty_.reset();
    if (renderTarget_) {
        // For a target, pixels_ holds only what storeCopy left, so empty means there is no copy to
        // upload.
        contentLost_ = pixels_.isEmpty();
        return !contentLost_;
    }
    if (pixels_.isEmpty()) {
        if (!restorer_)
            return false;
        try {
            pixels_ = restorer_();
        } catch (const std::exception&) {
            return false;  // the file went away: the texture comes back clear
        }
        // Only pixels fresh from the restorer are straight; retained ones were premultiplied
        // before and skip this branch.
        premultiply(pixels_);
        // A restored image of another size is refused, because width_ and height_ stay as they
        // were.
        if (pixels_.width != width_ || pixels_.height != height_) {
            pixels_ = platform::Bitmap();
            return false;
        }
    }
    return true;
}

int TextureSource::restoreAll()
{
    int failed = 0;
    // The lock is held while restorers run, so a restorer must not create or destroy a
    // TextureSource: the mutex is not recursive.
    std::lock_guard lock(registry().mutex);
    for (TextureSource* source : registry().sources)
        if (!source->prepareRestore())
            ++failed;
    return failed;
}

std::size_t TextureSource::totalGpuBytes()
{
    std::size_t bytes = 0;
    std::lock_guard lock(registry().mutex);
    for (const TextureSource* source : registry().sources)
        bytes += std::size_t(source->width_) * std::size_t(source->height_) * 4;
    // Widened before multiplying: 32768 x 32768 x 4 is 2^32, too large for an int. Sources not yet
    // uploaded count too, stencil buffers do not.
    return bytes;
}

} // namespace display
