/*
 * Checks the verdicts EditJudge gives on edits, first on photographs from the source tree's album
 * folder, then on a drawn scene of coloured discs. The photo test walks one table: each row's edit
 * text is parsed, working() supplies the picture pair and judge for that photo and crop, and
 * judgeWritten's answer is held against the fault the row expects. The disc tests pass their edits
 * straight to judge() and also look at the measurements of the outline. The last test leaves the
 * judge out and checks that PolygonMask pulls a rough outline in to the edge of a disc.
 */
#include "SyntheticAlbum.h"

#include "album/diff/EditJudge.h"
#include "album/diff/EditRenderer.h"
#include "album/diff/PolygonMask.h"
#include "album/tree/ImageSource.h"
#include "album/tree/PicturePair.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

using namespace album;
using albumtest::SyntheticAlbum;

namespace {

// The working picture of a photo of the sample album, made once per test run.
struct Working {
    // The judge is built from this pair's original, and its crop and scale are later handed to
    // judgeWritten, so the two belong together.
    PicturePair pair;
    // Declared after the pair it is made from, so it is destroyed before it.
    std::unique_ptr<EditJudge> judge;
};

// Returns the entry for this photo and crop, making it on the first call. The reference stays good
// for the whole run, as entries are never erased and each lives in its own allocation. someEdit
// only fills the source's list of edits: the judge is made from the original picture, so later
// rows with another edit can share the entry.
Working& working(const std::string& photo, const nlohmann::json& crop, const nlohmann::json& someEdit)
{
    static std::map<std::string, std::unique_ptr<Working>> made;
    // The crop is part of the key because one photo may be used with several: kite.jpg appears
    // with leftClouds and with rightClouds, which gives two entries. A null crop dumps as "null"
    // and so has a key of its own.
    std::string key = photo + crop.dump();
    auto& slot = made[key];
    if (!slot) {
        nlohmann::json source = {{"photo", "photos/" + photo}, {"edits", {someEdit}}};
        // Without a crop the key is left out of the source altogether, not written as null.
        if (!crop.is_null())
            source["crop"] = crop;
        slot = std::make_unique<Working>();
        slot->pair = PicturePair::make(ImageSource::fromJson("case", source, std::filesystem::path(QUIBLY_SOURCE_DIR) / "album"), false);
        slot->judge = std::make_unique<EditJudge>(slot->pair.original);
    }
    return *slot;
}

// The grey waves' removal of the thin dark seam, filled from (dx, dy) pixels away.
std::string greySeam(int dx, int dy)
{
    // The strip is about 6 pixels wide, from x 725 to 731 at the top, with short arms to both
    // sides. Moved by 4 it still covers 2 pixels of itself; moved by 22 the strip is well clear.
    return R"({"kind": "remove", "mask": "polygon", "snap": 3, "from_x": )" + std::to_string(dx) + ", \"from_y\": " +
           std::to_string(dy) + R"(, "points": [[731, 711], [729, 760], [738, 760], [738, 770], [729, 770], [726, 818],
           [736, 818], [736, 828], [726, 828], [726, 831], [720, 831], [720, 823], [713, 823], [713, 813], [721, 813],
           [723, 765], [716, 765], [716, 755], [723, 755], [725, 711]]})";
}

} // namespace

