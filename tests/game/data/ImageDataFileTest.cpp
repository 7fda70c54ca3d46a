/*
 * Builds and parses image files made of a texture container followed by an optional data block: a
 * signature, a length and a zlib-compressed JSON record. Parsing has three outcomes, and the tests
 * keep them apart: a file with a record, a plain texture without one, and an exception. Damage in
 * the block and damage in the container raise different exception types.
 */
#include "game/data/ImageDataFile.h"

#include "platform/image/ImageCodec.h"
#include "platform/image/TextureContainer.h"
#include "platform/runtime/Zlib.h"

#include "ImageFileBytes.h"

#include <gtest/gtest.h>

using namespace game;
using platform::Bytes;
using testsupport::withBlock;

namespace {

Bytes smallContainer()
{
    platform::Bitmap picture(4, 8);
    for (auto& byte : picture.pixels)
        byte = 200;
    return platform::TextureContainer::encode(picture, platform::TexturePayloadFormat::Png);
}

// The second difference has no rating on purpose, and the round trip must not add one. The size of
// 1024 x 512 does not match the 4 x 8 container either, which parsing accepts without complaint.
nlohmann::json sampleRecord()
{
    return {{"width", 1024},
            {"height", 512},
            {"safe_x", 600},
            {"differences",
             {{{"x", 10}, {"y", 20}, {"width", 30}, {"height", 40}, {"rating", 1}},
              {{"x", 100}, {"y", 120}, {"width", 50}, {"height", 60}},
              {{"x", 500}, {"y", 300}, {"width", 80}, {"height", 90}, {"rating", 3}}}}};
}

// Only ImageDataFileError is turned into text; an exception of an unrelated type escapes and fails
// the test. "no error" lacks the expected prefix, so a damaged file that parses fails the check as
// well.
std::string parseError(const Bytes& file)
{
    try {
        ImageDataFile::parse(file);
    } catch (const ImageDataFileError& error) {
        return error.what();
    }
    return "no error";
}

} // namespace

TEST(ImageDataFile, RecordAndContainerRoundTrip)
{
    Bytes container = smallContainer();
    Bytes file = ImageDataFile::build(container, sampleRecord());

    // The signature is 17 characters long and starts directly where the container ends.
    ASSERT_EQ(std::string(file.begin() + container.size(), file.begin() + container.size() + 17), "QUIBLY_IMAGE_DATA");
    auto parsed = ImageDataFile::parse(file);
    EXPECT_EQ(parsed.containerSize, container.size());
    ASSERT_TRUE(parsed.record);
    EXPECT_EQ(*parsed.record, sampleRecord());
    EXPECT_EQ(platform::TextureContainer::decode(file.data(), parsed.containerSize).height, 8);
    EXPECT_EQ(ImageDataFile::build(container, sampleRecord()), file) << "building is deterministic";
}

TEST(ImageDataFile, FilesWithoutABlockArePlainTextures)
{
    Bytes container = smallContainer();
    // A file that ends right after the signature still counts as a plain texture. With even one
    // byte more, as in cutLength in the next test, it is a damaged block.
    Bytes exactlySignature = container;
    exactlySignature.insert(exactlySignature.end(), ImageDataFile::SIGNATURE.begin(), ImageDataFile::SIGNATURE.end());
    Bytes otherSignature = ImageDataFile::build(container, sampleRecord());
    otherSignature[container.size()] = 'X';

    for (const Bytes& file : {container, exactlySignature, otherSignature}) {
        auto parsed = ImageDataFile::parse(file);
        EXPECT_FALSE(parsed.record);
        // The size covers the container alone, even when other bytes follow it.
        EXPECT_EQ(parsed.containerSize, container.size());
    }
}

TEST(ImageDataFile, DamagedBlocksFailWithThePrefixedMessage)
{
    Bytes container = smallContainer();
    auto block = [](const std::string& text) { return platform::Zlib::compress(platform::toBytes(text)); };
    Bytes good = block(sampleRecord().dump());
    Bytes broken = good;
    // Flipping all bits guarantees that the byte really changes, whatever its value was.
    broken[broken.size() / 2] ^= 0xFF;
    Bytes cutLength = container;
    cutLength.insert(cutLength.end(), ImageDataFile::SIGNATURE.begin(), ImageDataFile::SIGNATURE.end());
    cutLength.push_back(0);
    // Gives the block its true length, so that these cases get past the length check and fail on
    // their content.
    auto sized = [&](const Bytes& bytes) { return withBlock(container, std::uint32_t(bytes.size()), bytes); };
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"length field cut off", cutLength},
        {"length beyond the end", withBlock(container, std::uint32_t(good.size() + 1), good)},
        {"huge length", withBlock(container, 0xFFFFFFFFu, good)},
        {"broken zlib stream", sized(broken)},
        {"not JSON", sized(block("abc"))},
        {"not an object", sized(block("[1,2]"))},
    };
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with the prefix. The lengths tried include one byte too many and the largest 32-bit value,
    // which would wrap round if added to an offset in 32 bits.
    for (const auto& c : cases)
        EXPECT_EQ(parseError(c.file).rfind("Error processing binary image data: ", 0), 0u) << c.name << ": " << parseError(c.file);
}

TEST(ImageDataFile, AContainerThatAnnouncesMoreThanTheFileHoldsIsRefused)
{
    Bytes container = smallContainer();
    Bytes truncated(container.begin(), container.end() - 5);
    // Here the container itself is short, so its own error type comes through instead of the
    // prefixed message.
    EXPECT_THROW(ImageDataFile::parse(truncated), platform::TextureContainerError);
    EXPECT_THROW(ImageDataFile::parse(Bytes{'Q', 'T', 'E'}), platform::TextureContainerError);
}
