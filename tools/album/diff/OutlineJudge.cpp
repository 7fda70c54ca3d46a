#include "album/diff/OutlineJudge.h"

#include "album/diff/ChangeMap.h"
#include "album/diff/DifferenceRater.h"
#include "album/imaging/Blur.h"
#include "album/imaging/Colour.h"
#include "album/imaging/Mask.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace album {

namespace {

bool hardAt(const Raster& mask, int x, int y)
{
    return x >= 0 && y >= 0 && x < mask.width() && y < mask.height() && *mask.at(x, y) >= 0.5f;
}

bool onOutline(const Raster& mask, int x, int y)
{
    return hardAt(mask, x, y) &&
           (!hardAt(mask, x - 1, y) || !hardAt(mask, x + 1, y) || !hardAt(mask, x, y - 1) || !hardAt(mask, x, y + 1));
}

std::string rounded(double value, int decimals = 0)
{
    double scale = std::pow(10.0, decimals);
    std::string text = std::to_string(std::round(value * scale) / scale);
    return text.substr(0, text.find('.') + (decimals ? std::size_t(decimals) + 1 : 0));
}

// The strongest change of a picture along a short line through (x, y) in direction
// (dx, dy): pixels `reach` apart on either side of each point within `slack` of it. An
// outline traced a pixel or two off its edge still finds the edge.
double strongestStep(const Raster& picture, double x, double y, double dx, double dy, double reach, int slack)
{
    double strongest = 0;
    for (int s = -slack; s <= slack; ++s) {
        float a[3], b[3];
        picture.sample(x + (s - reach) * dx, y + (s - reach) * dy, a);
        picture.sample(x + (s + reach) * dx, y + (s + reach) * dy, b);
        strongest = std::max(strongest, double(Colour::difference(a, b)));
    }
    return strongest;
}

// The picture's change across the named thing's outline (along its normal) over its
// change along lines as long that lie wholly on one side of the outline, inside or
// out, with samples `reach` pixels either side: well above 1 where the outline is the
// thing's edge, about 1 where it runs through a texture, and low in a plain sky.
double edgeContrastAt(const Raster& original, const display::Rectangle& box, const Raster& named, const Raster& smooth,
                      double reach, int slack)
{
    double across = 0;
    long outline = 0;
    for (int y = 1; y + 1 < named.height(); ++y)
        for (int x = 1; x + 1 < named.width(); ++x) {
            if (!onOutline(named, x, y))
                continue;
            double gx = (*smooth.at(x + 1, y) - *smooth.at(x - 1, y)) / 2;
            double gy = (*smooth.at(x, y + 1) - *smooth.at(x, y - 1)) / 2;
            double length = std::hypot(gx, gy);
            if (length < 1e-4)
                continue;
            // Where the thing runs out of the picture its outline is the picture's border.
            double reachOut = reach + slack + 1;
            double ox = box.x + x + 0.5 + gx / length * -reachOut, oy = box.y + y + 0.5 + gy / length * -reachOut;
            if (ox < 0 || oy < 0 || ox >= original.width() || oy >= original.height())
                continue;
            across += strongestStep(original, box.x + x + 0.5, box.y + y + 0.5, gx / length, gy / length, reach, slack);
            ++outline;
        }
    if (outline == 0)
        return 0;
    double grain = 0;
    long lines = 0;
    int clear = int(std::ceil(reach)) + slack + 1;
    for (int y = 0; y < named.height(); y += 2)
        for (int x = 0; x < named.width(); x += 2)
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                bool in = hardAt(named, x, y), oneSide = true;
                for (int s = -clear; s <= clear && oneSide; s += clear)
                    oneSide = x + s * dx >= 0 && y + s * dy >= 0 && x + s * dx < named.width() && y + s * dy < named.height() &&
                              hardAt(named, x + s * dx, y + s * dy) == in;
                if (!oneSide)
                    continue;
                grain += strongestStep(original, box.x + x + 0.5, box.y + y + 0.5, dx, dy, reach, slack);
                ++lines;
            }
    // The floor keeps grain in a plain sky from passing for an edge.
    return (across / double(outline)) / (grain / double(std::max(1L, lines)) + 0.02);
}

// The contrast at the scale where the outline stands out most: a sharp edge shows
// over a pixel or two, the soft edge of a thing out of focus over several.
double edgeContrast(const Raster& original, const display::Rectangle& box, const Raster& named, double allowance)
{
    Raster smooth = Blur::gaussian(named, 1.5);
    int slack = int(std::lround(allowance / 3));
    double best = 0;
    for (double reach : {0.25, 0.75, 1.5})
        best = std::max(best, edgeContrastAt(original, box, named, smooth, std::max(1.5, reach * allowance), slack));
    return best;
}

