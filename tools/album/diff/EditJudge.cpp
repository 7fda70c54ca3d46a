#include "album/diff/EditJudge.h"

#include "album/diff/ChangeMap.h"
#include "album/diff/EditRenderer.h"
#include "album/diff/ObjectMask.h"
#include "album/imaging/Blur.h"
#include "album/imaging/Colour.h"

#include <algorithm>
#include <cmath>

namespace album {

namespace {

constexpr double kMaxSurfaceMismatch = 0.45;
constexpr double kMaxBorderChange = 0.012;
constexpr double kLooserTolerance = 1.5;
constexpr double kMaxRegionGrowth = 1.35;

// Which sides of an edit's box lie on the picture's border: a thing may run out of the
// picture there, which cuts nothing off.
struct OpenSides {
    bool left = false, top = false, right = false, bottom = false;
};

// Mean change along the outer two pixels of a change map: what an edit cut off shows.
double borderChange(const Raster& change, const OpenSides& open)
{
    double sum = 0;
    long count = 0;
    int w = change.width(), h = change.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool onBorder = (x < 2 && !open.left) || (y < 2 && !open.top) || (x >= w - 2 && !open.right) ||
                            (y >= h - 2 && !open.bottom);
            if (onBorder) {
                sum += *change.at(x, y);
                ++count;
            }
        }
    return count ? sum / double(count) : 0;
}

} // namespace

EditJudge::EditJudge(const Raster& original) : original_(original), scratch_(original)
{
    Raster smooth = Blur::gaussian(original, 1.5);
    detail_ = Raster(original.width(), original.height(), 1);
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x)
            *detail_.at(x, y) = Colour::difference(original.at(x, y), smooth.at(x, y));
    detail_ = Blur::gaussian(detail_, 2.0);
}

double EditJudge::surfaceMismatch(const display::Rectangle& area, double dx, double dy) const
{
    // Compared on the box's rim: the surroundings of the object, not the object.
    display::Rectangle box = area.roundedOut();
    int rim = std::max(2, int(std::min(box.width, box.height) * 0.25));
    double target = 0, source = 0, colour = 0;
    long count = 0;
    int ox = int(std::lround(dx)), oy = int(std::lround(dy));
    for (int y = int(box.y); y < int(box.bottom()); y += 2)
        for (int x = int(box.x); x < int(box.right()); x += 2) {
            if (x >= box.x + rim && y >= box.y + rim && x < box.right() - rim && y < box.bottom() - rim)
                continue;
            target += *detail_.clamped(x, y);
            source += *detail_.clamped(x + ox, y + oy);
            colour += Colour::difference(original_.clamped(x, y), original_.clamped(x + ox, y + oy));
            ++count;
        }
    if (count == 0)
        return 1;
    target /= double(count);
    source /= double(count);
    colour /= double(count);
    return std::abs(target - source) / (target + source + 0.01) + colour;
}