// Edits of the sample album, judged as its lint judges them: the smudges players could
// not name are flagged, the boats' clean recolours, removals and copies pass.
TEST(EditJudge, TellsTheSampleAlbumsSmudgesFromItsChangedThings)
{
    // The crops are in the photo's own pixels, and so are the edits below: x 2290 in the first row
    // lies 300 pixels right of the trunks' left edge at 1990.
    const nlohmann::json trunks = {1990, 300, 570, 380}, leftClouds = {0, 0, 700, 467}, rightClouds = {1350, 0, 698, 465},
                         reeds = {950, 580, 1050, 700};
    // These are the opening words of the judge's messages and must follow any change of wording
    // there.
    const char* noObject = "has no object";
    const char* blurred = "leaves a blurred patch";
    const char* pastesGround = "pastes its own ground";
    const char* fillsFromItself = "fills from itself";
    const char* passes = nullptr;
    struct Case {
        const char* what;
        const char* photo;
        nlohmann::json crop;
        std::string edit;
        const char* fault;  // how the judge's fault starts; null: the edit passes
    } cases[] = {
        {"tree-trunks: green smudge across trunk and leaves", "safelanding.jpg", trunks,
         R"({"kind": "recolour", "x": 2290, "y": 560, "width": 90, "height": 110, "hue": 80, "mask": "box"})", noObject},
        {"tree-trunks: green smudge in the leaves", "safelanding.jpg", trunks,
         R"({"kind": "recolour", "x": 2385, "y": 475, "width": 60, "height": 60, "hue": 60, "mask": "box"})", noObject},
        {"tree-trunks: green smudge over a trunk's edge", "safelanding.jpg", trunks,
         R"({"kind": "recolour", "x": 2010, "y": 420, "width": 52, "height": 120, "hue": 60, "mask": "box"})", noObject},
        {"clouds: a dark patch where nothing was", "kite.jpg", leftClouds,
         R"({"kind": "recolour", "x": 70, "y": 23, "width": 117, "height": 117, "lightness": -0.25, "mask": "box"})", noObject},
        {"clouds: a grey patch where nothing was", "kite.jpg", rightClouds,
         R"({"kind": "recolour", "x": 1835, "y": 310, "width": 170, "height": 100, "lightness": -0.3, "mask": "box"})", noObject},
        {"boats: a post removed", "eveningglow.jpg", nullptr,
         R"({"kind": "remove", "x": 1367, "y": 492, "width": 40, "height": 70, "from_x": -190, "from_y": 0})", passes},
        {"boats: a post copied", "eveningglow.jpg", nullptr,
         R"({"kind": "add", "x": 1120, "y": 492, "width": 40, "height": 70, "from_x": 204, "from_y": 0})", passes},
        {"boats: a hull turned green", "eveningglow.jpg", nullptr,
         R"({"kind": "recolour", "x": 896, "y": 620, "width": 350, "height": 280, "hue": 120, "mask": "region",
             "tolerance": 0.1, "seed_x": 1100, "seed_y": 830})", passes},
        {"boats: a boat's inside recoloured", "eveningglow.jpg", nullptr,
         R"({"kind": "recolour", "x": 720, "y": 690, "width": 90, "height": 120, "hue": 180, "saturation": 1.3})", passes},
        {"boats: the big boat turned blue", "eveningglow.jpg", nullptr,
         R"({"kind": "recolour", "x": 64, "y": 640, "width": 515, "height": 520, "hue": -120})", passes},
        // A copy through a drawn outline brings the ground inside it along; round a group of
        // thin things it passes on their contrast, and what shows is that ground's edge.
        {"reeds: a clump of reeds in a snapped outline copied onto the plain water below", "summer_1am.jpg", reeds,
         R"({"kind": "add", "mask": "polygon", "snap": 5, "from_x": 0, "from_y": -145,
             "points": [[1580, 1060], [1640, 1060], [1640, 1135], [1580, 1135]]})", pastesGround},
        {"summer palace: the island copied with a band of its lighter water", "summer-palace.jpg", nullptr,
         R"({"kind": "add", "mask": "polygon", "x": 485, "y": 264, "width": 102, "height": 40, "snap": 3, "from_x": -75,
             "from_y": -50, "points": [[495, 284], [507, 276], [535, 274], [565, 276], [577, 286], [573, 294], [495, 294]]})",
         pastesGround},
        {"yellow flower: a stamen copied from among the others onto a petal", "yellowflower.jpg", nlohmann::json{64, 0, 1920, 1280},
         R"({"kind": "add", "mask": "polygon", "x": 1531, "y": 659, "width": 78, "height": 226, "snap": 3, "from_x": 70,
             "from_y": 200, "points": [[1558, 688], [1580, 684], [1584, 760], [1582, 858], [1560, 860], [1556, 760]]})", passes},
        // Removals across a field of thin things pass on the contrast of the things inside;
        // what shows is the fill.
        {"reeds: a patch of reeds filled from the plain water below", "summer_1am.jpg", reeds,
         R"({"kind": "remove", "x": 1205, "y": 900, "width": 135, "height": 140, "from_x": 0, "from_y": 150, "mask": "box"})",
         blurred},
        {"reeds: reeds in a snapped outline filled from the plain water below", "summer_1am.jpg", reeds,
         R"({"kind": "remove", "mask": "polygon", "snap": 5, "from_x": 0, "from_y": 130,
             "points": [[1700, 930], [1770, 930], [1770, 1000], [1700, 1000]]})", blurred},
        {"reeds: the same outline filled from the reeds beside it", "summer_1am.jpg", reeds,
         R"({"kind": "remove", "mask": "polygon", "snap": 5, "from_x": -90, "from_y": 0,
             "points": [[1700, 930], [1770, 930], [1770, 1000], [1700, 1000]]})", passes},
        {"launch pad: a lamp's starburst removed, a soft dark blob left", "rocket.jpg", nullptr,
         R"({"kind": "remove", "mask": "polygon", "x": 415, "y": 373, "width": 34, "height": 34, "snap": 4, "from_x": -35,
             "from_y": 0, "points": [[445, 390], [444, 395], [441, 399], [437, 402], [432, 403], [427, 402], [423, 399],
             [420, 395], [419, 390], [420, 385], [423, 381], [427, 378], [432, 377], [437, 378], [441, 381], [444, 385]]})",
         blurred},
        // A fill taken from closer than the seam is wide overlaps the seam itself, and the
        // clone draws it back as dark streaks.
        {"grey waves: the dark seam filled from a pixel or two beside it", "grey.jpg", nullptr, greySeam(4, 0), fillsFromItself},
        {"grey waves: the dark seam filled from the wave beside it", "grey.jpg", nullptr, greySeam(22, 10), passes},
    };
    // Every row runs even after one has failed, since only EXPECT checks are used; the trace names
    // the row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json json = nlohmann::json::parse(c.edit);
        Working& w = working(c.photo, c.crop, json);
        // The edit is still in photo coordinates while the judge knows the working picture, so the
        // crop's corner and the scale go along with it.
        Judgement judgement = w.judge->judgeWritten(Edit::fromJson(json), {w.pair.crop.x, w.pair.crop.y, w.pair.scale});
        // A null fault stands for a pass, so this one comparison serves both kinds of row. On a
        // mismatch the judge's own words are printed.
        EXPECT_EQ(judgement.acceptable, c.fault == nullptr) << judgement.fault;
        if (c.fault) {
            // Position 0 means that the message starts with the expected words; what follows them
            // is left free.
            EXPECT_EQ(judgement.fault.find(c.fault), 0u) << judgement.fault;
        }
    }
}

