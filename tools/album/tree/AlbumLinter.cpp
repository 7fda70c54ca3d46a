/*
 * Checks a finished album tree and gathers a line for each problem, going on after a fault
 * wherever the rest can still be judged. Every dimension and format folder goes through
 * lintFolder, which reads the status and manifest, sorts out the usable image IDs and passes them
 * to the checks of entries, portraits, thumbnails and image files. The reading helpers report
 * their own failures and return nothing, so a caller simply stops there. Results kept between
 * folders let their ID lists be compared and spare repeated decoding.
 */
#include "album/tree/AlbumLinter.h"

#include "album/diff/NarrowestView.h"
#include "album/tree/AlbumLayout.h"
#include "album/tree/ContentVersion.h"
#include "album/tree/ImageFileReader.h"
#include "album/tree/ImageId.h"
#include "album/serve/ServerPath.h"

#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/TextureContainer.h"
#include "platform/runtime/JsonInput.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <map>
#include <optional>
#include <set>

namespace album {

namespace {

using platform::Bytes;
using platform::FileSystem;

// Serves one tree and one run: the remembered IDs and results belong to that tree, and run gives
// its problem list away.
class Linter {
public:
    explicit Linter(const std::filesystem::path& tree) : tree_(tree) {}

    std::vector<std::string> run()
    {
        // The order of the loops fixes the order of the reported lines and which folder is first
        // to supply the reference ID list.
        for (int dimension : AlbumLayout::kDimensions)
            for (const char* format : AlbumLayout::kFormats)
                lintFolder(dimension, format);
        // A member is not moved on return by itself; without std::move the whole list would be
        // copied.
        return std::move(problems_);
    }

private:
    void problem(const std::string& path, const std::string& text) { problems_.push_back(path + ": " + text); }

    // An empty result means that a problem line has been added. A file of zero bytes still counts
    // as read, so callers test the optional and not the size.
    std::optional<Bytes> read(const std::string& path)
    {
        std::filesystem::path file = tree_ / path;
        if (!FileSystem::exists(file)) {
            problem(path, "missing");
            return std::nullopt;
        }
        try {
            return FileSystem::readFile(file);
        } catch (const platform::FileError& error) {
            problem(path, std::string("cannot be read: ") + error.what());
            return std::nullopt;
        }
    }

    // Anything but an object is turned away here, because the callers go on to look up keys in the
    // result.
    std::optional<nlohmann::json> readJson(const std::string& path)
    {
        auto bytes = read(path);
        if (!bytes)
            return std::nullopt;
        try {
            auto json = platform::JsonInput::parse(*bytes);
            if (json.is_object())
                return json;
            problem(path, "is not a JSON object");
        } catch (const nlohmann::json::exception& error) {
            problem(path, std::string("is not valid JSON: ") + error.what());
        }
        return std::nullopt;
    }

    // A missing key, a value of another type and an empty text all come back as "", so callers
    // need a single test. The key is checked first because looking up an absent key in a const
    // JSON object is not allowed.
    static std::string text(const nlohmann::json& json, const std::string& key)
    {
        return json.contains(key) && json[key].is_string() ? json[key].get<std::string>() : std::string();
    }

    // Entries that are not text are reported and dropped: ["a", 7, "b"] yields "a" and "b".
    std::vector<std::string> idList(const nlohmann::json& manifest, const char* key, const std::string& path)
    {
        std::vector<std::string> ids;
        if (!manifest.contains(key) || !manifest[key].is_array()) {
            problem(path, std::string("\"") + key + "\" is not a list of image IDs");
            return ids;
        }
        for (const auto& id : manifest[key])
            if (id.is_string())
                ids.push_back(id.get<std::string>());
            else
                problem(path, std::string("\"") + key + "\" holds something other than an ID");
        return ids;
    }

