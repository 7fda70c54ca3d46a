#include "album/tree/PicturePair.h"

#include "album/diff/AutoDiff.h"
#include "album/tree/AlbumLayout.h"
#include "album/diff/ChangeMap.h"
#include "album/diff/DifferenceRater.h"
#include "album/diff/EditRenderer.h"
#include "album/diff/DifferenceFinder.h"
#include "album/tree/BuildQueue.h"
#include "album/imaging/Resampler.h"

#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace album {

namespace {

// An edit's change counts from this perceived difference: below it nobody sees it, and
// the bounds would only grow by the faint tail of a soft mask.
constexpr float kChangeVisibleAbove = 0.02f;

// Kept in 8 bits: the resampler reads them as they are, so a photo is never held as
// floats (four times its bytes again, for every image a thread works on).
platform::Bitmap decodePhoto(const std::filesystem::path& path)
{
    try {
        return platform::ImageCodec::decode(platform::FileSystem::readFile(path));
    } catch (const platform::FileError& error) {
        throw SourceError(error.what());
    } catch (const platform::ImageCodecError& error) {
        throw SourceError(path.string() + ": " + error.what());
    }
}

// An edit's own pixels (those its blend touched), as its rendering holds them.
struct LaidIn {
    display::Rectangle area;  // where `rendered` lies, inside the extent
    Raster rendered;
    display::Rectangle extent;
    Raster weight;  // extent-sized: the blend's weight
};

// Copies the edit's own pixels inside `within` into the altered picture.
void layIn(Raster& altered, const LaidIn& edit, const display::Rectangle& within)
{
    display::Rectangle part = edit.area.intersection(within);
    int ax = int(edit.area.x), ay = int(edit.area.y), ox = int(edit.area.x - edit.extent.x), oy = int(edit.area.y - edit.extent.y);
    for (int y = int(part.y); y < int(part.bottom()); ++y)
        for (int x = int(part.x); x < int(part.right()); ++x)
            if (*edit.weight.clamped(x - ax + ox, y - ay + oy) > 0)
                std::copy_n(edit.rendered.at(x - ax, y - ay), 3, altered.at(x, y));
}

// A working-picture box as the photo's pixels, for messages: "x,y w x h".
std::string inPhoto(const PicturePair& pair, const display::Rectangle& box)
{
    display::Rectangle r = box.mapped(-pair.crop.x * pair.scale, -pair.crop.y * pair.scale, 1 / pair.scale).roundedOut();
    return std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.width)) + " x " +
           std::to_string(int(r.height));
}

} // namespace

int PicturePair::workingHeight(double cropHeight)
{
    int height = std::min(kLargestPictureHeight, int(std::floor(cropHeight * kMaxUpscale)));
    // A multiple of 16 keeps the altered picture, stacked below the original, on the
    // JPEG's block grid, so that both compress alike outside the differences (and the
    // width, 1.5 x height, stays whole).
    return std::max(16, height - height % 16);
}

