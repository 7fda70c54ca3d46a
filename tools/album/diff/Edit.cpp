/*
 * Carries an edit between the JSON of an image's source, the Edit struct and other pixel grids.
 * fromJson checks as it reads and throws at the first fault, so an edit it returns has a known
 * kind and mask, an area of at least 4 x 4 pixels and the offsets its kind needs. toJson checks
 * nothing; it rounds positions to whole pixels and writes only the fields that the mask and kind
 * use.
 */
#include "album/diff/Edit.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace album {

namespace {

struct KindName {
    EditKind kind;
    const char* name;
};
// Serves both directions of the name lookup. A kind without an entry here would be written as
// "remove" and could not be read back.
constexpr KindName kKinds[] = {
    {EditKind::Remove, "remove"}, {EditKind::Add, "add"},       {EditKind::Move, "move"},
    {EditKind::Recolour, "recolour"}, {EditKind::Mirror, "mirror"}, {EditKind::Stretch, "stretch"},
};

// Only an absent member takes the fallback; one that is present but not a number, null included,
// throws.
double number(const nlohmann::json& json, const char* key, double fallback)
{
    if (!json.contains(key))
        return fallback;
    const auto& value = json.at(key);
    if (!value.is_number())
        throw EditError(std::string("edit member \"") + key + "\" is not a number");
    return value.get<double>();
}

// Rounded to a number of decimals, as written (1.14, not 1.1400000000000001).
double rounded(double value, int decimals)
{
    // For example 1.138 at 2 decimals: 113.8 rounds to 114, giving 1.14.
    double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

std::vector<display::Point> outline(const nlohmann::json& json)
{
    // Checked before the points are read, so that a missing member is reported as an EditError and
    // not as the JSON library's own exception.
    if (!json.contains("points") || !json.at("points").is_array() || json.at("points").size() < 3)
        throw EditError("a polygon mask needs \"points\": three [x, y] pairs or more");
    std::vector<display::Point> points;
    for (const auto& pair : json.at("points")) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number() || !pair[1].is_number())
            throw EditError("a polygon's point is not an [x, y] pair of numbers");
        points.push_back({pair[0].get<double>(), pair[1].get<double>()});
    }
    return points;
}

} // namespace

Edit Edit::mapped(double originX, double originY, double scale) const
{
    // Starting from a copy carries over what is not a length: hue, saturation, lightness,
    // tolerance and the stretch scales.
    Edit out = *this;
    out.area = area.mapped(originX, originY, scale);
    // Offsets are distances between two places, so they are scaled but the origin is not
    // subtracted. With origin 100 and scale 0.5, a seed at 300 becomes 100, while an offset of 300
    // becomes 150.
    out.fromX = fromX * scale;
    out.fromY = fromY * scale;
    out.toX = toX * scale;
    out.toY = toY * scale;
    if (seedX)
        out.seedX = (*seedX - originX) * scale;
    if (seedY)
        out.seedY = (*seedY - originY) * scale;
    for (display::Point& point : out.points)
        point = {(point.x - originX) * scale, (point.y - originY) * scale};
    out.snap = snap * scale;
    return out;
}

std::string Edit::kindName(EditKind kind)
{
    for (const auto& entry : kKinds)
        if (entry.kind == kind)
            return entry.name;
    return "remove";
}

EditKind Edit::kindFromName(const std::string& name)
{
    for (const auto& entry : kKinds)
        if (name == entry.name)
            return entry.kind;
    throw EditError("unknown edit kind \"" + name + "\"");
}

nlohmann::json Edit::toJson() const
{
    nlohmann::json json = {{"kind", kindName(kind)},
                           {"x", std::lround(area.x)},
                           {"y", std::lround(area.y)},
                           {"width", std::lround(area.width)},
                           {"height", std::lround(area.height)}};
    // An object mask writes no "mask" member, since that is what fromJson assumes when there is
    // none.
    if (mask == EditMask::Box)
        json["mask"] = "box";
    if (mask == EditMask::Polygon) {
        json["mask"] = "polygon";
        nlohmann::json outline = nlohmann::json::array();
        for (const display::Point& point : points)
            outline.push_back({std::lround(point.x), std::lround(point.y)});
        json["points"] = outline;
        if (snap > 0)
            json["snap"] = rounded(snap, 1);
    }
    if (mask == EditMask::Region) {
        json["mask"] = "region";
        json["tolerance"] = rounded(tolerance, 2);
        if (seedX && seedY) {
            json["seed_x"] = std::lround(*seedX);
            json["seed_y"] = std::lround(*seedY);
        }
    }
    switch (kind) {
    case EditKind::Move:
        // A move has both offsets: it writes its destination here, then falls through for the
        // place its cover comes from.
        json["to_x"] = std::lround(toX);
        json["to_y"] = std::lround(toY);
        [[fallthrough]];
    case EditKind::Remove:
    case EditKind::Add:
        json["from_x"] = std::lround(fromX);
        json["from_y"] = std::lround(fromY);
        break;
    case EditKind::Recolour:
        json["hue"] = rounded(hue, 0);
        json["saturation"] = rounded(saturation, 2);
        json["lightness"] = rounded(lightness, 2);
        if (colour)
            json["colour"] = *colour;
        break;
    case EditKind::Mirror:
        break;
    case EditKind::Stretch:
        json["scale_x"] = rounded(scaleX, 2);
        json["scale_y"] = rounded(scaleY, 2);
        break;
    }
    return json;
}