    void lintFolder(int dimension, const std::string& format)
    {
        std::string folder = AlbumLayout::folder(dimension, format);
        if (!FileSystem::isDirectory(tree_ / folder)) {
            problem(folder, "missing");
            return;
        }
        std::string manifestPath = folder + "/" + AlbumLayout::kManifest;
        std::string statusPath = folder + "/" + AlbumLayout::kStatus;
        auto status = readJson(statusPath);
        // The raw bytes are kept beside the parsed manifest because the status version is computed
        // from the file as stored. Parsing is skipped when this read fails, so a missing manifest
        // is reported once.
        auto manifestBytes = read(manifestPath);
        auto manifest = manifestBytes ? readJson(manifestPath) : std::nullopt;
        if (status && text(*status, "version").empty())
            problem(statusPath, "has no version text");
        // Without a manifest there are no image IDs, and nothing further in the folder can be
        // checked.
        if (!manifest)
            return;
        // A missing version text has been reported above and is left out here, so that one fault
        // does not give two lines.
        if (status && !text(*status, "version").empty() && text(*status, "version") != ContentVersion::of(*manifestBytes))
            problem(statusPath, "version does not match the manifest (devices would keep an old manifest)");

        std::vector<std::string> ids = idList(*manifest, "standard_image_ids", manifestPath);
        std::vector<std::string> bonus = idList(*manifest, "bonus_image_ids", manifestPath);
        // Standard and bonus IDs are checked as one list, so an ID that stands in both counts as
        // listed twice.
        ids.insert(ids.end(), bonus.begin(), bonus.end());
        // The first folder whose manifest can be read sets the reference. The order counts too:
        // "a", "b" differs from "b", "a".
        if (!firstIds_) {
            firstIds_ = ids;
            firstFolder_ = folder;
        } else if (*firstIds_ != ids) {
            problem(manifestPath, "lists other images, or in another order, than " + firstFolder_ +
                                      " (progress names images by their position)");
        }

        // If "images" is missing or not an object, an empty one takes its place and each usable ID
        // gets its own line about the missing entry.
        const nlohmann::json images = manifest->contains("images") && (*manifest)["images"].is_object()
                                          ? (*manifest)["images"]
                                          : nlohmann::json::object();
        std::set<std::string> seen;
        std::vector<std::string> valid;
        for (const std::string& id : ids) {
            // This test comes before an ID is used to form a file path: what fails it never
            // reaches lintImage.
            if (std::string why = ImageId::problem(id); !why.empty()) {
                problem(manifestPath, why);
                continue;
            }
            if (!seen.insert(id).second) {
                problem(manifestPath, "the image ID \"" + id + "\" is listed twice");
                continue;
            }
            if (!images.contains(id) || !images[id].is_object()) {
                problem(manifestPath, "no entry for the image \"" + id + "\"");
                continue;
            }
            lintEntry(images[id], id, manifestPath);
            lintPortrait(images[id], id, folder);
            // An entry with faults of its own still counts, since its thumbnail and image file can
            // be checked regardless.
            valid.push_back(id);
        }
        lintThumbs(*manifest, valid, folder);
        for (const std::string& id : valid)
            lintImage(images[id], id, folder, dimension);
    }

    void lintEntry(const nlohmann::json& entry, const std::string& id, const std::string& path)
    {
        if (text(entry, "version").empty())
            problem(path, "the image \"" + id + "\" has no version");
        // The type is tested before the value is fetched, because fetching a number from a text
        // would throw. Both 0 and 1 are accepted.
        if (!entry.contains("safe_x_ratio") || !entry["safe_x_ratio"].is_number() || entry["safe_x_ratio"].get<double>() < 0 ||
            entry["safe_x_ratio"].get<double>() > 1)
            problem(path, "the image \"" + id + "\" has no safe_x_ratio between 0 and 1");
        for (const char* who : {"origin", "author"})
            if (!entry.contains(who) || !entry[who].is_object() || text(entry[who], "name").empty())
                problem(path, "the image \"" + id + "\" has no credits: " + who + " name missing");
    }

