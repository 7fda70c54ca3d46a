#pragma once

#include "platform/display/geom/Color.h"
#include "platform/display/geom/Rectangle.h"
#include "platform/display/textures/TextureSource.h"
#include "platform/runtime/Bytes.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// A texture as display objects use it: a region of a TextureSource, with a scale
// (points = pixels / scale, so a texture made for a 2x screen has the same size in
// points as its 1x twin) and, for trimmed atlas entries, a frame that gives the
// untrimmed size and where the region sits in it.
//
// Textures are shared (std::shared_ptr); the GPU texture lives as long as any texture
// of its source. Loading decodes PNG, JPEG and the texture container ("QTEX") through
// platform/image; a file that cannot be read or decoded throws TextureError.

namespace display {

class TextureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Texture {
public:
    static std::shared_ptr<Texture> fromBitmap(platform::Bitmap straightPixels, double scale = 1,
                                               TextureSource::Retain retain = TextureSource::Retain::No);
    // PNG, JPEG or a texture container, told apart by their first bytes.
    static std::shared_ptr<Texture> fromEncoded(const std::uint8_t* data, std::size_t size, double scale = 1);
    static std::shared_ptr<Texture> fromEncoded(const platform::Bytes& data, double scale = 1)
    {
        return fromEncoded(data.data(), data.size(), scale);
    }
    // Remembers the path, so the GPU texture can be restored after a lost context.
    static std::shared_ptr<Texture> fromFile(const std::filesystem::path& path, double scale = 1);
    // A plain texture of one colour; width and height in points.
    static std::shared_ptr<Texture> fromColor(double width, double height, Rgb color, double alpha = 1,
                                              double scale = 1);
    // A region (in the parent's points) of another texture; frame in the new texture's
    // points, for trimmed regions.
    static std::shared_ptr<Texture> fromTexture(const std::shared_ptr<Texture>& parent, const Rectangle& region,
                                                std::optional<Rectangle> frame = std::nullopt);
    // Decodes an image file's bytes to straight-alpha pixels; throws TextureError.
    static platform::Bitmap decode(const std::uint8_t* data, std::size_t size);
    // Reads and decodes a file again: how a texture from a file restores its pixels.
    static std::function<platform::Bitmap()> fileRestorer(const std::filesystem::path& path);

    // Shared plain textures: 4 x 4 white, 4 x 4 fully transparent.
    static const std::shared_ptr<Texture>& white();
    static const std::shared_ptr<Texture>& transparent();

    Texture(std::shared_ptr<TextureSource> source, Rectangle regionPixels, double scale,
            std::optional<Rectangle> frame = std::nullopt);

    // Size in points: the frame's when trimmed.
    double width() const { return frame_ ? frame_->width : region_.width / scale_; }
    double height() const { return frame_ ? frame_->height : region_.height / scale_; }
    // The region's size in pixels.
    double nativeWidth() const { return region_.width; }
    double nativeHeight() const { return region_.height; }
    double scale() const { return scale_; }
    const Rectangle& region() const { return region_; }
    const std::optional<Rectangle>& frame() const { return frame_; }
    const std::shared_ptr<TextureSource>& source() const { return source_; }
    TextureSource* sourcePtr() const { return source_.get(); }
    // Whether the region is the whole source (only then can it repeat).
    bool coversSource() const;

    // The nine-slice grid (in the texture's points) that images made of this texture
    // take unless they are given their own: the game's rounded boxes and arrows stretch
    // only their middle wherever they are used.
    const std::optional<Rectangle>& scale9Grid() const { return scale9Grid_; }
    void setScale9Grid(std::optional<Rectangle> grid) { scale9Grid_ = grid; }

    // Texture coordinates of the source for a coordinate of this texture (0..1 over
    // the region). Valid while the source keeps its size.
    float sourceU(float u) const { return float((region_.x + u * region_.width) / source_->width()); }
    float sourceV(float v) const { return float((region_.y + v * region_.height) / source_->height()); }

private:
    std::shared_ptr<TextureSource> source_;
    Rectangle region_;
    double scale_;
    std::optional<Rectangle> frame_;
    std::optional<Rectangle> scale9Grid_;
};

} // namespace display