// A difference in typical fine detail that a player sees.
constexpr double kDetailSeenAbove = 0.005;

// Fine detail per pixel: how far a pixel stands from its smoothed neighbourhood (grain,
// thin stalks, ripples), which a blurred patch has lost.
Raster detail(const Raster& picture)
{
    Raster smooth = Blur::gaussian(picture, 1.5), out(picture.width(), picture.height(), 1);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            *out.at(x, y) = Colour::difference(picture.at(x, y), smooth.at(x, y));
    return out;
}

// The middle value: what most of an area is like, whatever a strong edge at its side adds.
double median(std::vector<float>& values)
{
    if (values.empty())
        return 0;
    auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

double OutlineJudge::allowance(int pictureHeight)
{
    return std::max(3.0, 0.006 * pictureHeight);
}

OutlineVerdict OutlineJudge::judge(const Raster& original, const Raster& altered, const EditFootprint& footprint)
{
    OutlineVerdict verdict;
    int height = original.height();
    verdict.allowance = allowance(height);
    const display::Rectangle& extent = footprint.extent;
    int x0 = int(extent.x), y0 = int(extent.y), w = footprint.weight.width(), h = footprint.weight.height();
    Raster change = ChangeMap::perceived(original.region(x0, y0, w, h), altered.region(x0, y0, w, h), height);

    // Spill: the perceived map is smoothed, so the allowance widens by its reach.
    double smoothing = 0.0015 * height + 0.5;
    int reach = int(std::lround(verdict.allowance + 2 * smoothing));
    Raster object = Mask::hardened(footprint.object);
    Raster near = Blur::box(object, reach);
    long changed = 0, spilled = 0, fringe = 0, outline = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool visible = *change.at(x, y) > DifferenceRater::kChangedAbove;
            float weight = *footprint.weight.at(x, y);
            changed += visible;
            spilled += visible && *near.at(x, y) <= 1e-4f;
            fringe += visible && weight > 0.1f && weight < 0.9f;
            outline += onOutline(object, x, y);
        }
    verdict.spillShare = changed ? double(spilled) / double(changed) : 0;
    verdict.fadeWidth = double(fringe) / double(std::max(1L, outline));
    verdict.edgeContrast = edgeContrast(original, footprint.namedBox, footprint.named, verdict.allowance);

    if (verdict.edgeContrast < kMinEdgeContrast)
        verdict.fault = "has no object under it: its outline follows no edge of the picture (contrast " +
                        rounded(verdict.edgeContrast, 1) + ", " + rounded(kMinEdgeContrast, 1) + " needed)";
    else if (verdict.fadeWidth > verdict.allowance)
        verdict.fault = "fades out over " + rounded(verdict.fadeWidth) + " pixels instead of ending at an edge (" +
                        rounded(verdict.allowance) + " at most)";
    else if (verdict.spillShare > kMaxSpillShare && double(spilled) > verdict.allowance * verdict.allowance)
        verdict.fault = "spills: " + rounded(verdict.spillShare * 100) + " % of its change lies more than " + std::to_string(reach) +
                        " pixels outside the thing it names";
    return verdict;
}

// The ring, the surroundings a player compares the fill with, starts a few pixels out,
// clear of the removed thing's own edge and shade, and is as wide again. The fill's own
// rim is left out, where the blend's seam is detail of its own.
void OutlineJudge::judgeFill(const Raster& original, const Raster& altered, const Raster& weight, int x, int y,
                             OutlineVerdict& verdict)
{
    int gap = int(std::lround(verdict.allowance)), ring = 2 * gap;
    int w = weight.width() + 2 * ring, h = weight.height() + 2 * ring, x0 = x - ring, y0 = y - ring;
    Raster fill(w, h, 1);
    fill.paste(Mask::hardened(weight), ring, ring);
    Raster core = Blur::box(fill, 2), clear = Blur::box(fill, gap), near = Blur::box(fill, ring);
    Raster before = detail(original.region(x0, y0, w, h)), after = detail(altered.region(x0, y0, w, h));
    std::vector<float> inside, around;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (x0 + i < 0 || y0 + j < 0 || x0 + i >= original.width() || y0 + j >= original.height())
                continue;
            if (*core.at(i, j) > 0.999f)
                inside.push_back(*after.at(i, j));
            else if (*clear.at(i, j) < 1e-4f && *near.at(i, j) > 1e-4f)
                around.push_back(*before.at(i, j));
        }
    verdict.fillDetail = median(inside);
    verdict.ringDetail = median(around);
    if (verdict.fault.empty() && !inside.empty() && verdict.fillDetail < kMinFillDetail * verdict.ringDetail &&
        verdict.ringDetail - verdict.fillDetail > kDetailSeenAbove)
        verdict.fault = "leaves a blurred patch: its fill has " + rounded(verdict.fillDetail / verdict.ringDetail * 100) +
                        " % of the fine detail around it";
}

