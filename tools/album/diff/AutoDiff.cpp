#include "album/diff/AutoDiff.h"

#include "album/diff/EditJudge.h"
#include "album/diff/EditProposer.h"
#include "album/diff/NarrowestView.h"
#include "album/diff/SaliencyMap.h"
#include "album/diff/Segmentation.h"
#include "album/imaging/Colour.h"
#include "album/imaging/Resampler.h"

#include <algorithm>
#include <cmath>

namespace album {

namespace {

constexpr int kDraftsPerDifference = 30;
// Segments about as finely split as a viewer names things in a picture.
constexpr double kSegmentationScale = 1.2;
constexpr int kMinSegmentPixels = 40;
constexpr EditKind kAllKinds[] = {EditKind::Remove, EditKind::Add,    EditKind::Move,
                                  EditKind::Recolour, EditKind::Mirror, EditKind::Stretch};
// How often each kind is drafted before it has been used; use makes a kind rarer, so a
// picture gets a mix.
double baseWeight(EditKind kind)
{
    switch (kind) {
    case EditKind::Remove:
        return 1.3;
    case EditKind::Recolour:
        return 1.3;
    case EditKind::Add:
        return 1.0;
    case EditKind::Move:
        return 0.7;
    case EditKind::Mirror:
        return 0.5;
    case EditKind::Stretch:
        return 0.6;
    }
    return 1;
}

struct Slot {
    Tier tier;
    bool inView;  // must lie in the narrowest view
};

// Standard images: 40 % easy, 20 % hard. Bonus images: 20 % easy, half hard.
std::vector<Slot> plan(int count, bool harder)
{
    int easy = int(std::lround(count * (harder ? 0.2 : 0.4)));
    int hard = int(std::lround(count * (harder ? 0.5 : 0.2)));
    int normal = std::max(0, count - easy - hard);
    int inView = std::max(std::min(count, 6), int(std::ceil(count * 0.7)));
    std::vector<Slot> slots;
    for (int i = 0; i < easy; ++i)
        slots.push_back({Tier::Easy, false});
    for (int i = 0; i < normal; ++i)
        slots.push_back({Tier::Normal, false});
    for (int i = 0; i < hard; ++i)
        slots.push_back({Tier::Hard, false});
    // Easy ones first into the view, then alternately normal and hard ones.
    std::vector<int> order;
    for (int i = 0; i < easy; ++i)
        order.push_back(i);
    for (int i = 0; i < std::max(normal, hard); ++i) {
        if (i < normal)
            order.push_back(easy + i);
        if (i < hard)
            order.push_back(easy + normal + i);
    }
    for (int i = 0; i < inView && i < int(order.size()); ++i)
        slots[std::size_t(order[std::size_t(i)])].inView = true;
    return slots;
}

bool isColourful(const Raster& picture)
{
    double sum = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            sum += Colour::chroma(picture.at(x, y));
    double samples = std::ceil(picture.height() / 4.0) * std::ceil(picture.width() / 4.0);
    return sum / samples > 0.02;
}

int tierRating(Tier tier)
{
    return int(tier) + 1;
}

} // namespace

std::vector<Edit> AutoDiff::generate(const Raster& source, const AutoDiffOptions& options)
{
    double scale = double(kAnalysisHeight) / source.height();
    int width = int(std::lround(source.width() * scale));
    Raster picture = Resampler::resize(source, width, kAnalysisHeight);
    double H = kAnalysisHeight, W = width;
    double safeX = options.safeX * scale;

    SaliencyMap saliency(picture, H * 0.08);
    Segmentation segmentation(picture, kSegmentationScale, kMinSegmentPixels);
    EditProposer proposer(picture, segmentation, saliency, isColourful(picture));
    EditJudge judge(picture);

    std::vector<EditKind> kinds = options.kinds;
    if (kinds.empty())
        kinds.assign(std::begin(kAllKinds), std::end(kAllKinds));
    std::vector<display::Rectangle> avoid;
    for (const display::Rectangle& r : options.avoid)
        avoid.push_back(r.mapped(0, 0, scale));

    SeededRandom random(options.seed * 0x9E3779B97F4A7C15ull + 17);
    std::vector<Edit> chosen;  // on the small picture
    std::vector<Edit> edits;   // the same, as written
    std::vector<int> uses(std::size(kAllKinds), 0);
    double gap = H * 0.025, border = H * 0.015;
    display::Rectangle inner{border, border, W - 2 * border, H - 2 * border};

    auto placeable = [&](const display::Rectangle& area, bool inView) {
        if (!inner.contains(area))
            return false;
        if (inView && !(NarrowestView::region(W, H, safeX).contains(area) && NarrowestView::shows(area, W, H, safeX)))
            return false;
        for (const Edit& other : chosen)
            if (other.extent().inflated(gap).intersects(area))
                return false;
        for (const display::Rectangle& r : avoid)
            if (r.intersects(area))
                return false;
        return true;
    };

    // What passes on the small picture is judged again the way the lint will judge it: as
    // a source holds it (whole photo pixels, parsed back), on the full picture. The best
    // draft that passes there is taken in that form, so the build renders what was judged.
    EditJudge fullJudge(source);
    const PhotoPlacement& photo = options.photo;
    auto asWritten = [&](const Edit& draft) -> std::optional<Edit> {
        Edit inPicture = draft.mapped(0, 0, 1 / scale);
        try {
            Edit written = Edit::fromJson(inPicture.mapped(-photo.x * photo.scale, -photo.y * photo.scale, 1 / photo.scale).toJson());
            if (fullJudge.judgeWritten(written, photo).acceptable)
                return written.mapped(photo.x, photo.y, photo.scale);
        } catch (const EditError&) {
            // Rounded to whole pixels, a small draft's seed can fall outside its box.
        }
        return std::nullopt;
    };

    for (const Slot& slot : plan(options.count, options.harder)) {
        std::optional<Edit> best, written;
        std::vector<std::pair<double, Edit>> drafts;
        // A second round takes any rating when the picture has no place for this one; a
        // third drafts recolours only, the kind that most pictures offer most of.
        for (int round = 0; round < 3 && !best; ++round) {
            drafts.clear();
            for (int draft = 0; draft < kDraftsPerDifference * (round == 2 ? 2 : 1); ++draft) {
                double total = 0;
                std::vector<double> weights;
                for (EditKind kind : kinds) {
                    double w = baseWeight(kind) / (1 + 1.5 * uses[std::size_t(kind)]);
                    if (round == 2 && kind != EditKind::Recolour)
                        w = 0;
                    weights.push_back(w);
                    total += w;
                }
                if (total <= 0)
                    break;
                double pick = random.uniform() * total;
                std::size_t k = 0;
                while (k + 1 < kinds.size() && pick >= weights[k])
                    pick -= weights[k++];
                EditKind kind = kinds[k];

                std::optional<Edit> edit = proposer.propose(kind, slot.tier, random);
                if (!edit || !placeable(edit->extent(), slot.inView))
                    continue;
                Judgement judgement = judge.judge(*edit);
                if (!judgement.acceptable)
                    continue;
                int off = std::abs(judgement.score.rating - tierRating(slot.tier));
                if (round == 0 && off > 0)
                    continue;
                // A little chance in the choice: another seed picks among the good drafts
                // differently, so an author can ask for alternatives.
                double quality = -judgement.flaws - off - 0.3 * uses[std::size_t(kind)] + random.uniform(0, 0.6);
                drafts.emplace_back(quality, *edit);
            }
            std::stable_sort(drafts.begin(), drafts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            for (const auto& [quality, draft] : drafts)
                if ((written = asWritten(draft))) {
                    best = draft;
                    break;
                }
        }
        if (best) {
            ++uses[std::size_t(best->kind)];
            chosen.push_back(*best);
            edits.push_back(*written);
        }
    }
    return edits;
}

} // namespace album
