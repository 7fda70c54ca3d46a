/*
 * Builds textures from pixels, encoded bytes, files, plain colours or regions of other textures.
 * The loading paths meet in fromBitmap(), which wraps the pixels in a new TextureSource and a
 * region covering all of it, while fromTexture() shares the parent's source. Files and plain
 * colours also give their source a restorer that can produce the pixels again.
 */
#include "platform/display/textures/Texture.h"

#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/TextureContainer.h"

#include <algorithm>
#include <cmath>

namespace display {

// A scale of zero or less becomes 1, since sizes in points are found by dividing by it.
Texture::Texture(std::shared_ptr<TextureSource> source, Rectangle regionPixels, double scale,
                 std::optional<Rectangle> frame)
    : source_(std::move(source)), region_(regionPixels), scale_(scale > 0 ? scale : 1), frame_(frame)
{
}

bool Texture::coversSource() const
{
    return region_.x == 0 && region_.y == 0 && region_.width == source_->width() &&
           region_.height == source_->height();
}

platform::Bitmap Texture::decode(const std::uint8_t* data, std::size_t size)
{
    // Callers need to catch only TextureError, whichever decoder failed.
    try {
        if (platform::TextureContainer::hasMagic(data, size))
            return platform::TextureContainer::decode(data, size);
        return platform::ImageCodec::decode(data, size);
    } catch (const std::exception& e) {
        throw TextureError(e.what());
    }
}

std::shared_ptr<Texture> Texture::fromBitmap(platform::Bitmap straightPixels, double scale,
                                             TextureSource::Retain retain)
{
    if (straightPixels.isEmpty())
        throw TextureError("Texture: the picture is empty");
    // The size must be read before the bitmap is moved into the source.
    Rectangle region(0, 0, straightPixels.width, straightPixels.height);
    auto source = std::make_shared<TextureSource>(std::move(straightPixels), retain);
    return std::make_shared<Texture>(std::move(source), region, scale);
}

std::shared_ptr<Texture> Texture::fromEncoded(const std::uint8_t* data, std::size_t size, double scale)
{
    return fromBitmap(decode(data, size), scale);
}

std::shared_ptr<Texture> Texture::fromFile(const std::filesystem::path& path, double scale)
{
    platform::Bytes bytes;
    try {
        bytes = platform::FileSystem::readFile(path);
    } catch (const std::exception& e) {
        throw TextureError(e.what());
    }
    platform::Bitmap bitmap;
    try {
        bitmap = decode(bytes.data(), bytes.size());
    } catch (const TextureError& e) {
        // decode() knows only bytes, so the path is added here to tell which file was bad.
        throw TextureError(path.string() + ": " + e.what());
    }
    auto texture = fromBitmap(std::move(bitmap), scale);
    texture->source_->setRestorer(fileRestorer(path));
    return texture;
}

std::function<platform::Bitmap()> Texture::fileRestorer(const std::filesystem::path& path)
{
    // The path is captured by value because the restorer outlives this call.
    return [path] {
        platform::Bytes again = platform::FileSystem::readFile(path);
        return decode(again.data(), again.size());
    };
}

std::shared_ptr<Texture> Texture::fromColor(double width, double height, Rgb color, double alpha, double scale)
{
    // Rounds up to whole pixels, at least one: 10.2 points at scale 2 are 20.4 pixels, so 21 are
    // made and the texture reports a width of 10.5 points.
    int w = std::max(1, int(std::ceil(width * scale)));
    int h = std::max(1, int(std::ceil(height * scale)));
    std::uint8_t a = std::uint8_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
    // Serves both for the first pixels and as the restorer, so it holds copies of its inputs.
    // Alpha is not multiplied into the colour, as fromBitmap() expects straight pixels.
    auto solid = [w, h, color, a] {
        platform::Bitmap bitmap(w, h);
        for (std::size_t i = 0; i < bitmap.pixels.size(); i += 4) {
            bitmap.pixels[i] = std::uint8_t(Color::red(color));
            bitmap.pixels[i + 1] = std::uint8_t(Color::green(color));
            bitmap.pixels[i + 2] = std::uint8_t(Color::blue(color));
            bitmap.pixels[i + 3] = a;
        }
        return bitmap;
    };
    auto texture = fromBitmap(solid(), scale);
    // A plain texture is cheap to make again: it restores from its recipe.
    texture->source_->setRestorer(solid);
    return texture;
}

std::shared_ptr<Texture> Texture::fromTexture(const std::shared_ptr<Texture>& parent, const Rectangle& region,
                                              std::optional<Rectangle> frame)
{
    // The region is resolved to pixels of the source at once, so nested regions need no chain of
    // parents. With a parent at pixel 100 and scale 2, a region at x = 10 starts at pixel 120. The
    // scale is inherited; the frame is stored as given, in points.
    double s = parent->scale_;
    Rectangle pixels(parent->region_.x + region.x * s, parent->region_.y + region.y * s, region.width * s,
                     region.height * s);
    return std::make_shared<Texture>(parent->source_, pixels, s, frame);
}

const std::shared_ptr<Texture>& Texture::white()
{
    // Made on the first call and shared from then on.
    static const std::shared_ptr<Texture> texture = fromColor(4, 4, Color::WHITE, 1);
    return texture;
}

const std::shared_ptr<Texture>& Texture::transparent()
{
    static const std::shared_ptr<Texture> texture = fromColor(4, 4, Color::WHITE, 0);
    return texture;
}

} // namespace display