// The fill reaches past the thing's outline over its rim and the shade it casts; what
// lies under it there is ground, and a fill may come from it. A fill pixel taken from
// inside the outline brings the thing's own edge along, and the clone shows it again;
// a sliver where a snapped outline runs a pixel off the thing's edge shows nothing.
void OutlineJudge::judgeFillSource(const Raster& weight, const Raster& named, int dx, int dy, OutlineVerdict& verdict)
{
    long fill = 0, taken = 0;
    for (int y = 0; y < weight.height(); ++y)
        for (int x = 0; x < weight.width(); ++x)
            if (hardAt(weight, x, y)) {
                ++fill;
                taken += hardAt(named, x + dx, y + dy);
            }
    verdict.selfFill = fill ? double(taken) / double(fill) : 0;
    if (verdict.fault.empty() && verdict.selfFill > kMaxSelfFill)
        verdict.fault = "fills from itself: " + rounded(std::max(1.0, verdict.selfFill * 100)) +
                        " % of its fill is taken from the thing it removes";
}

// Where it landed, the copy's outline is walked with the pictures seen smoothed over a
// few pixels, as a player sees a field of thin things: by its mean colour. A point of the
// outline shows pasted ground where just inside it the copy is like the ground around
// the place it came from, in general and just outside that point there (no edge of a
// thing ran there), and differs visibly from what lies just outside where it landed. A
// copy of a thing has the thing just inside its outline; a halo of its old ground
// thinner than the few pixels does not reach the inner samples.
void OutlineJudge::judgeCopy(const Raster& original, const Raster& altered, const Patch& copy, OutlineVerdict& verdict)
{
    double sigma = verdict.allowance / 2, reach = verdict.allowance;
    int band = int(std::lround(verdict.allowance)), pad = band + int(std::ceil(reach + 3 * sigma));
    int w = copy.weight.width() + 2 * pad, h = copy.weight.height() + 2 * pad;
    Raster hard(w, h, 1);
    hard.paste(Mask::hardened(copy.weight), pad, pad);
    Raster smooth = Blur::gaussian(hard, std::max(1.5, sigma)), near = Blur::box(hard, band);
    auto seen = [&](const Raster& picture, const display::Point& origin) {
        return Blur::gaussian(picture.region(int(origin.x) - pad, int(origin.y) - pad, w, h), sigma);
    };
    Raster landed = seen(altered, copy.at), copied = seen(original, copy.from);
    auto inPicture = [&](const display::Point& origin, double x, double y) {
        double px = origin.x - pad + x, py = origin.y - pad + y;
        return px >= 0 && py >= 0 && px < original.width() && py < original.height();
    };
    // The ground around the place the copy came from: a band as wide as the few pixels.
    double sum[3] = {0, 0, 0};
    long ring = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (*hard.at(x, y) == 0 && *near.at(x, y) > 1e-4f && inPicture(copy.from, x, y)) {
                for (int c = 0; c < 3; ++c)
                    sum[c] += copied.at(x, y)[c];
                ++ring;
            }
    float ground[3];
    for (int c = 0; c < 3; ++c)
        ground[c] = float(sum[c] / double(std::max(1L, ring)));
    long outline = 0, seams = 0;
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            if (!onOutline(hard, x, y))
                continue;
            double gx = (*smooth.at(x + 1, y) - *smooth.at(x - 1, y)) / 2, gy = (*smooth.at(x, y + 1) - *smooth.at(x, y - 1)) / 2;
            double length = std::hypot(gx, gy);
            if (length < 1e-4)
                continue;
            // (nx, ny) points inwards.
            double nx = gx / length, ny = gy / length, px = x + 0.5, py = y + 0.5;
            if (!inPicture(copy.at, px + reach * nx, py + reach * ny) || !inPicture(copy.at, px - reach * nx, py - reach * ny))
                continue;
            ++outline;
            float inside[3], outside[3], outsideThere[3];
            landed.sample(px + reach * nx, py + reach * ny, inside);
            landed.sample(px - reach * nx, py - reach * ny, outside);
            copied.sample(px - reach * nx, py - reach * ny, outsideThere);
            seams += Colour::difference(inside, ground) < DifferenceRater::kChangedAbove &&
                     Colour::difference(inside, outsideThere) < DifferenceRater::kChangedAbove &&
                     Colour::difference(inside, outside) > DifferenceRater::kChangedAbove;
        }
    verdict.pastedGround = outline ? double(seams) / double(outline) : 0;
    if (verdict.fault.empty() && verdict.pastedGround > kMaxPastedGround)
        verdict.fault = "pastes its own ground: a visible edge along " + rounded(verdict.pastedGround * 100) + " % of its outline";
}

} // namespace album
