/*
 * Prints a readable summary of one built file, choosing how to read it by its extension alone. XML
 * is listed as a texture atlas, JSON as a manifest or as plain indented text, and any other file
 * is parsed as a texture container that may carry image data. Missing manifest entries and atlas
 * attributes are shown with placeholder values, so an incomplete file can still be looked at,
 * while input that does not parse ends in an exception.
 */
#include "album/commands/Arguments.h"
#include "album/commands/Commands.h"
#include "album/tree/ImageFileReader.h"

#include "game/data/ImageDataFile.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/TextureContainer.h"
#include "platform/runtime/JsonInput.h"

#include <pugixml.hpp>

#include <iostream>

namespace album {

namespace {

// Any rating other than 1 and 3 reads as NORMAL, so an unexpected value such as 0 is not told
// apart from 2.
const char* ratingName(int rating)
{
    return rating == 1 ? "EASY" : rating == 3 ? "HARD" : "NORMAL";
}

void inspectTexture(const platform::Bytes& bytes)
{
    game::ImageDataFile::Parsed parsed = game::ImageDataFile::parse(bytes);
    // The container calls get containerSize, not the size of the whole file, because an image data
    // block can accompany the container in the same bytes.
    auto view = platform::TextureContainer::parse(bytes.data(), parsed.containerSize);
    platform::Bitmap texture = platform::TextureContainer::decode(bytes.data(), parsed.containerSize);
    std::cout << "texture container: " << platform::TextureContainer::formatName(view.format) << " payload, "
              << view.payloadLength << " bytes, " << texture.width << " x " << texture.height << " pixels\n";
    // This check has to come before ImageFileReader, which is used only on files that have the
    // block; a plain texture is a normal result, not an error.
    if (!parsed.record) {
        std::cout << "no image data block (a plain texture)\n";
        return;
    }
    ReadImageFile file = ImageFileReader::read(bytes);
    std::cout << "image data: pictures " << file.width << " x " << file.height << ", safe_x " << file.safeX << ", "
              << file.differences.size() << " differences\n";
    for (std::size_t i = 0; i < file.differences.size(); ++i) {
        const display::Rectangle& b = file.differences[i].bounds;
        std::cout << "  " << i << ": x " << b.x << ", y " << b.y << ", " << b.width << " x " << b.height << ", "
                  << ratingName(file.differences[i].rating) << "\n";
    }
}

void inspectManifest(const nlohmann::json& manifest)
{
    // A missing key gives an empty array, so its count prints as 0 and the loop below has nothing
    // to visit. Calling value() needs a JSON object, which the caller's contains() test has
    // established.
    auto list = [&](const char* key) { return manifest.value(key, nlohmann::json::array()); };
    std::cout << "manifest: " << list("standard_image_ids").size() << " standard images, " << list("bonus_image_ids").size()
              << " bonus images, thumbnail atlas version " << manifest.value("/thumbs/version"_json_pointer, std::string("none"))
              << "\n";
    // The index runs on across both lists: after three standard images the first bonus image is
    // number 3.
    int index = 0;
    for (const char* key : {"standard_image_ids", "bonus_image_ids"})
        for (const auto& id : list(key)) {
            // Ids may be strings or numbers, but the keys of "images" are strings. The number 17
            // is dumped as 17 and matches; dumping a string would add quotes and miss its entry.
            std::string name = id.is_string() ? id.get<std::string>() : id.dump();
            // An id without an entry gets an empty object, so its row still appears, with version
            // "none", ratio 0 and "unknown" names.
            nlohmann::json entry = manifest.value("/images"_json_pointer, nlohmann::json::object()).value(name, nlohmann::json::object());
            std::cout << "  " << index++ << " " << name << (std::string(key) == "bonus_image_ids" ? " (bonus)" : "")
                      << ": version " << entry.value("version", std::string("none")) << ", safe_x_ratio "
                      << entry.value("safe_x_ratio", 0.0) << ", photo by "
                      << entry.value("/author/name"_json_pointer, std::string("unknown")) << " ("
                      << entry.value("/origin/name"_json_pointer, std::string("unknown")) << ")\n";
        }
}

} // namespace

int runInspect(const std::vector<std::string>& args)
{
    Arguments arguments(args, {}, {});
    arguments.expectPositional(1, 1, "inspect FILE");
    std::filesystem::path path = arguments.positional()[0];
    platform::Bytes bytes = platform::FileSystem::readFile(path);
    if (path.extension() == ".xml") {
        pugi::xml_document document;
        if (!document.load_buffer(bytes.data(), bytes.size()))
            throw std::runtime_error("not valid XML");
        // If the element is absent, pugixml returns a null node whose child range is empty, so the
        // result is a count of 0 and not a crash. Missing attributes read as empty text or 0.
        pugi::xml_node atlas = document.child("TextureAtlas");
        int count = 0;
        for (pugi::xml_node region : atlas.children("SubTexture")) {
            ++count;
            std::cout << "  " << region.attribute("name").as_string() << ": x " << region.attribute("x").as_int() << ", y "
                      << region.attribute("y").as_int() << ", " << region.attribute("width").as_int() << " x "
                      << region.attribute("height").as_int() << "\n";
        }
        std::cout << "texture atlas of " << atlas.attribute("imagePath").as_string() << ": " << count << " regions\n";
    } else if (path.extension() == ".json") {
        nlohmann::json json = platform::JsonInput::parse(bytes);
        // This one key decides that a JSON file is a manifest; anything else is printed whole.
        if (json.contains("standard_image_ids"))
            inspectManifest(json);
        else
            std::cout << json.dump(2) << "\n";
    } else {
        inspectTexture(bytes);
    }
    return 0;
}

} // namespace album
