#pragma once

#include "platform/display/geom/Point.h"
#include "platform/display/geom/Rectangle.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// One change a puzzle maker makes to a photo, as an image's source records it (in the
// photo's pixels) and as the renderer applies it (in the working picture's pixels).
//
// What an edit works on is its object, chosen by `mask`:
//   "object"  (the default) the thing ObjectMask finds standing out from the box's rim
//   "region"  the region of like colour (within `tolerance`) that holds the point `seed`
//             (the box's centre unless given): a hull, a cloud, a cup's inside
//   "polygon" the outline `points` drawn by hand around the object ([[x, y], ...], in
//             the same pixels as the area; the area may be left out and is then the
//             outline's bounds with a margin for the blend); with `snap`, a quick
//             outline tightens onto the object's edge within that many pixels
//   "box"     the whole box, a soft-edged rounded rectangle. It names no object: a
//             recolour through it fades out over the box like a smudge, so the judge
//             rejects one; it stays readable for older sources.
// Kinds and their fields:
//   remove    the object in `area` is covered with what lies at the offset `from`
//   add       the object of the box at `from` (an offset from `area`) appears in `area`
//   move      the object in `area` goes to the offset `to`; its old place is covered
//             with what lies at `from`
//   recolour  the object in `area` turns by `hue` degrees, its chroma is scaled by
//             `saturation` and its lightness moved by `lightness`; or it takes the hue
//             and chroma of `colour` ("#rrggbb"), keeping its own lightness, so a
//             grey roof or a white boat can turn red with its shading and grain
//   mirror    the object in `area` is flipped left to right
//   stretch   the object in `area` grows by scale_x, scale_y, standing on its base
// Every kind blends through a mask that is zero at its box's border: a recolour through
// the object's own outline, a clone through the outline grown by a little, so that the
// seamless clone covers the object's rim and finds known pixels around it.

namespace album {

class EditError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class EditKind { Remove, Add, Move, Recolour, Mirror, Stretch };
enum class EditMask { Object, Region, Polygon, Box };

struct Edit {
    EditKind kind = EditKind::Remove;
    display::Rectangle area;
    double fromX = 0;
    double fromY = 0;
    double toX = 0;
    double toY = 0;
    double hue = 0;
    double saturation = 1;
    double lightness = 0;
    std::optional<std::string> colour;  // "#rrggbb"
    EditMask mask = EditMask::Object;
    double tolerance = 0.12;
    std::optional<double> seedX;
    std::optional<double> seedY;
    double scaleX = 1;
    double scaleY = 1;
    std::vector<display::Point> points;  // the outline of a polygon mask
    double snap = 0;

    bool isClone() const { return kind == EditKind::Remove || kind == EditKind::Add || kind == EditKind::Move; }
    // Everything the edit may change: the area, and for a move the place it goes to.
    display::Rectangle extent() const { return kind == EditKind::Move ? area.united(area.translated(toX, toY)) : area; }
    // The edit in another pixel grid: subtract origin, then scale lengths and offsets.
    Edit mapped(double originX, double originY, double scale) const;

    static std::string kindName(EditKind kind);
    static EditKind kindFromName(const std::string& name);  // throws EditError

    // Positions are written as whole photo pixels.
    nlohmann::json toJson() const;
    static Edit fromJson(const nlohmann::json& json);  // throws EditError naming the fault

    // The margin around a polygon's bounds when its area is left out: room for the
    // blend's zero rim (and for the snap, which may move the outline outwards).
    static double polygonMargin(const display::Rectangle& bounds);
    // The RGB of a "#rrggbb" text, 0..1; throws EditError for anything else.
    static void parseColour(const std::string& text, float* rgb);
};

} // namespace album
