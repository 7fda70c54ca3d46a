/*
 * Each reader matches files by extension and splits its work in two: read() loads and decodes, and
 * the closure it returns hands the result to the AssetManager. Decoded data travels in shared
 * pointers, since std::function needs a closure that can be copied. Several closures move the
 * content out of that pointer, so a store must run at most once. The list's order settles which
 * reader gets a file, because the last one accepts everything. One more reader stands in for a
 * picture that is already decoded and falls back to the ordinary image decoding.
 */
#include "platform/display/assets/StandardAssetReaders.h"

#include "platform/display/assets/AssetManager.h"
#include "platform/display/textures/XmlInput.h"
#include "platform/fs/FileSystem.h"
#include "platform/runtime/JsonInput.h"

#include <algorithm>
#include <initializer_list>

namespace display {

namespace {

// Compares exactly, so it relies on AssetFile::extension being lower case without the dot: "png"
// matches, "PNG" or ".png" would not.
bool oneOf(const std::string& extension, std::initializer_list<const char*> list)
{
    return std::any_of(list.begin(), list.end(), [&](const char* e) { return extension == e; });
}

class ImageReader : public AssetReader {
public:
    bool canRead(const AssetFile& f) const override { return oneOf(f.extension, {"png", "jpg", "jpeg", "qtex"}); }
    Store read(const AssetFile& f) const override { return decode(f, platform::FileSystem::readFile(f.path)); }

protected:
    static Store decode(const AssetFile& f, const platform::Bytes& bytes)
    {
        // The closure is const, but only the pointer is const with it, not the bitmap behind it;
        // that is why the pixels can be moved out below without a mutable lambda.
        auto bitmap = std::make_shared<platform::Bitmap>(Texture::decode(bytes.data(), bytes.size()));
        return [f, bitmap](AssetManager& assets) {
            auto texture = Texture::fromBitmap(std::move(*bitmap), f.textureScale);
            // The bitmap has been moved into the texture by now, so the source is given a restorer
            // made from the file's path rather than from pixels.
            texture->source()->setRestorer(Texture::fileRestorer(f.path));
            assets.addTexture(f.name, std::move(texture));
        };
    }
};

class DecodedImageReader : public ImageReader {
public:
    DecodedImageReader(platform::Bytes encoded, std::shared_ptr<Texture> texture)
        : encoded_(std::move(encoded)), scale_(texture->scale()), texture_(std::move(texture))
    {
    }
    Store read(const AssetFile& f) const override
    {
        platform::Bytes bytes = platform::FileSystem::readFile(f.path);
        // Both the whole content and the exact scale must agree: the same picture at scale 2
        // instead of 1 is decoded afresh.
        if (bytes != encoded_ || f.textureScale != scale_)
            return decode(f, bytes);
        return [name = f.name, texture = texture_](AssetManager& assets) { assets.addTexture(name, texture); };
    }

private:
    // Read on the loader's worker; the texture itself is touched on the loop only.
    const platform::Bytes encoded_;
    // Must stay declared before texture_: members are initialised in this order, and the
    // constructor reads the scale before it moves the pointer away. The copy also spares read()
    // from touching the texture on the worker.
    const double scale_;
    const std::shared_ptr<Texture> texture_;
};

class XmlReader : public AssetReader {
public:
    bool canRead(const AssetFile& f) const override { return f.extension == "xml"; }
    Store read(const AssetFile& f) const override
    {
        platform::Bytes bytes = platform::FileSystem::readFile(f.path);
        std::shared_ptr<pugi::xml_document> doc = XmlInput::parse(bytes.data(), bytes.size());
        return [name = f.name, doc](AssetManager& assets) { assets.addXml(name, doc); };
    }
};

class JsonReader : public AssetReader {
public:
    bool canRead(const AssetFile& f) const override { return f.extension == "json"; }
    Store read(const AssetFile& f) const override
    {
        auto object = std::make_shared<nlohmann::json>(platform::JsonInput::parse(platform::FileSystem::readFile(f.path)));
        return [name = f.name, object](AssetManager& assets) { assets.addObject(name, std::move(*object)); };
    }
};

class FontReader : public AssetReader {
public:
    bool canRead(const AssetFile& f) const override { return oneOf(f.extension, {"ttf", "otf"}); }
    Store read(const AssetFile& f) const override
    {
        auto bytes = std::make_shared<platform::Bytes>(platform::FileSystem::readFile(f.path));
        // FreeType belongs to the loop thread: the face is made when it is stored.
        return [name = f.name, bytes](AssetManager& assets) {
            auto font = std::make_shared<Font>(name, FontFace::fromBytes(std::move(*bytes), name));
            assets.addFont(name, std::move(font));
        };
    }
};

class SoundReader : public AssetReader {
public:
    bool canRead(const AssetFile& f) const override { return oneOf(f.extension, {"mp3", "ogg", "wav"}); }
    Store read(const AssetFile& f) const override
    {
        // Only the path is stored, so without this check a missing file would not fail the load
        // here.
        if (!platform::FileSystem::exists(f.path))
            throw std::runtime_error("No such file: " + f.path.string());
        return [f](AssetManager& assets) { assets.addSoundPath(f.name, f.path); };
    }
};

class BytesReader : public AssetReader {
public:
    bool canRead(const AssetFile&) const override { return true; }
    Store read(const AssetFile& f) const override
    {
        auto bytes = std::make_shared<platform::Bytes>(platform::FileSystem::readFile(f.path));
        return [name = f.name, bytes](AssetManager& assets) { assets.addByteArray(name, std::move(*bytes)); };
    }
};

} // namespace

std::vector<std::shared_ptr<AssetReader>> standardAssetReaders()
{
    // BytesReader has to stay last, as it would take the files of any reader placed after it.
    return {std::make_shared<ImageReader>(), std::make_shared<XmlReader>(),   std::make_shared<JsonReader>(),
            std::make_shared<FontReader>(),  std::make_shared<SoundReader>(), std::make_shared<BytesReader>()};
}

// Inherits canRead() from ImageReader, so it has to be asked before the standard image reader,
// which accepts the same extensions.
std::shared_ptr<AssetReader> decodedImageReader(platform::Bytes encoded, std::shared_ptr<Texture> texture)
{
    return std::make_shared<DecodedImageReader>(std::move(encoded), std::move(texture));
}

} // namespace display
