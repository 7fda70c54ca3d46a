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

EditProposer::EditProposer(const Raster& picture, const SaliencyMap* saliency[3], bool colourful)
    : picture_(picture), saliency_{saliency[0], saliency[1], saliency[2]}, colourful_(colourful)
{
}

double EditProposer::minSize(Tier tier)
{
    static constexpr double sizes[] = {0.15, 0.11, 0.075};
    return sizes[index(tier)];
}

double EditProposer::maxSize(Tier tier)
{
    static constexpr double sizes[] = {0.23, 0.16, 0.11};
    return sizes[index(tier)];
}

Rect EditProposer::areaAround(double x, double y, Tier tier, SeededRandom& random) const
{
    double side = picture_.height() * random.uniform(minSize(tier), maxSize(tier));
    double aspect = std::sqrt(random.uniform(0.7, 1.45));
    double w = side * aspect, h = side / aspect;
    return Rect{x - w / 2, y - h / 2, w, h}.roundedOut();
}

std::optional<Rect> EditProposer::fitObject(double x, double y, Tier tier) const
{
    Rect picture{0, 0, double(picture_.width()), double(picture_.height())};
    double h = picture_.height();
    for (double side = h * 0.03; side <= h * maxSize(tier); side *= 1.3) {
        Rect box = Rect{x - side / 2, y - side / 2, side, side}.roundedOut();
        if (!picture.contains(box))
            continue;
        FoundObject found = ObjectMask::find(picture_, box);
        if (!found.whole())
            continue;
        // Tighten the box to the object, keeping a margin of background on every side.
        if (found.bounds.isEmpty())
            continue;
        Rect object = found.bounds.translated(box.x, box.y);
        double margin = std::max(3.0, 0.35 * std::max(object.width, object.height));
        Rect fitted = object.inflated(margin).roundedOut();
        if (picture.contains(fitted) && ObjectMask::find(picture_, fitted).whole())
            return fitted;
        return box;
    }
    return std::nullopt;
}

std::optional<Rect> EditProposer::fitRegion(double x, double y, Tier tier, double tolerance) const
{
    Rect picture{0, 0, double(picture_.width()), double(picture_.height())};
    double h = picture_.height();
    for (double side = h * 0.04; side <= h * maxSize(tier) * 1.2; side *= 1.25) {
        Rect box = Rect{x - side / 2, y - side / 2, side, side}.roundedOut();
        if (!picture.contains(box))
            continue;
        FoundObject region = EditRenderer::recolourRegion(picture_, box, tolerance);
        if (region.share > 0.85)
            continue;
        if (region.share < 0.08)
            return std::nullopt;
        if (region.rimContact < 0.02)
            return box;
    }
    return std::nullopt;
}