    // A portrait the album serves itself is named relative to the folder, and must be
    // there and be a picture; web addresses are the photo service's to answer.
    void lintPortrait(const nlohmann::json& entry, const std::string& id, const std::string& folder)
    {
        if (!entry.contains("author") || !entry["author"].is_object())
            return;
        std::string address = text(entry["author"], "profile_image_url");
        // Having no portrait is no problem.
        if (address.empty() || address.starts_with("http://") || address.starts_with("https://"))
            return;
        std::string manifestPath = folder + "/" + AlbumLayout::kManifest;
        // The same rule the server applies to requests: "portraits/ab12.png" passes, while
        // "/ab12.png" fails on its empty first segment.
        if (!ServerPath::isOwnPath(address)) {
            problem(manifestPath, "the portrait address of \"" + id + "\" is neither a web address nor a path in the folder");
            return;
        }
        std::string path = folder + "/" + address;
        // Images may share a portrait. The path includes the folder, so a shared file is decoded
        // once per folder and its fault reported once there.
        if (!portraitsSeen_.insert(path).second)
            return;
        auto bytes = read(path);
        if (!bytes)
            return;
        try {
            // The decoded picture is not needed; that decoding succeeds is the whole test.
            platform::ImageCodec::decode(*bytes);
        } catch (const platform::ImageCodecError& error) {
            problem(path, std::string("is not a picture: ") + error.what());
        }
    }

    void lintThumbs(const nlohmann::json& manifest, const std::vector<std::string>& ids, const std::string& folder)
    {
        std::string texturePath = folder + "/" + AlbumLayout::kThumbTexture;
        std::string xmlPath = folder + "/" + AlbumLayout::kThumbXml;
        auto texture = read(texturePath);
        auto xml = read(xmlPath);
        if (!texture || !xml)
            return;
        std::string version = manifest.contains("thumbs") && manifest["thumbs"].is_object() ? text(manifest["thumbs"], "version") : "";
        // Texture first, then XML: AlbumBuilder computes the version in this order, and both
        // places must agree.
        if (version != ContentVersion::of({&*texture, &*xml}))
            problem(folder + "/" + AlbumLayout::kManifest, "thumbs/version does not match the thumbnail atlas");
        platform::Bitmap atlas;
        try {
            // Decoded for its width and height, against which the regions are measured below.
            atlas = platform::TextureContainer::decode(*texture);
        } catch (const platform::TextureContainerError& error) {
            problem(texturePath, error.what());
            return;
        }
        pugi::xml_document document;
        if (!document.load_buffer(xml->data(), xml->size())) {
            problem(xmlPath, "is not valid XML");
            return;
        }
        // The nodes are handles into the document, which must therefore live as long as this map.
        // If a name occurs twice, the later region replaces the earlier one.
        std::map<std::string, pugi::xml_node> regions;
        for (pugi::xml_node region : document.child("TextureAtlas").children("SubTexture"))
            regions[region.attribute("name").as_string()] = region;
        for (const std::string& id : ids) {
            auto it = regions.find(id);
            if (it == regions.end()) {
                problem(xmlPath, "no thumbnail for the image \"" + id + "\"");
                continue;
            }
            // pugixml gives 0 for an absent attribute, so a region without a width is reported as
            // not square.
            int x = it->second.attribute("x").as_int(), y = it->second.attribute("y").as_int();
            int w = it->second.attribute("width").as_int(), h = it->second.attribute("height").as_int();
            if (w <= 0 || w != h)
                problem(xmlPath, "the thumbnail of \"" + id + "\" is not square");
            // A region may end exactly at the edge: x 192 with width 64 fits an atlas 256 wide.
            if (x < 0 || y < 0 || x + w > atlas.width || y + h > atlas.height)
                problem(xmlPath, "the thumbnail of \"" + id + "\" lies outside the atlas texture");
        }
    }

