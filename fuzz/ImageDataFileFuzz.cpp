// An image data file or thumbnail texture from the album server, read as the game reads
// it: the container split from the data record, the picture decoded, the record's size,
// safe centre and differences.

#include "FuzzInput.h"

#include "game/data/Difference.h"
#include "game/data/ImageDataFile.h"
#include "game/base/JsonField.h"
#include "platform/image/TextureContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    game::ImageDataFile::Parsed parsed;
    try {
        parsed = game::ImageDataFile::parse(data, size);
    } catch (const game::ImageDataFileError&) {
        return 0;
    } catch (const platform::TextureContainerError&) {
        return 0;
    }
    try {
        platform::Bitmap picture = platform::TextureContainer::decode(data, parsed.containerSize);
        (void)picture;
    } catch (const platform::TextureContainerError&) {
    }
    if (parsed.record) {
        const nlohmann::json& record = *parsed.record;
        (void)game::JsonField::number(record, "width");
        (void)game::JsonField::number(record, "height");
        (void)game::JsonField::number(record, "safe_x");
        for (const nlohmann::json& object : game::JsonField::array(record, "differences"))
            (void)game::Difference::fromObject(object).toObject();
    }
    return 0;
}