PicturePair PicturePair::make(const ImageSource& source, bool harder)
{
    platform::Bitmap photo = decodePhoto(source.photo);
    PicturePair pair;
    pair.crop = source.cropFor(photo.width, photo.height);
    if (!display::Rectangle{0, 0, double(photo.width), double(photo.height)}.contains(pair.crop))
        throw SourceError(source.id + ": the crop lies outside the photo");
    int height = workingHeight(pair.crop.height), width = height * 3 / 2;
    pair.scale = height / pair.crop.height;
    pair.original = Resampler::resize(photo, pair.crop, width, height);
    int photoWidth = photo.width, photoHeight = photo.height;
    // From here on only the photo's size counts: its pixels go before the edits need
    // their memory.
    photo = platform::Bitmap();
    double safeX = source.safeX ? (*source.safeX - pair.crop.x) * pair.scale : width / 2.0;
    pair.safeXRatio = std::clamp(safeX / width, 0.0, 1.0);

    std::vector<LaidIn> laid;
    if (source.altered) {
        platform::Bitmap edited = decodePhoto(*source.altered);
        if (edited.width != photoWidth || edited.height != photoHeight)
            throw SourceError(source.id + ": the altered copy is not the size of the photo");
        pair.altered = Resampler::resize(edited, pair.crop, width, height);
        std::vector<display::Rectangle> bounds;
        for (const HandDifference& hand : source.differences)
            bounds.push_back(hand.bounds.mapped(pair.crop.x, pair.crop.y, pair.scale));
        if (source.differences.empty())
            for (const auto& found : DifferenceFinder::find(pair.original, pair.altered))
                bounds.push_back(found.bounds);
        Raster change = ChangeMap::perceived(pair.original, pair.altered, height);
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            PairDifference difference;
            difference.bounds = bounds[i].roundedOut().intersection({0, 0, double(width), double(height)});
            DifferenceScore score = DifferenceRater::rate(change, difference.bounds, height);
            difference.rating = i < source.differences.size() && source.differences[i].rating ? *source.differences[i].rating
                                                                                                : score.rating;
            difference.score = score.score;
            difference.kind = "hand";
            pair.differences.push_back(difference);
        }
    } else {
        pair.edits = source.edits;
        std::size_t handMade = pair.edits.size();
        if (source.autodiff) {
            AutoDiffOptions options;
            options.count = source.autodiff->count;
            options.seed = source.autodiff->seed;
            options.harder = harder;
            options.safeX = safeX;
            options.kinds = source.autodiff->kinds;
            options.photo = {pair.crop.x, pair.crop.y, pair.scale};
            for (const display::Rectangle& area : source.autodiff->avoid)
                options.avoid.push_back(area.mapped(pair.crop.x, pair.crop.y, pair.scale));
            for (const Edit& edit : source.edits)
                options.avoid.push_back(edit.extent().mapped(pair.crop.x, pair.crop.y, pair.scale));
            std::vector<Edit> drafts = AutoDiff::generate(pair.original, options);
            for (std::size_t i = 0; i < drafts.size(); ++i) {
                const auto& drop = source.autodiff->drop;
                if (std::find(drop.begin(), drop.end(), int(i)) == drop.end())
                    pair.edits.push_back(drafts[i].mapped(-pair.crop.x * pair.scale, -pair.crop.y * pair.scale, 1 / pair.scale));
            }
        }
        // Each edit is rendered alone against the original, into a copy of the window it
        // reads, so that a box that reaches over a neighbouring edit does not take on its
        // change; so the edits are rendered side by side where threads are free. Their
        // own pixels are laid into the altered copy at the end, where the game shows them:
        // no image in the making holds more than its original whole.
        display::Rectangle picture{0, 0, double(width), double(height)};
        struct Rendered {
            std::exception_ptr failure;
            bool blank = false;  // nothing that can be seen changed
            PairDifference difference;
            LaidIn laid;
        };
        std::vector<Rendered> rendered(pair.edits.size());
        BuildQueue::share(pair.edits.size(), [&](std::size_t i) {
            Rendered& result = rendered[i];
            try {
                Edit working = pair.edits[i].mapped(pair.crop.x, pair.crop.y, pair.scale);
                // A clone that reads past the crop would repeat its edge pixels.
                display::Rectangle inside{-1, -1, double(width) + 2, double(height) + 2};
                if (!inside.contains(working.extent().roundedOut()) ||
                    (working.isClone() && !inside.contains(working.area.roundedOut().translated(working.fromX, working.fromY))))
                    throw SourceError(source.id + ": edit " + std::to_string(i) + " (" + Edit::kindName(working.kind) +
                                      ") reaches outside the crop");
                display::Rectangle area = working.extent().roundedOut().intersection(picture);
                // A move rounded to whole pixels can land a pixel past its extent.
                display::Rectangle reach = working.extent().roundedOut().inflated(2).intersection(picture);
                int ax = int(area.x), ay = int(area.y), aw = int(area.width), ah = int(area.height);
                int rx = int(reach.x), ry = int(reach.y);
                Raster window = pair.original.region(rx, ry, int(reach.width), int(reach.height));
                EditFootprint footprint = EditRenderer::apply(pair.original, window, working, rx, ry);
                Raster before = pair.original.region(ax, ay, aw, ah);
                Raster after = window.region(ax - rx, ay - ry, aw, ah);
                display::Rectangle local =
                    ChangeMap::boundsAbove(ChangeMap::compute(before, after), {0, 0, area.width, area.height}, kChangeVisibleAbove);
                if (local.isEmpty()) {
                    result.blank = true;
                    return;
                }
                DifferenceScore score = DifferenceRater::rate(ChangeMap::perceived(before, after, height), local, height);
                result.difference.bounds = local.translated(area.x, area.y).inflated(2).intersection(picture);
                result.difference.rating = score.rating;
                result.difference.score = score.score;
                result.difference.kind = Edit::kindName(working.kind);
                result.laid = {area, std::move(after), footprint.extent, std::move(footprint.weight)};
            } catch (...) {
                result.failure = std::current_exception();
            }
        });
        // In the edits' order, as if they had been rendered one after the other.
        std::vector<Edit> applied;
        for (std::size_t i = 0; i < rendered.size(); ++i) {
            Rendered& result = rendered[i];
            if (result.failure)
                std::rethrow_exception(result.failure);
            if (result.blank) {
                // A generated draft can come out blank at full size (its object dissolved);
                // it is left out. A hand-made edit that does nothing is a mistake.
                if (i >= handMade)
                    continue;
                throw SourceError(source.id + ": edit " + std::to_string(i) + " (" + Edit::kindName(pair.edits[i].kind) +
                                  ") changes nothing that can be seen");
            }
            applied.push_back(pair.edits[i]);
            pair.differences.push_back(std::move(result.difference));
            laid.push_back(std::move(result.laid));
        }
        pair.edits = applied;
    }

    // Differences a pixel apart here could touch once scaled down and rounded out for the
    // smallest picture; they are kept a pixel of that picture apart.
    double apart = double(height) / (AlbumLayout::kDimensions.front() / 2.0) / 2;
    for (std::size_t i = 0; i < pair.differences.size(); ++i)
        for (std::size_t j = i + 1; j < pair.differences.size(); ++j)
            if (pair.differences[i].bounds.inflated(apart).intersects(pair.differences[j].bounds.inflated(apart)))
                throw SourceError(source.id + ": differences " + std::to_string(i) + " and " + std::to_string(j) + " overlap (" +
                                  inPhoto(pair, pair.differences[i].bounds) + " and " + inPhoto(pair, pair.differences[j].bounds) +
                                  " in the photo)");

    // What the game never shows of the altered copy is the original. An edited copy's
    // shown parts are set aside, the original copied over, and the parts put back; edits
    // lay their pixels into the original only there, in their order.
    std::vector<Raster> shown;
    if (source.altered)
        for (const PairDifference& difference : pair.differences) {
            const display::Rectangle& b = difference.bounds;
            shown.push_back(pair.altered.region(int(b.x), int(b.y), int(b.width), int(b.height)));
        }
    pair.altered = pair.original;
    for (std::size_t i = 0; i < shown.size(); ++i)
        pair.altered.paste(shown[i], int(pair.differences[i].bounds.x), int(pair.differences[i].bounds.y));
    for (const PairDifference& difference : pair.differences)
        for (const LaidIn& edit : laid)
            layIn(pair.altered, edit, difference.bounds);
    return pair;
}

} // namespace album
