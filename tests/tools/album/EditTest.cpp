/*
 * Tests the life of an edit from its JSON text to changed pixels. The first test sends edits
 * through fromJson and toJson and checks the complaint for each malformed text. The second applies
 * edits of each kind to a drawn scene, once on the whole picture and once in a window, and
 * compares both with each other and with the extent the edit claims. The finder of objects is
 * checked on the same scene, where the place of every disc is known.
 */
#include "SyntheticAlbum.h"

#include "album/diff/ChangeMap.h"
#include "album/diff/Edit.h"
#include "album/diff/EditRenderer.h"
#include "album/diff/ObjectMask.h"

#include <gtest/gtest.h>

using namespace album;
using albumtest::SyntheticAlbum;

// Covers a round trip, the area derived from an outline, the mapping into another picture's
// coordinates, and the refusals.
TEST(Edit, JsonRoundTripAndFaults)
{
    Edit move;
    move.kind = EditKind::Move;
    move.area = {10, 20, 30, 40};
    move.toX = 35;
    move.fromX = -40;
    Edit back = Edit::fromJson(move.toJson());
    EXPECT_EQ(back.kind, EditKind::Move);
    EXPECT_EQ(back.area, move.area);
    EXPECT_EQ(back.toX, 35);
    EXPECT_EQ(back.fromX, -40);

    // An outline without an area gets one with room for the blend and the snap.
    Edit outlined = Edit::fromJson(nlohmann::json::parse(
        R"({"kind": "recolour", "mask": "polygon", "snap": 3, "colour": "#3a8a48", "points": [[100, 100], [200, 100], [150, 150]]})"));
    // The points span 100 to 200 across and 100 to 150 down, and 15 pixels are added on every
    // side: 100 - 15 = 85, and the width is 100 + 2 * 15 = 130.
    EXPECT_EQ(outlined.area, (display::Rectangle{85, 85, 130, 80}));
    // Comparing the JSON covers everything toJson writes, including the area that was derived and
    // not given.
    EXPECT_EQ(Edit::fromJson(outlined.toJson()).toJson(), outlined.toJson());
    // The corner is taken off first and the scale applied after: (200 - 100) * 2 = 200 and (100 -
    // 100) * 2 = 0.
    EXPECT_EQ(outlined.mapped(100, 100, 2).points[1], (display::Point{200, 0}));

    // The message is only a part of the expected text, enough to show that the right rule refused
    // the edit.
    struct Case {
        const char* json;
        const char* message;
    } faults[] = {
        {R"({"kind": "smudge", "x": 0, "y": 0, "width": 10, "height": 10})", "unknown edit kind"},
        {R"({"kind": "remove", "x": 0, "y": 0, "width": 10})", "no \"height\""},
        {R"({"kind": "remove", "x": 0, "y": 0, "width": 10, "height": 10})", "needs a \"from_x\" or \"from_y\""},
        {R"({"kind": "move", "x": 0, "y": 0, "width": 10, "height": 10, "from_x": 5})", "needs a \"to_x\" or \"to_y\""},
        {R"({"kind": "stretch", "x": 0, "y": 0, "width": 10, "height": 10, "scale_y": 0.5})", "1 or more"},
        {R"({"kind": "mirror", "x": 0, "y": 0, "width": 2, "height": 10})", "smaller than 4 x 4"},
        {R"({"kind": "recolour", "x": "a", "y": 0, "width": 10, "height": 10})", "not a number"},
        {R"({"kind": "recolour", "mask": "polygon", "points": [[0, 0], [10, 0]]})", "three [x, y] pairs"},
        {R"({"kind": "recolour", "mask": "polygon", "points": [[0, 0], [10, 0], [5]]})", "[x, y] pair"},
        {R"({"kind": "recolour", "mask": "polygon", "x": 0, "y": 0, "width": 8, "height": 8,
             "points": [[0, 0], [10, 0], [5, 5]]})", "outline leaves its area"},
        {R"({"kind": "recolour", "x": 0, "y": 0, "width": 10, "height": 10, "colour": "red"})", "\"#rrggbb\""},
    };
    for (const auto& fault : faults) {
        try {
            // The texts are all well-formed JSON, so the refusal has to come from fromJson. An
            // exception of the JSON library, say for the "a" given as x, is not caught below and
            // would fail the test.
            Edit::fromJson(nlohmann::json::parse(fault.json));
            // Reached only if nothing was thrown.
            ADD_FAILURE() << "accepted " << fault.json;
        } catch (const EditError& error) {
            EXPECT_NE(std::string(error.what()).find(fault.message), std::string::npos) << error.what();
        }
    }
}

TEST(EditRenderer, EachKindChangesItsObjectAndNothingElseWholeOrInAWindow)
{
    Raster original = Raster::fromBitmap(SyntheticAlbum::scene(600, 400, SyntheticAlbum::shapes()));
    auto edit = [](const char* json) { return Edit::fromJson(nlohmann::json::parse(json)); };
    // The boxes are laid round discs of shapes(), and the offsets lead to bare sky or, for the
    // added copy, to the yellow disc. The mirror's box is centred 10 pixels right of its disc, as
    // a disc in the very middle would mirror into itself and show no change. The last move repeats
    // an earlier one with fractions, to test the rounding.
    const Edit edits[] = {
        edit(R"({"kind": "remove", "x": 40, "y": 40, "width": 100, "height": 100, "from_x": 0, "from_y": 110})"),
        edit(R"({"kind": "recolour", "x": 255, "y": 35, "width": 90, "height": 90, "hue": 150})"),
        edit(R"({"kind": "add", "x": 460, "y": 260, "width": 90, "height": 90, "from_x": -5, "from_y": -215})"),
        edit(R"({"kind": "move", "x": 275, "y": 255, "width": 90, "height": 90, "to_y": -100, "from_x": -95})"),
        edit(R"({"kind": "mirror", "x": 170, "y": 160, "width": 80, "height": 80, "mask": "box"})"),
        edit(R"({"kind": "stretch", "x": 165, "y": 140, "width": 70, "height": 90, "scale_y": 1.5})"),
        edit(R"({"kind": "move", "x": 275.4, "y": 255, "width": 90, "height": 90, "to_x": 0.6, "to_y": -100.6, "from_x": -95})"),
    };
    for (const Edit& e : edits) {
        // The edit reads from the untouched original and writes to this copy, so each kind starts
        // from a clean scene.
        Raster altered = original;
        EditFootprint whole = EditRenderer::apply(original, altered, e);
        // Rendered into a window that reaches past the extent, an edit makes the same
        // pixels and footprint.
        display::Rectangle reach = e.extent().roundedOut().inflated(2).intersection({0, 0, 600, 400});
        int rx = int(reach.x), ry = int(reach.y), rw = int(reach.width), rh = int(reach.height);
        Raster window = original.region(rx, ry, rw, rh);
        // The window's corner is passed so that the edit, still in picture coordinates, lands in
        // the right place.
        EditFootprint windowed = EditRenderer::apply(original, window, e, rx, ry);
        // Exact equality on purpose: a rendering in a window must not differ even in the last bit.
        EXPECT_EQ(window.data(), altered.region(rx, ry, rw, rh).data()) << Edit::kindName(e.kind);
        EXPECT_EQ(windowed.weight.data(), whole.weight.data()) << Edit::kindName(e.kind);
        Raster change = ChangeMap::compute(original, altered);
        display::Rectangle changed = ChangeMap::boundsAbove(change, {0, 0, 600, 400}, 0.01f);
        SCOPED_TRACE(Edit::kindName(e.kind));
        EXPECT_TRUE(e.extent().contains(changed)) << "changed " << changed.x << "," << changed.y << " " << changed.width << "x"
                                                  << changed.height;
        // Guards against an edit that does nothing, which would pass the check on the extent.
        EXPECT_GT(changed.area(), 400);
    }
    Raster altered = original;
    EditRenderer::apply(original, altered, edits[0]);
    // The same box is searched before and after the removal: first it holds the whole red disc,
    // then nothing.
    EXPECT_TRUE(ObjectMask::find(original, edits[0].area).whole());
    EXPECT_TRUE(ObjectMask::find(altered, edits[0].area).empty()) << "the removed disc left something behind";
}

TEST(ObjectMask, HalfAnObjectIsNotWhole)
{
    Raster picture = Raster::fromBitmap(SyntheticAlbum::scene(600, 400, SyntheticAlbum::shapes()));
    EXPECT_TRUE(ObjectMask::find(picture, {40, 40, 100, 100}).whole());
    // The box begins at x 90, right through the disc's centre.
    EXPECT_FALSE(ObjectMask::find(picture, {90, 40, 100, 100}).whole()) << "the red disc crosses the box's rim";
    // The box ends at (180, 180), some 28 pixels from the centre of the orange disc of radius 20,
    // so it holds only sky.
    EXPECT_TRUE(ObjectMask::find(picture, {150, 150, 30, 30}).empty());
}