// Covers both sides of the judgement on a scene whose discs have known places: an outline round a
// disc passes for a recolour and for a removal, while an outline on bare sky and a box mask over a
// disc fail.
TEST(EditJudge, OutlinesHandDrawnOrNamedPassAndPatchesWithoutAThingFail)
{
    Raster picture = Raster::fromBitmap(SyntheticAlbum::scene(600, 400, SyntheticAlbum::shapes()));
    EditJudge judge(picture);
    auto verdict = [&](const char* json) { return judge.judge(Edit::fromJson(nlohmann::json::parse(json)), Scrutiny::Authored); };
    // Disc D (green, radius 28 at 110, 300), outlined roughly and snapped to its edge.
    Judgement disc = verdict(R"({"kind": "recolour", "mask": "polygon", "snap": 6, "hue": 150,
                                 "points": [[84, 276], [136, 272], [140, 326], [82, 328]]})");
    // The corners lie 7 to 12 pixels outside the disc's rim, while the top side cuts about 2
    // pixels into it. The snap of 6 has to make up for such drawing in both directions.
    EXPECT_TRUE(disc.acceptable) << disc.fault;
    // Moved up by 110, the outline covers y 162 to 218, which is plain sky between the red disc
    // above and the green one below, so the fill brings no other thing along.
    EXPECT_TRUE(verdict(R"({"kind": "remove", "mask": "polygon", "snap": 6, "from_x": 0, "from_y": -110,
                            "points": [[84, 276], [136, 272], [140, 326], [82, 328]]})")
                    .acceptable);
    // The same shape drawn on the plain sky, and a box mask over a disc: no thing, a fade.
    Judgement sky = verdict(R"({"kind": "recolour", "mask": "polygon", "lightness": -0.3,
                                "points": [[500, 200], [560, 200], [560, 260], [500, 260]]})");
    // The square spans 500 to 560 across and 200 to 260 down, and no disc of the scene reaches
    // into it.
    EXPECT_FALSE(sky.acceptable);
    EXPECT_EQ(sky.fault.find("has no object"), 0u) << sky.fault;
    Judgement smudge = verdict(R"({"kind": "recolour", "x": 60, "y": 60, "width": 60, "height": 60, "hue": 150, "mask": "box"})");
    EXPECT_FALSE(smudge.acceptable);
    // Being refused is not enough here, as another fault would do that too. The measured fade must
    // itself exceed what the outline is allowed.
    EXPECT_GT(smudge.outline.fadeWidth, smudge.outline.allowance) << "it fades out over the box";
}