Edit Edit::fromJson(const nlohmann::json& json)
{
    if (!json.is_object())
        throw EditError("an edit is not a JSON object");
    if (!json.contains("kind") || !json.at("kind").is_string())
        throw EditError("an edit has no \"kind\"");
    Edit edit;
    edit.kind = kindFromName(json.at("kind").get<std::string>());
    std::string mask = json.value("mask", "object");
    if (mask == "object")
        edit.mask = EditMask::Object;
    else if (mask == "region")
        edit.mask = EditMask::Region;
    else if (mask == "polygon")
        edit.mask = EditMask::Polygon;
    else if (mask == "box")
        edit.mask = EditMask::Box;
    else
        throw EditError("an edit's mask is \"object\", \"region\", \"polygon\" or \"box\", not \"" + mask + "\"");
    if (edit.mask == EditMask::Polygon) {
        edit.points = outline(json);
        edit.snap = std::max(0.0, number(json, "snap", 0));
    }
    // The area is derived only if all four members are absent. A single one, say "x", makes the
    // other three required.
    bool areaFromOutline = edit.mask == EditMask::Polygon && !json.contains("x") && !json.contains("y") &&
                           !json.contains("width") && !json.contains("height");
    if (areaFromOutline) {
        display::BoundsBuilder bounds;
        for (const display::Point& point : edit.points)
            bounds.add(point);
        // The snap is added to the margin because it may push the outline outwards: for a 100 x 50
        // outline with snap 3, the bounds are inflated by 12 + 3 = 15.
        edit.area = bounds.result().inflated(polygonMargin(bounds.result()) + edit.snap).roundedOut();
    } else {
        for (const char* key : {"x", "y", "width", "height"})
            if (!json.contains(key))
                throw EditError(std::string("a ") + kindName(edit.kind) + " edit has no \"" + key + "\"");
        edit.area = {number(json, "x", 0), number(json, "y", 0), number(json, "width", 0), number(json, "height", 0)};
    }
    // Also turns away zero and negative sizes.
    if (edit.area.width < 4 || edit.area.height < 4)
        throw EditError("a " + kindName(edit.kind) + " edit is smaller than 4 x 4 pixels");
    edit.fromX = number(json, "from_x", 0);
    edit.fromY = number(json, "from_y", 0);
    edit.toX = number(json, "to_x", 0);
    edit.toY = number(json, "to_y", 0);
    edit.hue = number(json, "hue", 0);
    edit.saturation = number(json, "saturation", 1);
    edit.lightness = number(json, "lightness", 0);
    if (json.contains("colour")) {
        if (!json.at("colour").is_string())
            throw EditError("an edit's colour is not a \"#rrggbb\" text");
        float rgb[3];
        // Parsed only to check the text, which is what the edit keeps; the numbers are dropped.
        parseColour(json.at("colour").get<std::string>(), rgb);
        edit.colour = json.at("colour").get<std::string>();
    }
    edit.tolerance = number(json, "tolerance", 0.12);
    if (json.contains("seed_x") || json.contains("seed_y")) {
        // If only one coordinate is given, the other takes the box's centre, so both seeds are set
        // together. toJson writes them only as a pair.
        edit.seedX = number(json, "seed_x", edit.area.centerX());
        edit.seedY = number(json, "seed_y", edit.area.centerY());
        if (!edit.area.contains({*edit.seedX, *edit.seedY, 0, 0}))
            throw EditError("an edit's seed lies outside its area");
    }
    edit.scaleX = number(json, "scale_x", 1);
    edit.scaleY = number(json, "scale_y", 1);
    // Without an offset a clone would take its pixels from the very place it covers.
    if (edit.isClone() && edit.fromX == 0 && edit.fromY == 0)
        throw EditError("a " + kindName(edit.kind) + " edit needs a \"from_x\" or \"from_y\" offset");
    if (edit.kind == EditKind::Move && edit.toX == 0 && edit.toY == 0)
        throw EditError("a move edit needs a \"to_x\" or \"to_y\" offset");
    // Tested for every kind; the default of 1 passes, so other kinds can leave the scales out.
    if (edit.scaleX < 1 || edit.scaleY < 1)
        throw EditError("a stretch edit's scales must be 1 or more");
    // Matters when the area was given along with the outline. Other masks have no points, so the
    // loop does nothing for them.
    for (const display::Point& point : edit.points)
        if (!edit.area.contains(point))
            throw EditError("a " + kindName(edit.kind) + " edit's outline leaves its area");
    return edit;
}

void Edit::parseColour(const std::string& text, float* rgb)
{
    // Length, hash and digits are all checked first, so std::stoi below sees two hex digits each
    // time and cannot throw. The cast is needed because isxdigit is undefined for negative char
    // values.
    bool valid = text.size() == 7 && text[0] == '#' &&
                 std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
    if (!valid)
        throw EditError("an edit's colour is \"#rrggbb\", not \"" + text + "\"");
    // Each pair of digits is one channel: "#ff8000" gives 1, 128 / 255 = 0.502 and 0.
    for (int c = 0; c < 3; ++c)
        rgb[c] = float(std::stoi(text.substr(std::size_t(1 + 2 * c), 2), nullptr, 16)) / 255.0f;
}

double Edit::polygonMargin(const display::Rectangle& bounds)
{
    // The share follows the longer side, and small outlines get the floor: 20 pixels would give
    // 2.4, so the margin is 4.
    return std::max(4.0, 0.12 * std::max(bounds.width, bounds.height));
}

} // namespace album
