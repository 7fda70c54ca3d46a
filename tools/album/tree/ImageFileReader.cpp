/*
 * Takes an image data file apart and refuses it when the record and the texture do not fit
 * together. The codecs supply both, and their errors are turned into ImageFileError; the record's
 * numbers are then checked against the texture's size before the two pictures are cut out, so the
 * cuts stay inside the texture.
 */
#include "album/tree/ImageFileReader.h"

#include "game/data/Difference.h"
#include "game/data/ImageDataFile.h"
#include "platform/image/TextureContainer.h"


namespace album {

namespace {

// Checks the type before reading, so a bad record is reported by its key and not by an exception
// of the JSON library. A record that is not an object contains no key and is refused here too.
double member(const nlohmann::json& record, const char* key)
{
    if (!record.contains(key) || !record[key].is_number())
        throw ImageFileError(std::string("the data record has no number \"") + key + "\"");
    return record[key].get<double>();
}

} // namespace

ReadImageFile ImageFileReader::read(const platform::Bytes& bytes)
{
    ReadImageFile file;
    platform::Bitmap texture;
    try {
        game::ImageDataFile::Parsed parsed = game::ImageDataFile::parse(bytes);
        if (!parsed.record)
            throw ImageFileError("the file has no image data block");
        file.record = *parsed.record;
        // Only the first containerSize bytes belong to the texture container; the record lies
        // behind them.
        auto view = platform::TextureContainer::parse(bytes.data(), parsed.containerSize);
        file.payloadFormat = platform::TextureContainer::formatName(view.format);
        texture = platform::TextureContainer::decode(bytes.data(), parsed.containerSize);
    } catch (const game::ImageDataFileError& error) {
        throw ImageFileError(error.what());
    } catch (const platform::TextureContainerError& error) {
        throw ImageFileError(error.what());
    }
    file.textureWidth = texture.width;
    file.textureHeight = texture.height;
    file.width = int(member(file.record, "width"));
    file.height = int(member(file.record, "height"));
    file.safeX = member(file.record, "safe_x");
    // The texture may be larger than the pictures but not smaller: two of 1024 x 683 need at least
    // 1024 x 1366 pixels.
    if (file.width <= 0 || file.height <= 0 || texture.width < file.width || texture.height < 2 * file.height)
        throw ImageFileError("the texture of " + std::to_string(texture.width) + " x " + std::to_string(texture.height) +
                             " pixels does not hold two pictures of " + std::to_string(file.width) + " x " +
                             std::to_string(file.height));
    if (!file.record.contains("differences") || !file.record["differences"].is_array())
        throw ImageFileError("the data record has no list \"differences\"");
    for (const auto& entry : file.record["differences"]) {
        if (!entry.is_object())
            throw ImageFileError("a difference is not an object");
        // Read as the game reads it.
        game::Difference difference = game::Difference::fromObject(entry);
        file.differences.push_back({{difference.x(), difference.y(), difference.width(), difference.height()}, difference.rating()});
    }
    Raster stacked = Raster::fromBitmap(texture);
    file.original = stacked.region(0, 0, file.width, file.height);
    // The altered picture starts right below the original, not at half the texture: with a height
    // of 683 it starts at row 683 even in a texture 2048 high.
    file.altered = stacked.region(0, file.height, file.width, file.height);
    return file;
}

} // namespace album
