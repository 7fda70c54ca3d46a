#include "album/diff/EditProposer.h"

#include "album/diff/EditRenderer.h"
#include "album/diff/ObjectMask.h"
#include "album/imaging/Colour.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace album {

namespace {

// How far the surroundings of a removed or copied colour region may stray from a smooth
// surface: grass or gravel, not a row of boats.
constexpr double kPlainishRim = 0.055;

int index(Tier tier)
{
    return int(tier);
}

// Strength of a tier's change, from gentle (hard to see) to bold.
double strength(Tier tier, SeededRandom& random, double hardLo, double normalLo, double easyLo, double easyHi)
{
    switch (tier) {
    case Tier::Hard:
        return random.uniform(hardLo, normalLo);
    case Tier::Normal:
        return random.uniform(normalLo, easyLo);
    case Tier::Easy:
        break;
    }
    return random.uniform(easyLo, easyHi);
}

} // namespace

EditProposer::EditProposer(const Raster& picture, const Segmentation& segmentation, const SaliencyMap& saliency, bool colourful)
    : picture_(picture), saliency_(saliency), colourful_(colourful)
{
    double h = picture.height();
    for (const Segment& segment : segmentation.segments()) {
        double size = std::sqrt(double(segment.pixels)) / h;
        double compact = segment.pixels / segment.bounds.area();
        if (compact < 0.25 || std::max(segment.bounds.width, segment.bounds.height) > 0.32 * h)
            continue;
        for (Tier tier : {Tier::Easy, Tier::Normal, Tier::Hard})
            if (size >= minSize(tier) && size <= maxSize(tier))
                candidates_[index(tier)].push_back(&segment);
    }
}

double EditProposer::minSize(Tier tier)
{
    static constexpr double sizes[] = {0.07, 0.045, 0.025};
    return sizes[index(tier)];
}

double EditProposer::maxSize(Tier tier)
{
    static constexpr double sizes[] = {0.22, 0.095, 0.06};
    return sizes[index(tier)];
}

const Segment* EditProposer::drawSegment(Tier tier, SeededRandom& random) const
{
    const auto& list = candidates_[index(tier)];
    return list.empty() ? nullptr : list[std::size_t(random.below(int(list.size())))];
}

display::Rectangle EditProposer::boxAround(const Segment& segment, double margin) const
{
    double m = std::max(3.0, margin * std::max(segment.bounds.width, segment.bounds.height));
    return segment.bounds.inflated(m).roundedOut();
}

double EditProposer::ringDistance(const display::Rectangle& area, double dx, double dy) const
{
    display::Rectangle box = area.roundedOut();
    int w = int(box.width), h = int(box.height);
    int rim = std::max(2, int(std::min(w, h) * 0.15));
    double sum = 0;
    long count = 0;
    int ox = int(std::lround(dx)), oy = int(std::lround(dy));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (i >= rim && j >= rim && i < w - rim && j < h - rim)
                continue;
            int x = int(box.x) + i, y = int(box.y) + j;
            float d = Colour::difference(picture_.clamped(x, y), picture_.clamped(x + ox, y + oy));
            sum += d * d;
            ++count;
        }
    return count ? sum / double(count) : std::numeric_limits<double>::max();
}

std::optional<Edit> EditProposer::proposeRemove(const Segment& segment, SeededRandom& random) const
{
    Edit edit;
    edit.kind = EditKind::Remove;
    edit.area = boxAround(segment, 0.35);
    double best = std::numeric_limits<double>::max();
    double start = random.uniform(0, 2 * std::numbers::pi);
    for (int k = 0; k < 12; ++k) {
        double angle = start + k * std::numbers::pi / 4;
        double reach = random.uniform(1.05, 1.6);
        double dx = std::round(std::cos(angle) * edit.area.width * reach), dy = std::round(std::sin(angle) * edit.area.height * reach);
        double distance = ringDistance(edit.area, dx, dy);
        if (distance < best) {
            best = distance;
            edit.fromX = dx;
            edit.fromY = dy;
        }
    }
    return edit;
}

std::optional<Edit> EditProposer::proposeAdd(const Segment& segment, SeededRandom& random) const
{
    display::Rectangle object = boxAround(segment, 0.35);
    Edit edit;
    edit.kind = EditKind::Add;
    double best = std::numeric_limits<double>::max();
    for (int k = 0; k < 10; ++k) {
        double x, y;
        saliency_.draw(random, SaliencyMap::Draw::Empty, x, y);
        display::Rectangle area =
            display::Rectangle{x - object.width / 2, y - object.height / 2, object.width, object.height}.roundedOut();
        double dx = object.x - area.x, dy = object.y - area.y;
        if (std::abs(dx) < area.width * 1.1 && std::abs(dy) < area.height * 1.1)
            continue;
        double distance = ringDistance(area, dx, dy);
        if (distance < best) {
            best = distance;
            edit.area = area;
            edit.fromX = dx;
            edit.fromY = dy;
        }
    }
    if (edit.fromX == 0 && edit.fromY == 0)
        return std::nullopt;
    return edit;
}

