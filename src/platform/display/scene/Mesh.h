#pragma once

#include "platform/display/scene/DisplayObject.h"
#include "platform/display/scene/MeshGpuCache.h"
#include "platform/display/scene/MeshStyle.h"
#include "platform/display/scene/VertexData.h"
#include "platform/display/textures/Texture.h"

#include <memory>

// Triangles with per-vertex colour and an optional texture: the one kind of thing the
// renderer draws. Quads, images, text and the game's own shapes (the rounded bars, the
// foldable quad) are meshes.
//
// Meshes that share texture, smoothing, repeat, blend mode and style are drawn in one
// draw call with their neighbours. A mesh that is not batchable is drawn on its own
// from a GPU copy of its vertices that is kept between frames: right for large meshes
// that rarely change (long texts), wrong for many small ones.
//
// Subclasses that edit vertices call setVertexDataChanged() afterwards.

namespace display {

enum class TextureSmoothing { None, Bilinear };

class Mesh : public DisplayObject {
public:
    Mesh(VertexData vertices, IndexData indices, std::shared_ptr<Texture> texture = nullptr);
    ~Mesh() override;

    const VertexData& vertexData() const { return vertices_; }
    VertexData& editVertexData() { return vertices_; }
    const IndexData& indexData() const { return indices_; }
    IndexData& editIndexData() { return indices_; }
    void setVertexDataChanged();

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    virtual void setTexture(std::shared_ptr<Texture> texture);
    TextureSmoothing smoothing() const { return smoothing_; }
    void setSmoothing(TextureSmoothing smoothing);
    // Repeats the texture for texture coordinates beyond 0..1; only a texture that is a
    // whole source can repeat (a region clamps).
    bool textureRepeat() const { return repeat_; }
    void setTextureRepeat(bool repeat);

    // The tint of the first vertex; setting it tints every vertex.
    Rgb color() const;
    virtual void setColor(Rgb color);

    const std::shared_ptr<MeshStyle>& style() const { return style_; }
    void setStyle(std::shared_ptr<MeshStyle> style);

    bool batchable() const { return batchable_; }
    void setBatchable(bool batchable);

    // Moves an unrotated mesh to whole pixels of the screen when it is drawn.
    bool pixelSnapping() const { return pixelSnapping_; }
    void setPixelSnapping(bool snapping);

    // Changes whenever vertices, indices or texture change.
    std::uint64_t version() const { return version_; }
    MeshGpuCache& gpuCache() const { return gpuCache_; }

    Rectangle bounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(const Point& localPoint) override;
    void render(Painter& painter) override;
    void dispose() override;

protected:
    VertexData vertices_;
    IndexData indices_;

private:
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<MeshStyle> style_;
    TextureSmoothing smoothing_ = TextureSmoothing::Bilinear;
    bool repeat_ = false;
    bool batchable_ = true;
    bool pixelSnapping_ = false;
    std::uint64_t version_ = 1;
    mutable MeshGpuCache gpuCache_;
};

} // namespace display
