/*
 * Loads an album's folder into memory and refuses it as a whole if anything in it is amiss. An
 * unreadable album.json or credits.json ends the load at once; problems found after that are
 * collected, so that one SourceError can name them all. The lookups work on what the load filled
 * in, and the load itself already uses creditsOf and allIds.
 */
#include "album/tree/AlbumSources.h"

#include "album/tree/ImageId.h"

#include "platform/fs/FileSystem.h"

#include <algorithm>
#include <set>

namespace album {

namespace {

// Turns parse errors and file errors alike into SourceError, the one type the callers catch. The
// path is put before a parse error's text.
nlohmann::json readJson(const std::filesystem::path& path)
{
    try {
        return nlohmann::json::parse(platform::FileSystem::readTextFile(path));
    } catch (const nlohmann::json::exception& error) {
        throw SourceError(path.string() + ": " + error.what());
    } catch (const platform::FileError& error) {
        throw SourceError(error.what());
    }
}

// A bad list is noted in problems, not thrown, so the checks go on: ["a", 5, "b"] gives a and b
// and one line about the 5.
std::vector<std::string> idList(const nlohmann::json& album, const char* key, std::vector<std::string>& problems)
{
    std::vector<std::string> ids;
    if (!album.contains(key) || !album[key].is_array()) {
        problems.push_back(std::string("album.json: \"") + key + "\" is not a list of image IDs");
        return ids;
    }
    for (const auto& id : album[key]) {
        if (!id.is_string()) {
            problems.push_back(std::string("album.json: \"") + key + "\" holds something other than an ID");
            continue;
        }
        ids.push_back(id.get<std::string>());
    }
    return ids;
}

// The order of the tests matters: operator[] on a const json needs the key to exist, so each
// contains comes before the access it guards.
bool hasName(const nlohmann::json& credits, const char* who)
{
    return credits.contains(who) && credits[who].is_object() && credits[who].contains("name") &&
           credits[who]["name"].is_string() && !credits[who]["name"].get<std::string>().empty();
}

} // namespace

AlbumSources AlbumSources::load(const std::filesystem::path& root)
{
    AlbumSources sources;
    sources.root = root;
    std::vector<std::string> problems;
    nlohmann::json album = readJson(root / "album.json");
    sources.name = album.value("name", std::string("default"));
    if (!ImageId::isValid(sources.name))
        problems.push_back("album.json: the album name \"" + sources.name + "\" is not fit for a path");
    sources.standard = idList(album, "standard", problems);
    sources.bonus = idList(album, "bonus", problems);
    // credits.json may be absent, as images can bring their own credits; the empty object lets
    // creditsOf search it all the same.
    sources.credits_ = platform::FileSystem::exists(root / "credits.json") ? readJson(root / "credits.json") : nlohmann::json::object();

    // Spans both lists, so an ID in standard and again in bonus counts as a duplicate. It serves
    // once more below to find unlisted files.
    std::set<std::string> seen;
    for (const std::string& id : sources.allIds()) {
        // Comes before the ID is made part of a path.
        if (std::string problem = ImageId::problem(id); !problem.empty()) {
            problems.push_back("album.json: " + problem);
            continue;
        }
        if (!seen.insert(id).second) {
            problems.push_back("album.json: the image ID \"" + id + "\" is listed twice");
            continue;
        }
        std::filesystem::path file = root / "images" / (id + ".json");
        if (!platform::FileSystem::exists(file)) {
            problems.push_back(file.string() + ": missing (the image \"" + id + "\" is listed in album.json)");
            continue;
        }
        try {
            sources.images.emplace(id, ImageSource::load(file, root));
        } catch (const SourceError& error) {
            problems.push_back(error.what());
            continue;
        }
        // creditsOf looks the image up in sources.images, so this has to follow the emplace.
        nlohmann::json credits = sources.creditsOf(id);
        if (!hasName(credits, "origin") || !hasName(credits, "author"))
            problems.push_back(file.string() + ": no credits with an origin and an author name (credits.json or \"credits\")");
    }
    if (platform::FileSystem::isDirectory(root / "images"))
        for (const std::string& entry : platform::FileSystem::list(root / "images")) {
            std::filesystem::path file(entry);
            // The stem is the ID: "abc.json" is looked up as "abc". An image whose source failed
            // to load is in seen already and is not reported here as well.
            if (file.extension() == ".json" && !seen.count(file.stem().string()))
                problems.push_back((root / "images" / entry).string() + ": not listed in album.json");
        }
    if (!problems.empty()) {
        std::string message;
        for (const std::string& problem : problems)
            message += (message.empty() ? "" : "\n") + problem;
        throw SourceError(message);
    }
    return sources;
}

bool AlbumSources::isBonus(const std::string& id) const
{
    return std::find(bonus.begin(), bonus.end(), id) != bonus.end();
}

// An image's own credits replace those of credits.json entirely; the two are not merged. Otherwise
// the key is the photo's path relative to root with forward slashes: with root "album",
// "album/photos/x.jpg" becomes "photos/x.jpg". No match gives an empty object, and an ID that is
// not in images throws.
nlohmann::json AlbumSources::creditsOf(const std::string& id) const
{
    const ImageSource& source = images.at(id);
    if (source.credits)
        return *source.credits;
    std::string photo = source.photo.lexically_relative(root).generic_string();
    if (credits_.contains(photo))
        return credits_[photo];
    return nlohmann::json::object();
}

// Standard images come first, then bonus ones, each in the order of album.json; the order of the
// linter's lines follows from this.
std::vector<std::string> AlbumSources::allIds() const
{
    std::vector<std::string> ids = standard;
    ids.insert(ids.end(), bonus.begin(), bonus.end());
    return ids;
}

} // namespace album
