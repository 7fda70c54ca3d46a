#include "game/data/ImageDataFactory.h"

#include "game/data/ImageDataFile.h"
#include "platform/display/assets/AssetManager.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/TextureContainer.h"

namespace game {

bool ImageDataFactory::canRead(const display::AssetFile& file) const
{
    return file.extension == EXTENSION;
}

display::AssetReader::Store ImageDataFactory::read(const display::AssetFile& file) const
{
    platform::Bytes bytes = platform::FileSystem::readFile(file.path);
    ImageDataFile::Parsed parsed = ImageDataFile::parse(bytes);
    // The compressed container stays with the texture as its reload source: the file
    // itself may be a newer version by the time the GPU context is lost, or gone.
    bytes.resize(parsed.containerSize);
    bytes.shrink_to_fit();
    auto container = std::make_shared<const platform::Bytes>(std::move(bytes));
    auto picture = std::make_shared<platform::Bitmap>(platform::TextureContainer::decode(*container));
    auto record = std::make_shared<std::optional<nlohmann::json>>(std::move(parsed.record));
    return [file, container, picture, record](display::AssetManager& assets) {
        if (*record)
            assets.addObject(DATA_NAME, std::move(**record));
        auto texture = display::Texture::fromBitmap(std::move(*picture), file.textureScale);
        texture->source()->setRestorer([container] { return platform::TextureContainer::decode(*container); });
        assets.addTexture(file.name, std::move(texture));
    };
}

} // namespace game
