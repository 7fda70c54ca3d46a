#include "game/data/ImageDataFactory.h"

#include "game/data/ImageDataFile.h"
#include "platform/display/assets/AssetManager.h"
#include "platform/display/framework/StreamedTexture.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/TextureContainer.h"

#include <memory>

namespace game {

namespace {
// The most bytes of a band sent up to the GPU: small enough that a band's upload fits
// between two frames, large enough that handing bands over costs the decoding little.
constexpr std::size_t kBandBytes = 512 * 1024;
} // namespace

bool ImageDataFactory::canRead(const display::AssetFile& file) const
{
    return file.extension == EXTENSION;
}

display::AssetReader::Store ImageDataFactory::read(const display::AssetFile& file) const
{
    return readInParts(file, {});
}

display::AssetReader::Store ImageDataFactory::readInParts(const display::AssetFile& file, const Part& part) const
{
    platform::Bytes bytes = platform::FileSystem::readFile(file.path);
    ImageDataFile::Parsed parsed = ImageDataFile::parse(bytes);
    // The compressed container stays with the texture as its reload source: the file
    // itself may be a newer version by the time the GPU context is lost, or gone.
    bytes.resize(parsed.containerSize);
    bytes.shrink_to_fit();
    auto container = std::make_shared<const platform::Bytes>(std::move(bytes));
    auto record = std::make_shared<std::optional<nlohmann::json>>(std::move(parsed.record));
    auto restorer = [container] { return platform::TextureContainer::decode(*container); };
    auto storeRecord = [record](display::AssetManager& assets) {
        if (*record)
            assets.addObject(DATA_NAME, std::move(**record));
    };

    platform::TextureContainer::View view = platform::TextureContainer::parse(*container);
    if (!part || view.format != platform::TexturePayloadFormat::Jpeg) {
        auto picture = std::make_shared<platform::Bitmap>(platform::TextureContainer::decode(*container));
        return [file, restorer, picture, storeRecord](display::AssetManager& assets) {
            storeRecord(assets);
            auto texture = display::Texture::fromBitmap(std::move(*picture), file.textureScale);
            texture->source()->setRestorer(restorer);
            assets.addTexture(file.name, std::move(texture));
        };
    }

    // Each band goes to the loop thread, and from there to the GPU, as soon as it is
    // decoded; the last travels with the store, so that one turn of the loop ends it.
    std::shared_ptr<display::StreamedTexture> stream;
    // Every byte of a band is decoded into, so it is never cleared first.
    std::shared_ptr<std::uint8_t[]> band;
    int bandY = 0, bandRows = 0, height = 0;
    constexpr auto kOpaque = platform::Bitmap::Alpha::Opaque;
    platform::TextureContainer::decodeJpegBands(
        view, kBandBytes,
        [&](int width, int pictureHeight, int y, int rows) {
            if (!stream)
                stream = std::make_shared<display::StreamedTexture>(width, pictureHeight);
            height = pictureHeight;
            bandY = y;
            bandRows = rows;
            band = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(width) * std::size_t(rows) * 4);
            return band.get();
        },
        [&](int y, int rows) {
            if (y + rows < height)
                part([stream, band, y, rows](display::AssetManager&) { stream->addRows(y, rows, band.get(), kOpaque); });
        });
    return [file, restorer, stream, band, bandY, bandRows, storeRecord](display::AssetManager& assets) {
        stream->addRows(bandY, bandRows, band.get(), kOpaque);
        storeRecord(assets);
        assets.addTexture(file.name, stream->finish(file.textureScale, restorer));
    };
}

} // namespace game
