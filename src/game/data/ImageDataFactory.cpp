#include "game/data/ImageDataFactory.h"

#include "game/data/ImageDataFile.h"
#include "platform/display/AssetManager.h"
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
    auto picture = std::make_shared<platform::Bitmap>(platform::TextureContainer::decode(bytes.data(), parsed.containerSize));
    auto record = std::make_shared<std::optional<nlohmann::json>>(std::move(parsed.record));
    return [file, picture, record](display::AssetManager& assets) {
        if (*record)
            assets.addObject(DATA_NAME, std::move(**record));
        auto texture = display::Texture::fromBitmap(std::move(*picture), file.textureScale);
        texture->source()->setRestorer(display::Texture::fileRestorer(file.path));
        assets.addTexture(file.name, std::move(texture));
    };
}

} // namespace game
