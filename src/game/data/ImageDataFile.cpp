/*
 * Appends a compressed JSON record to a texture container and finds it again from the container's
 * own length field. build writes the parts one behind another, and parse walks them in the same
 * order with a bounds check before each read. The record is checked before the container, so when
 * both are damaged the record's error is the one reported.
 */
#include "game/data/ImageDataFile.h"

#include "platform/image/TextureContainer.h"
#include "platform/runtime/JsonInput.h"
#include "platform/runtime/Zlib.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>

namespace game {

using platform::Bytes;
using platform::TextureContainer;

namespace {
[[noreturn]] void fail(const std::string& message)
{
    throw ImageDataFileError(std::string(ImageDataFile::ERROR_PREFIX) + message);
}
} // namespace

Bytes ImageDataFile::build(const Bytes& container, const nlohmann::json& record)
{
    // The parse runs in every build and throws on a broken container; only the assert that uses
    // its result can be compiled out.
    [[maybe_unused]] auto view = TextureContainer::parse(container);
    assert(view.containerSize() == container.size() && "ImageDataFile::build: container has bytes behind it");
    Bytes block = platform::Zlib::compress(platform::toBytes(record.dump()));
    Bytes out;
    out.reserve(container.size() + SIGNATURE.size() + 4 + block.size());
    out.insert(out.end(), container.begin(), container.end());
    out.insert(out.end(), SIGNATURE.begin(), SIGNATURE.end());
    platform::appendU32BE(out, std::uint32_t(block.size()));
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

ImageDataFile::Parsed ImageDataFile::parse(const std::uint8_t* data, std::size_t size)
{
    if (size < TextureContainer::kHeaderSize)
        TextureContainer::parse(data, size);  // throws: no room for the length field
    Parsed parsed;
    // The length field sits at offset 8 and counts the bytes behind the 12-byte header. With 100
    // there, the container ends at 112, the 17-byte signature at 129 and the block starts at 133.
    std::size_t announced = TextureContainer::kHeaderSize + platform::readU32BE(data + 8);
    // The block is looked for only when the file is strictly longer than container and
    // signature together; a file that ends right after the signature is a plain texture.
    if (size > announced + SIGNATURE.size() &&
        std::memcmp(data + announced, SIGNATURE.data(), SIGNATURE.size()) == 0) {
        std::size_t lengthAt = announced + SIGNATURE.size();
        if (size - lengthAt < 4)
            fail("the data block length is cut off");
        std::uint32_t blockLength = platform::readU32BE(data + lengthAt);
        std::size_t blockAt = lengthAt + 4;
        // Subtracting is sound here because the check above left at least four bytes, so blockAt
        // is never past size.
        if (blockLength > size - blockAt)
            fail("the data block of " + std::to_string(blockLength) + " bytes runs past the end of the file (" +
                 std::to_string(size - blockAt) + " bytes left)");
        try {
            Bytes block(data + blockAt, data + blockAt + blockLength);
            Bytes text = platform::Zlib::decompress(block, kMaxRecordSize);
            parsed.record = platform::JsonInput::parse(text);
        } catch (const platform::ZlibError& error) {
            fail(error.what());
        } catch (const nlohmann::json::exception& error) {
            fail(error.what());
        }
        // Valid JSON such as a bare number or an array gets this far and is refused here.
        if (!parsed.record->is_object())
            fail("the data record is not a JSON object");
    }
    // A file shorter than announced keeps its real size, so the container's own parser meets the
    // truncation and throws.
    parsed.containerSize = std::min(size, announced);
    TextureContainer::parse(data, parsed.containerSize);
    return parsed;
}

} // namespace game
