#include "album/tree/PicturePair.h"

#include "album/diff/AutoDiff.h"
#include "album/tree/AlbumLayout.h"
#include "album/diff/ChangeMap.h"
#include "album/diff/DifferenceRater.h"
#include "album/diff/EditRenderer.h"
#include "album/diff/DifferenceFinder.h"
#include "album/imaging/Resampler.h"

#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"

#include <algorithm>
#include <cmath>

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

// Copies an edit's own pixels (those its blend touched) from its rendering into the
// altered picture; area: where `rendered` lies, inside the footprint's extent.
void layIn(Raster& altered, const Raster& rendered, const EditFootprint& footprint, const display::Rectangle& area)
{
    int ox = int(area.x - footprint.extent.x), oy = int(area.y - footprint.extent.y);
    for (int y = 0; y < rendered.height(); ++y)
        for (int x = 0; x < rendered.width(); ++x)
            if (*footprint.weight.clamped(x + ox, y + oy) > 0)
                std::copy_n(rendered.at(x, y), 3, altered.at(int(area.x) + x, int(area.y) + y));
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
        pair.altered = pair.original;
        // Each edit is rendered alone and measured against the original, so that a box that
        // reaches over a neighbouring edit does not take on its change: while it renders,
        // what the edits before it laid into its area (if any reached it) is set aside and
        // the area made the original again. Its own pixels are then laid in. (A copy of
        // the whole picture to render into would cost each image in the making a third
        // more memory.)
        std::vector<Edit> applied;
        std::vector<display::Rectangle> laidAreas;
        for (std::size_t i = 0; i < pair.edits.size(); ++i) {
            Edit working = pair.edits[i].mapped(pair.crop.x, pair.crop.y, pair.scale);
            // A clone that reads past the crop would repeat its edge pixels.
            display::Rectangle inside{-1, -1, double(width) + 2, double(height) + 2};
            if (!inside.contains(working.extent().roundedOut()) ||
                (working.isClone() && !inside.contains(working.area.roundedOut().translated(working.fromX, working.fromY))))
                throw SourceError(source.id + ": edit " + std::to_string(i) + " (" + Edit::kindName(working.kind) +
                                  ") reaches outside the crop");
            display::Rectangle area = working.extent().roundedOut().intersection({0, 0, double(width), double(height)});
            int ax = int(area.x), ay = int(area.y), aw = int(area.width), ah = int(area.height);
            Raster before = pair.original.region(ax, ay, aw, ah);
            bool reached = std::any_of(laidAreas.begin(), laidAreas.end(),
                                       [&](const display::Rectangle& other) { return other.intersects(area); });
            Raster laid = reached ? pair.altered.region(ax, ay, aw, ah) : Raster();
            if (reached)
                pair.altered.paste(before, ax, ay);
            EditFootprint footprint = EditRenderer::apply(pair.original, pair.altered, working);
            Raster after = pair.altered.region(ax, ay, aw, ah);
            pair.altered.paste(reached ? laid : before, ax, ay);
            Raster change = ChangeMap::compute(before, after);
            display::Rectangle local =
                ChangeMap::boundsAbove(change, {0, 0, area.width, area.height}, kChangeVisibleAbove);
            if (local.isEmpty()) {
                // A generated draft can come out blank at full size (its object dissolved);
                // it is left out. A hand-made edit that does nothing is a mistake.
                if (i >= handMade)
                    continue;
                throw SourceError(source.id + ": edit " + std::to_string(i) + " (" + Edit::kindName(working.kind) +
                                  ") changes nothing that can be seen");
            }
            layIn(pair.altered, after, footprint, area);
            laidAreas.push_back(area);
            applied.push_back(pair.edits[i]);
            PairDifference difference;
            DifferenceScore score = DifferenceRater::rate(ChangeMap::perceived(before, after, height), local, height);
            difference.bounds = local.translated(area.x, area.y).inflated(2).intersection({0, 0, double(width), double(height)});
            difference.rating = score.rating;
            difference.score = score.score;
            difference.kind = Edit::kindName(working.kind);
            pair.differences.push_back(difference);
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

    // What the game never shows of the altered copy is made the original, in place: the
    // shown parts are set aside, the original copied over, and the parts put back.
    std::vector<Raster> shown;
    for (const PairDifference& difference : pair.differences) {
        const display::Rectangle& b = difference.bounds;
        shown.push_back(pair.altered.region(int(b.x), int(b.y), int(b.width), int(b.height)));
    }
    pair.altered = pair.original;
    for (std::size_t i = 0; i < shown.size(); ++i)
        pair.altered.paste(shown[i], int(pair.differences[i].bounds.x), int(pair.differences[i].bounds.y));
    return pair;
}

} // namespace album