double EditProposer::ringDistance(const Rect& area, double dx, double dy) const
{
    Rect box = area.roundedOut();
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

std::optional<Edit> EditProposer::proposeRemove(Tier tier, SeededRandom& random) const
{
    double x, y;
    saliency_[index(tier)]->draw(random, SaliencyMap::Draw::Objects, x, y);
    std::optional<Rect> object = fitObject(x, y, tier);
    if (!object)
        return std::nullopt;
    Edit edit;
    edit.kind = EditKind::Remove;
    edit.area = *object;
    double best = std::numeric_limits<double>::max();
    double start = random.uniform(0, 2 * std::numbers::pi);
    for (int k = 0; k < 12; ++k) {
        double angle = start + k * std::numbers::pi / 4;
        double reach = random.uniform(1.05, 1.6);
        double dx = std::cos(angle) * edit.area.width * reach, dy = std::sin(angle) * edit.area.height * reach;
        double distance = ringDistance(edit.area, dx, dy);
        if (distance < best) {
            best = distance;
            edit.fromX = std::round(dx);
            edit.fromY = std::round(dy);
        }
    }
    return edit;
}

std::optional<Edit> EditProposer::proposeAdd(Tier tier, SeededRandom& random) const
{
    double sx, sy;
    saliency_[index(tier)]->draw(random, SaliencyMap::Draw::Objects, sx, sy);
    std::optional<Rect> object = fitObject(sx, sy, tier);
    if (!object)
        return std::nullopt;
    Edit edit;
    edit.kind = EditKind::Add;
    double best = std::numeric_limits<double>::max();
    for (int k = 0; k < 10; ++k) {
        double x, y;
        saliency_[index(tier)]->draw(random, SaliencyMap::Draw::Empty, x, y);
        Rect area = Rect{x - object->width / 2, y - object->height / 2, object->width, object->height}.roundedOut();
        double dx = object->x - area.x, dy = object->y - area.y;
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

std::optional<Edit> EditProposer::proposeMove(Tier tier, SeededRandom& random) const
{
    double x, y;
    saliency_[index(tier)]->draw(random, SaliencyMap::Draw::Objects, x, y);
    std::optional<Rect> object = fitObject(x, y, tier);
    if (!object)
        return std::nullopt;
    Edit edit;
    edit.kind = EditKind::Move;
    edit.area = *object;
    // Mostly sideways, as things on the ground move.
    double angle = random.uniform() < 0.7 ? (random.uniform() < 0.5 ? 0 : std::numbers::pi) + random.uniform(-0.3, 0.3)
                                          : random.uniform(0, 2 * std::numbers::pi);
    // Far enough that the old and the new place are separate boxes, near enough that
    // both make one compact difference.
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

std::optional<Edit> EditProposer::proposeRecolour(Tier tier, SeededRandom& random) const
{
    Edit edit;
    edit.kind = EditKind::Recolour;
    // Either a whole object that stands out, or a colour region (drawn from plain places,
    // the insides of things) that ends inside a box.
    double x, y;
    if (random.uniform() < 0.5) {
        saliency_[index(tier)]->draw(random, SaliencyMap::Draw::Objects, x, y);
        std::optional<Rect> object = fitObject(x, y, tier);
        if (!object)
            return std::nullopt;
        edit.area = *object;
    } else {
        saliency_[index(tier)]->draw(random, SaliencyMap::Draw::Empty, x, y);
        edit.selectColour = true;
        edit.tolerance = random.uniform(0.09, 0.15);
        std::optional<Rect> region = fitRegion(x, y, tier, edit.tolerance);
        if (!region)
            return std::nullopt;
        edit.area = *region;
    }
    double chroma = Colour::chroma(picture_.clamped(int(edit.area.centerX()), int(edit.area.centerY())));
    if (colourful_ && chroma > 0.04) {
        double turn = strength(tier, random, 40, 75, 115, 180);
        edit.hue = random.uniform() < 0.5 ? -turn : turn;
        edit.saturation = random.uniform(1.0, 1.3);
    } else {
        double amount = strength(tier, random, 0.15, 0.25, 0.4, 0.55);
        edit.lightness = Colour::luma(picture_.clamped(int(edit.area.centerX()), int(edit.area.centerY()))) > 0.5 ? -amount : amount;
    }
    return edit;
}

std::optional<Edit> EditProposer::propose(EditKind kind, Tier tier, SeededRandom& random) const
{
    switch (kind) {
    case EditKind::Remove:
        return proposeRemove(tier, random);
    case EditKind::Add:
        return proposeAdd(tier, random);
    case EditKind::Move:
        return proposeMove(tier, random);
    case EditKind::Recolour:
        return proposeRecolour(tier, random);
    case EditKind::Mirror:
    case EditKind::Stretch:
        break;
    }
    double x, y;
    saliency_[index(tier)]->draw(random, SaliencyMap::Draw::Objects, x, y);
    std::optional<Rect> object = fitObject(x, y, tier);
    if (!object)
        return std::nullopt;
    Edit edit;
    edit.kind = kind;
    edit.area = *object;
    if (kind == EditKind::Stretch) {
        // Room above: a stretched thing grows upwards from where it stands.
        edit.area = Rect{object->x, object->y - object->height * 0.5, object->width, object->height * 1.5}.roundedOut();
        double scale = strength(tier, random, 1.2, 1.32, 1.45, 1.65);
        if (random.uniform() < 0.65)
            edit.scaleY = scale;
        else
            edit.scaleX = scale;
    }
    return edit;
}

} // namespace album