    void lintImage(const nlohmann::json& entry, const std::string& id, const std::string& folder, int dimension)
    {
        std::string path = folder + "/" + AlbumLayout::imagePath(id);
        auto bytes = read(path);
        if (!bytes)
            return;
        std::string version = ContentVersion::of(*bytes);
        // Compared before the shortcut below, because each folder has a manifest of its own that
        // may be wrong even where the image file is known.
        if (text(entry, "version") != version)
            problem(folder + "/" + AlbumLayout::kManifest, "the version of \"" + id + "\" does not match its image file");
        // The format folders of a dimension hold the same files: check each content once.
        std::string key = std::to_string(dimension) + "/" + version;
        // The dimension is part of the key since the tappable size is judged in the smallest
        // dimension only; the same bytes could give other results elsewhere. Known lines are
        // repeated under this folder's path.
        if (auto known = checked_.find(key); known != checked_.end()) {
            for (const std::string& line : known->second)
                problem(path, line);
            return;
        }
        // Creating the entry now marks the content as examined even if no problem follows. The
        // reference stays valid because a std::map does not move its elements.
        std::vector<std::string>& found = checked_[key];
        ReadImageFile file;
        try {
            file = ImageFileReader::read(*bytes);
        } catch (const ImageFileError& error) {
            // Stored as well as reported, so that the other format folders repeat the line without
            // reading the same content again.
            found.push_back(error.what());
            problem(path, error.what());
            return;
        }
        display::Rectangle picture{0, 0, double(file.width), double(file.height)};
        int visible = 0;
        for (std::size_t i = 0; i < file.differences.size(); ++i) {
            const display::Rectangle& b = file.differences[i].bounds;
            std::string name = "difference " + std::to_string(i);
            if (b.isEmpty() || !picture.contains(b))
                found.push_back(name + " lies outside the picture");
            // The rating is taken from the raw record so that its presence and type can be judged;
            // 2.0 is refused because it is not stored as an integer.
            const auto& raw = file.record["differences"][i];
            if (!raw.contains("rating") || !raw["rating"].is_number_integer() || raw["rating"].get<int>() < 1 ||
                raw["rating"].get<int>() > 3)
                found.push_back(name + " has no rating from 1 to 3");
            // Starting at i + 1 names each pair once: an overlap of 0 and 2 is reported under
            // difference 0.
            for (std::size_t j = i + 1; j < file.differences.size(); ++j)
                if (b.intersects(file.differences[j].bounds))
                    found.push_back(name + " overlaps difference " + std::to_string(j));
            // Both limits apply: the shorter side catches long thin strips, and the area catches
            // differences that are small altogether.
            if (dimension == AlbumLayout::kDimensions.front() &&
                (std::min(b.width, b.height) < AlbumLinter::kMinSidePixels ||
                 b.area() < AlbumLinter::kMinAreaSide * AlbumLinter::kMinAreaSide))
                found.push_back(name + " is " + std::to_string(int(b.width)) + " x " + std::to_string(int(b.height)) +
                                " pixels, smaller than a tappable size (" + std::to_string(int(AlbumLinter::kMinAreaSide)) + " x " +
                                std::to_string(int(AlbumLinter::kMinAreaSide)) + ", " +
                                std::to_string(int(AlbumLinter::kMinSidePixels)) + " pixels at least on a side)");
            // Adds one for each difference that shows, including those with other problems.
            visible += NarrowestView::shows(b, file.width, file.height, file.safeX);
        }
        if (visible < AlbumLinter::MIN_VISIBLE)
            found.push_back("only " + std::to_string(visible) + " differences are visible on the narrowest screen (at least " +
                            std::to_string(AlbumLinter::MIN_VISIBLE) + " needed)");
        for (const std::string& line : found)
            problem(path, line);
    }

    std::filesystem::path tree_;
    std::vector<std::string> problems_;
    // Unset until a manifest has been read, which keeps that state apart from a first manifest
    // that lists no images.
    std::optional<std::vector<std::string>> firstIds_;
    std::string firstFolder_;
    // Problem texts without a path, by dimension and content version, so that they can be reported
    // under any format folder.
    std::map<std::string, std::vector<std::string>> checked_;
    std::set<std::string> portraitsSeen_;
};

} // namespace

// Starts from a fresh Linter, so nothing carries over between calls. Unreadable files and broken
// JSON become lines of the result, and an empty list means that none of the checks objected.
std::vector<std::string> AlbumLinter::lint(const std::filesystem::path& tree)
{
    return Linter(tree).run();
}

} // namespace album
