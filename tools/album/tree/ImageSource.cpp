/*
 * Reads the JSON description of one image into an ImageSource and refuses what is malformed or
 * contradictory. load takes the ID from the file's name, parses the text and passes it to
 * fromJson, which checks the members and then how they combine. JSON and edit errors can come out
 * of fromJson as they are; load turns them into SourceError. Once the photo's size is known,
 * cropFor gives the 3:2 area to use.
 */
#include "album/tree/ImageSource.h"

#include "album/tree/ImageId.h"

#include "platform/fs/FileSystem.h"

#include <cmath>

namespace album {

namespace {

// Checks form and size only: x and y may be negative or lie outside the photo, whose dimensions
// are not known here. The text in what opens each message.
display::Rectangle rectFrom(const nlohmann::json& value, const std::string& what)
{
    if (!value.is_array() || value.size() != 4)
        throw SourceError(what + " is not [x, y, width, height]");
    for (const auto& n : value)
        if (!n.is_number())
            throw SourceError(what + " holds something other than numbers");
    display::Rectangle r{value[0].get<double>(), value[1].get<double>(), value[2].get<double>(), value[3].get<double>()};
    if (r.width <= 0 || r.height <= 0)
        throw SourceError(what + " has no area");
    return r;
}

// A misspelt member stops the load this way instead of silently leaving a default in force. The
// JSON must be an object, since key() throws for the elements of an array.
void checkMembers(const nlohmann::json& json, std::initializer_list<const char*> known, const std::string& where)
{
    for (auto it = json.begin(); it != json.end(); ++it) {
        bool found = false;
        for (const char* name : known)
            found = found || it.key() == name;
        if (!found)
            throw SourceError(where + " has an unknown member \"" + it.key() + "\"");
    }
}

} // namespace

ImageSource ImageSource::load(const std::filesystem::path& file, const std::filesystem::path& root)
{
    // "lake-07.json" gives the ID "lake-07"; "lake.v2.json" gives "lake.v2", which is refused for
    // its dot.
    std::string id = file.stem().string();
    try {
        nlohmann::json json = nlohmann::json::parse(platform::FileSystem::readTextFile(file));
        ImageSource source = fromJson(id, json, root);
        source.file = file;
        return source;
    } catch (const nlohmann::json::exception& error) {
        // What one handler throws is not caught by the handlers after it, so the path is put in
        // front only once.
        throw SourceError(file.string() + ": " + error.what());
    } catch (const platform::FileError& error) {
        throw SourceError(error.what());
    } catch (const SourceError& error) {
        throw SourceError(file.string() + ": " + error.what());
    } catch (const EditError& error) {
        throw SourceError(file.string() + ": " + error.what());
    }
}

ImageSource ImageSource::fromJson(const std::string& id, const nlohmann::json& json, const std::filesystem::path& root)
{
    if (std::string problem = ImageId::problem(id); !problem.empty())
        throw SourceError(problem);
    if (!json.is_object())
        throw SourceError("the image source is not a JSON object");
    checkMembers(json, {"photo", "crop", "safe_x", "autodiff", "edits", "altered", "differences", "credits", "note"},
                 "the image source");
    ImageSource source;
    source.id = id;
    if (!json.contains("photo") || !json["photo"].is_string())
        throw SourceError("\"photo\" is missing");
    // An absolute path in the JSON replaces root, as the path operator does; a relative one is
    // taken from root.
    source.photo = root / json["photo"].get<std::string>();
    if (json.contains("crop")) {
        source.crop = rectFrom(json["crop"], "\"crop\"");
        // The tolerance leaves room for whole pixels: 1000 x 667 has a ratio of about 1.499 and
        // passes, 1000 x 660 with about 1.515 does not.
        if (std::abs(source.crop->width / source.crop->height - 1.5) > 0.01)
            throw SourceError("\"crop\" is not 3:2");
    }
    if (json.contains("safe_x")) {
        if (!json["safe_x"].is_number())
            throw SourceError("\"safe_x\" is not a number");
        source.safeX = json["safe_x"].get<double>();
    }
    if (json.contains("autodiff")) {
        const auto& spec = json["autodiff"];
        if (!spec.is_object())
            throw SourceError("\"autodiff\" is not an object");
        checkMembers(spec, {"seed", "count", "kinds", "avoid", "drop"}, "\"autodiff\"");
        AutoDiffSpec autodiff;
        // value falls back only when the member is absent, and one of the wrong type throws a JSON
        // exception. An empty "autodiff" object thus means seed 1 and count 10.
        autodiff.seed = spec.value("seed", std::uint64_t(1));
        autodiff.count = spec.value("count", 10);
        if (autodiff.count < 1 || autodiff.count > 20)
            throw SourceError("\"autodiff\" asks for " + std::to_string(autodiff.count) + " differences (1 to 20)");
        for (const auto& kind : spec.value("kinds", nlohmann::json::array()))
            autodiff.kinds.push_back(Edit::kindFromName(kind.get<std::string>()));
        for (const auto& area : spec.value("avoid", nlohmann::json::array()))
            autodiff.avoid.push_back(rectFrom(area, "an \"avoid\" area"));
        for (const auto& index : spec.value("drop", nlohmann::json::array()))
            autodiff.drop.push_back(index.get<int>());
        source.autodiff = autodiff;
    }
    for (const auto& edit : json.value("edits", nlohmann::json::array()))
        source.edits.push_back(Edit::fromJson(edit));
    if (json.contains("altered")) {
        if (!json["altered"].is_string())
            throw SourceError("\"altered\" is not a path");
        source.altered = root / json["altered"].get<std::string>();
        // This test has to come after "autodiff" and "edits" are read. An empty "edits" list
        // counts as none and may stand beside "altered".
        if (source.autodiff || !source.edits.empty())
            throw SourceError("\"altered\" cannot be combined with \"autodiff\" or \"edits\"");
    }
    for (const auto& difference : json.value("differences", nlohmann::json::array())) {
        if (!difference.is_object())
            throw SourceError("a difference is not an object");
        HandDifference hand;
        // A missing member counts as 0, so a difference that gives only x and y has no size and is
        // refused below.
        hand.bounds = {difference.value("x", 0.0), difference.value("y", 0.0), difference.value("width", 0.0),
                       difference.value("height", 0.0)};
        if (hand.bounds.isEmpty())
            throw SourceError("a difference has no area");
        if (difference.contains("rating"))
            hand.rating = difference["rating"].get<int>();
        source.differences.push_back(hand);
    }
    if (!source.differences.empty() && !source.altered)
        throw SourceError("\"differences\" belong to an \"altered\" copy");
    // Looks at what was read, not at which members are present: "edits" with an empty list and
    // nothing else is refused.
    if (!source.autodiff && source.edits.empty() && !source.altered)
        throw SourceError("the image has no differences: give \"autodiff\", \"edits\" or \"altered\"");
    if (json.contains("credits")) {
        if (!json["credits"].is_object())
            throw SourceError("\"credits\" is not an object");
        source.credits = json["credits"];
    }
    return source;
}

display::Rectangle ImageSource::cropFor(int photoWidth, int photoHeight) const
{
    // A crop from the source is returned as it is, without being fitted to the photo's size.
    if (crop)
        return *crop;
    double w = photoWidth, h = photoHeight;
    // Cuts the longer side and centres the rest, rounded down to whole pixels. A photo of 4000 x
    // 3000 keeps its width and gets height 2666 from y 167; one of 4000 x 2000 gets width 3000
    // from x 500.
    if (w / h > 1.5)
        w = std::floor(h * 1.5);
    else
        h = std::floor(w / 1.5);
    return {std::floor((photoWidth - w) / 2), std::floor((photoHeight - h) / 2), w, h};
}

} // namespace album