// Where a removal's fill comes from is a matter of its outline alone, whatever draws it.
TEST(EditJudge, AFillTakenFromTheRemovedThingItselfIsFlaggedForEveryMask)
{
    // Runs four ways of outlining the same disc against both kinds of edit that leave a hole to
    // fill, eight combinations in all. Each is tried with a source that overlaps the disc and with
    // one that is well apart.
    Raster picture = Raster::fromBitmap(SyntheticAlbum::scene(600, 400, SyntheticAlbum::shapes()));
    EditJudge judge(picture);
    // Disc D (radius 28 at 110, 300), the plain sky 110 pixels above it.
    const char* box = R"("x": 70, "y": 260, "width": 80, "height": 80)";
    // Each outline is a run of JSON fields without braces, so that it can be joined with the kind
    // and the source offset.
    struct Case {
        const char* what;
        std::string outline;
    } cases[] = {
        {"found object", box},
        {"box", std::string(box) + R"(, "mask": "box")"},
        {"colour region", std::string(box) + R"(, "mask": "region", "tolerance": 0.1, "seed_x": 110, "seed_y": 300)"},
        {"polygon", R"("mask": "polygon", "snap": 6, "points": [[84, 276], [136, 272], [140, 326], [82, 328]])"},
    };
    for (const Case& c : cases)
        for (const char* kind : {R"("kind": "remove")", R"("kind": "move", "to_x": 120, "to_y": 0)"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + kind);
            auto verdict = [&](const char* from) {
                std::string json = std::string(kind) + ", " + c.outline + ", " + from;
                // The pieces are bare fields, so the braces go on last, once they are joined by
                // commas.
                json.insert(json.begin(), '{');
                json.push_back('}');
                return judge.judge(Edit::fromJson(nlohmann::json::parse(json)), Scrutiny::Authored);
            };
            Judgement near = verdict(R"("from_x": 20, "from_y": 0)");
            EXPECT_FALSE(near.acceptable);
            // A disc of radius 28 moved by 20 still covers over half of itself, and the 80 pixel
            // box covers three quarters. The limit of 0.3 leaves room for the differences between
            // the masks.
            EXPECT_GT(near.outline.selfFill, 0.3);
            Judgement apart = verdict(R"("from_x": 0, "from_y": -110)");
            // The offset of 110 is more than the box's height of 80, so nothing can overlap and
            // the share is exactly 0. Whether the edit passes is not checked here, only that the
            // fill is not blamed.
            EXPECT_EQ(apart.outline.selfFill, 0) << apart.fault;
        }
}

// Compares the mask before and after snapping at pixels on either side of the disc's rim.
TEST(PolygonMask, ASnappedOutlineEndsAtTheThingsEdge)
{
    Raster picture = Raster::fromBitmap(SyntheticAlbum::scene(200, 200, {{100, 100, 30, 0.9f, 0.2f, 0.1f}}));
    // A rough square around the disc, 8 pixels off its edge at the sides.
    display::Rectangle box{50, 50, 100, 100};
    // The points are given in picture coordinates, but the mask is addressed from the box's
    // corner: mask pixel (14, 50) is picture pixel (64, 100).
    Raster drawn = PolygonMask::coverage({{62, 62}, {138, 62}, {138, 138}, {62, 138}}, box);
    // The region has the same corner and size as the box, so that its pixels line up with the
    // mask's. The reach of 10 is more than the 8 pixels the sides have to travel.
    Raster snapped = PolygonMask::snapped(drawn, picture.region(50, 50, 100, 100), 10);
    // Picture pixel 64 lies inside the square's left side at 62 but outside the disc, whose rim is
    // at 70.
    EXPECT_EQ(*drawn.at(14, 50), 1.0f) << "the drawn square holds the sky beside the disc";
    EXPECT_EQ(*snapped.at(14, 50), 0.0f) << "snapped, it does not";
    // Picture pixel 73 is about 3 pixels inside the rim, so a snap that cut into the disc would
    // show here.
    EXPECT_EQ(*snapped.at(23, 50), 1.0f) << "the disc's own pixels stay in";
    EXPECT_EQ(*snapped.at(50, 50), 1.0f);
}