std::optional<Edit> EditProposer::proposeMove(const Segment& segment, SeededRandom& random) const
{
    Edit edit;
    edit.kind = EditKind::Move;
    edit.area = boxAround(segment, 0.35);
    // Mostly sideways, as things on the ground move; far enough that the old and the new
    // place are separate boxes, near enough that both make one compact difference.
    double angle = random.uniform() < 0.7 ? (random.uniform() < 0.5 ? 0 : std::numbers::pi) + random.uniform(-0.3, 0.3)
                                          : random.uniform(0, 2 * std::numbers::pi);
    double reach = random.uniform(1.05, 1.4);
    edit.toX = std::round(std::cos(angle) * edit.area.width * reach);
    edit.toY = std::round(std::sin(angle) * edit.area.height * reach);
    // The old place is covered from beyond the new one's reach.
    double best = std::numeric_limits<double>::max();
    for (int k = 0; k < 8; ++k) {
        double a = k * std::numbers::pi / 4;
        double dx = std::round(std::cos(a) * edit.area.width * 1.2), dy = std::round(std::sin(a) * edit.area.height * 1.2);
        if (edit.area.translated(dx, dy).intersects(edit.area.translated(edit.toX, edit.toY)))
            continue;
        double distance = ringDistance(edit.area, dx, dy);
        if (distance < best) {
            best = distance;
            edit.fromX = dx;
            edit.fromY = dy;
        }
    }
    if (edit.fromX == 0 && edit.fromY == 0)
        return std::nullopt;
    return edit;
}

bool EditProposer::selectRegion(Edit& edit, const Segment& segment, const display::Rectangle& box) const
{
    edit.mask = EditMask::Region;
    // The seed is kept relative to the edit's area; an added copy's region is found at
    // its source box.
    edit.seedX = segment.seedX + (edit.area.x - box.x);
    edit.seedY = segment.seedY + (edit.area.y - box.y);
    double segmentShare = segment.pixels / box.area(), bestRatio = 1e9;
    for (double tolerance : {0.06, 0.1, 0.15}) {
        FoundObject region = EditRenderer::colourRegion(picture_, box, tolerance, segment.seedX, segment.seedY);
        if (!region.bounded())
            continue;
        double ratio = std::abs(std::log(region.share / segmentShare));
        if (ratio < bestRatio) {
            bestRatio = ratio;
            edit.tolerance = tolerance;
        }
    }
    return bestRatio <= std::log(1.8);
}

std::optional<Edit> EditProposer::proposeRecolour(const Segment& segment, Tier tier, SeededRandom& random) const
{
    Edit edit;
    edit.kind = EditKind::Recolour;
    edit.area = boxAround(segment, 0.2);
    if (!selectRegion(edit, segment, edit.area))
        return std::nullopt;
    double chroma = Colour::chroma(segment.colour);
    // In a colourful picture a grey or white segment is mostly background (the gaps
    // between things); darkening it is "something got darker here", not a change of a
    // thing, so only things with a colour of their own are recoloured there.
    if (colourful_ && chroma <= 0.035)
        return std::nullopt;
    if (colourful_) {
        double turn = strength(tier, random, 40, 75, 115, 180);
        edit.hue = random.uniform() < 0.5 ? -turn : turn;
        edit.saturation = random.uniform(1.0, 1.3);
    } else {
        double amount = strength(tier, random, 0.2, 0.3, 0.45, 0.6);
        edit.lightness = Colour::luma(segment.colour) > 0.5 ? -amount : amount;
    }
    return edit;
}

std::optional<Edit> EditProposer::propose(EditKind kind, Tier tier, SeededRandom& random) const
{
    const Segment* segment = drawSegment(tier, random);
    if (!segment)
        return std::nullopt;
    std::optional<Edit> edit;
    switch (kind) {
    case EditKind::Recolour:
        return proposeRecolour(*segment, tier, random);
    case EditKind::Remove:
        edit = proposeRemove(*segment, random);
        break;
    case EditKind::Add:
        edit = proposeAdd(*segment, random);
        break;
    case EditKind::Move:
        edit = proposeMove(*segment, random);
        break;
    case EditKind::Mirror:
    case EditKind::Stretch:
        edit = Edit{};
        edit->kind = kind;
        edit->area = boxAround(*segment, 0.35);
        break;
    }
    if (!edit)
        return std::nullopt;
    display::Rectangle objectBox = kind == EditKind::Add ? edit->area.translated(edit->fromX, edit->fromY) : edit->area;
    // A whole object on a plain rim is taken as found. Failing one, a removed or copied
    // thing may be a colour region, if what lies around it is plain enough to fill or to
    // land on; mirrored, stretched and moved things must be whole objects.
    FoundObject found = ObjectMask::find(picture_, objectBox);
    if (!found.whole()) {
        bool regionKind = kind == EditKind::Remove || kind == EditKind::Add;
        if (!regionKind || found.rimError >= kPlainishRim || !selectRegion(*edit, *segment, objectBox))
            return std::nullopt;
    }
    if (kind == EditKind::Stretch) {
        double scale = strength(tier, random, 1.2, 1.32, 1.45, 1.65);
        display::Rectangle object = segment->bounds;
        if (random.uniform() < 0.65) {
            edit->scaleY = scale;
            // Room above: a stretched thing grows upwards from where it stands.
            edit->area = edit->area.united(object.translated(0, -object.height * (scale - 1)).inflated(3)).roundedOut();
        } else {
            edit->scaleX = scale;
            edit->area = edit->area.inflated(object.width * (scale - 1) / 2).roundedOut();
        }
    }
    return edit;
}

} // namespace album