Judgement EditJudge::judge(const Edit& edit, Scrutiny scrutiny)
{
    Judgement judgement;
    bool draft = scrutiny == Scrutiny::Draft;
    auto reject = [&](const std::string& fault) {
        judgement.fault = fault;
        return judgement;
    };
    // A pixel's slack, as the build allows: an edge rounded out may touch the border.
    display::Rectangle picture{-1, -1, double(original_.width()) + 2, double(original_.height()) + 2};
    display::Rectangle area = edit.area.roundedOut();
    display::Rectangle extent = edit.extent().roundedOut();
    if (!picture.contains(extent) || (edit.isClone() && !picture.contains(area.translated(edit.fromX, edit.fromY))))
        return reject("reaches outside the picture");

    double flaws = 0;
    std::string regionFault;
    // What the edit works on must be a whole thing; a draft's object must also stand on
    // a plain rim, so that it can be cut out cleanly.
    auto whole = [&](const FoundObject& object) {
        switch (edit.mask) {
        case EditMask::Object:
            if (!draft)
                return object.bounded();
            return edit.kind == EditKind::Recolour ? object.standsOut() : object.whole();
        case EditMask::Region:
            return object.bounded();
        case EditMask::Polygon:
        case EditMask::Box:
            break;
        }
        return true;
    };
    display::Rectangle objectBox = edit.kind == EditKind::Add ? area.translated(edit.fromX, edit.fromY) : area;
    FoundObject object = EditRenderer::objectOf(original_, objectBox, edit);
    const char* notWhole = "its object is not whole in its box (it reaches the box's rim, or the box holds no one thing)";
    // An authored edit is held to what shows: a thing cut off by its box shows at the
    // box's border, checked after rendering.
    bool isWhole = !draft || whole(object);
    // A draft is dropped at once; an authored edit is rendered first, so that its
    // measures can be reported with the fault.
    if (!isWhole && draft)
        return reject(notWhole);
    flaws += object.rimContact * 10;
    // A colour region that is a thing ends where its colour ends, at an edge; one that
    // grows much at a slightly looser tolerance is a patch of a larger, shaded surface
    // (a pink part of a cloud).
    if (edit.mask == EditMask::Region && isWhole && object.share > 0) {
        double dx = objectBox.x - edit.area.x, dy = objectBox.y - edit.area.y;
        FoundObject looser = EditRenderer::colourRegion(original_, objectBox, edit.tolerance * kLooserTolerance,
                                                        edit.seedX.value_or(edit.area.centerX()) + dx,
                                                        edit.seedY.value_or(edit.area.centerY()) + dy);
        double growth = looser.share / object.share;
        if (growth > kMaxRegionGrowth)
            regionFault = "has no object under it: its colour region runs on into its surroundings (" +
                          std::to_string(int(std::lround((growth - 1) * 100))) + " % larger at a slightly looser tolerance)";
        if (!regionFault.empty() && draft)
            return reject(regionFault);
    }
    if (draft) {
        // A copy lands on, and a moved thing goes to, a plain place.
        if (edit.kind == EditKind::Add || edit.kind == EditKind::Move) {
            display::Rectangle destination = edit.kind == EditKind::Add ? area : area.translated(edit.toX, edit.toY);
            FoundObject there = ObjectMask::find(original_, destination);
            if (destination.intersects(objectBox) || !there.empty() || there.rimError >= FoundObject::kPlainRim)
                return reject("lands on a place that is not plain");
        }
        if (edit.kind == EditKind::Remove || edit.kind == EditKind::Move) {
            double mismatch = surfaceMismatch(area, edit.fromX, edit.fromY);
            if (mismatch > kMaxSurfaceMismatch)
                return reject("fills from a surface unlike the one it covers");
            flaws += 2 * mismatch;
        }
        if (edit.kind == EditKind::Add) {
            // A copy belongs where the surroundings are like those it comes from.
            double mismatch = surfaceMismatch(area, edit.fromX, edit.fromY);
            if (mismatch > kMaxSurfaceMismatch * 1.5)
                return reject("copies a thing among surroundings unlike its own");
            flaws += mismatch;
        }
    }

    int x = int(extent.x), y = int(extent.y), w = int(extent.width), h = int(extent.height);
    EditFootprint footprint = EditRenderer::apply(original_, scratch_, edit);
    Raster before = original_.region(x, y, w, h), after = scratch_.region(x, y, w, h);
    Raster change = ChangeMap::compute(before, after);
    Raster perceived = ChangeMap::perceived(before, after, original_.height());
    judgement.outline = OutlineJudge::judge(original_, scratch_, footprint);
    // The footprint's blend weight where a box-sized part of the edit was laid, at `at`.
    auto weightAt = [&](const display::Point& at) {
        return footprint.weight.region(int(at.x - footprint.extent.x), int(at.y - footprint.extent.y), int(area.width),
                                       int(area.height));
    };
    display::Point corner(area.x, area.y);
    // The fill lies at the box (a move's new place lies apart).
    if (edit.kind == EditKind::Remove || edit.kind == EditKind::Move) {
        // Where the renderer took the fill from: offsets in whole pixels.
        Raster fill = weightAt(corner);
        OutlineJudge::judgeFillSource(fill, footprint.named, int(std::round(edit.fromX)), int(std::round(edit.fromY)),
                                      judgement.outline);
        OutlineJudge::judgeFill(original_, scratch_, fill, int(corner.x), int(corner.y), judgement.outline);
    }
    // A copy through a drawn outline is laid as it is, with the ground inside the outline;
    // one through the seamless clone takes on the ground it lands on.
    if (edit.mask == EditMask::Polygon && (edit.kind == EditKind::Add || edit.kind == EditKind::Move)) {
        // Where the renderer laid it: the rounded box, offsets in whole pixels.
        display::Point at = corner, from(std::round(edit.fromX), std::round(edit.fromY));
        if (edit.kind == EditKind::Move) {
            from = display::Point(-std::round(edit.toX), -std::round(edit.toY));
            at = at - from;
        }
        OutlineJudge::judgeCopy(original_, scratch_, {weightAt(at), at, at + from}, judgement.outline);
    }
    // A removed or moved thing is gone: its place now joins its surroundings. A copied or
    // moved thing is there, whole, where it went.
    auto presentIn = [&](const Raster& picture, const display::Rectangle& box) {
        return whole(EditRenderer::objectOf(picture, box, edit));
    };
    bool gone = true, there = true;
    if (draft) {
        if (edit.kind == EditKind::Remove || edit.kind == EditKind::Move)
            gone = !presentIn(scratch_, area);
        if (edit.kind == EditKind::Add)
            there = presentIn(scratch_, area);
        if (edit.kind == EditKind::Move) {
            Edit moved = edit;
            moved.area = area.translated(edit.toX, edit.toY);
            if (moved.seedX)
                moved.seedX = *moved.seedX + edit.toX;
            if (moved.seedY)
                moved.seedY = *moved.seedY + edit.toY;
            there = whole(EditRenderer::objectOf(scratch_, moved.area, moved));
        }
    }
    scratch_.paste(original_.region(x, y, w, h), x, y);

    if (!isWhole)
        return reject(notWhole);
    if (!regionFault.empty())
        return reject(regionFault);
    if (!gone)
        return reject("leaves the removed thing behind");
    if (!there)
        return reject("leaves no whole thing where it copies one to");
    // Within the pixel's slack of the picture's border counts as on it.
    OpenSides open{x <= 1, y <= 1, x + w >= original_.width() - 1, y + h >= original_.height() - 1};
    if (borderChange(change, open) > kMaxBorderChange)
        return reject("is cut off: its change reaches the border of its box");
    if (!judgement.outline.fault.empty())
        return reject(judgement.outline.fault);
    judgement.score = DifferenceRater::rate(perceived, {0, 0, extent.width, extent.height}, original_.height());
    // A puzzle maker may place a thin post as a hard difference; a generated one must be
    // a fair find.
    if (judgement.score.score < DifferenceRater::kFairFrom * (draft ? 1 : 0.5))
        return reject("is too faint or too small to be seen");
    judgement.acceptable = true;
    judgement.flaws = flaws;
    return judgement;
}

Judgement EditJudge::judgeWritten(const Edit& written, const PhotoPlacement& placement)
{
    return judge(written.mapped(placement.x, placement.y, placement.scale), Scrutiny::Authored);
}

} // namespace album
