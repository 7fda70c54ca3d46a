/*
 * Builds each chosen image's picture pair from the album sources and reports what is wrong with
 * its edits and differences. lint loads the sources, picks the IDs and hands them out to threads;
 * lintImage does the work for one image and shares nothing with the others but the sources, which
 * it only reads. The lines are joined in album order once every thread has ended. When the sources
 * do not load, the loader's message is the single entry returned and no image is looked at.
 */
#include "album/tree/AlbumSourceLinter.h"

#include "album/diff/EditJudge.h"
#include "album/diff/NarrowestView.h"
#include "album/tree/AlbumLinter.h"
#include "album/tree/AlbumSources.h"
#include "album/tree/PicturePair.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace album {

namespace {

// Shares are ratios and are printed as percentages, so a spillShare of 0.25 reads "spill 25 %".
// snprintf cuts a longer text to fit the buffer and still ends it properly.
std::string measures(const Judgement& judgement)
{
    const OutlineVerdict& o = judgement.outline;
    char text[280];
    std::snprintf(text, sizeof text,
                  "contrast %.1f, fade %.1f px, spill %.0f %% (allowance %.0f px), pasted ground %.0f %%, fill detail %.3f of %.3f, "
                  "fill from itself %.0f %%, score %.4f rating %d",
                  o.edgeContrast, o.fadeWidth, o.spillShare * 100, o.allowance, o.pastedGround * 100, o.fillDetail, o.ringDetail,
                  o.selfFill * 100, judgement.score.score, judgement.score.rating);
    return text;
}

// Gathers every problem of one image instead of stopping at the first; only a pair that cannot be
// made ends the work early, since nothing is left to measure. The ID has to be a key of
// sources.images, which holds for the IDs of a successful load.
std::vector<std::string> lintImage(const AlbumSources& sources, const std::string& id, AlbumSourceLinter::Report report)
{
    std::string path = "images/" + id + ".json";
    std::vector<std::string> problems;
    auto problem = [&](const std::string& text) { problems.push_back(path + ": " + text); };
    PicturePair pair;
    try {
        pair = PicturePair::make(sources.images.at(id), sources.isBonus(id));
    } catch (const SourceError& error) {
        problem(error.what());
        return problems;
    }
    EditJudge judge(pair.original);
    for (std::size_t i = 0; i < pair.edits.size(); ++i) {
        const Edit& edit = pair.edits[i];
        Judgement judgement = judge.judgeWritten(edit, {pair.crop.x, pair.crop.y, pair.scale});
        std::string name = "edit " + std::to_string(i) + " (" + Edit::kindName(edit.kind) + ") ";
        if (!judgement.acceptable)
            problem(name + judgement.fault);
        // In this mode passing edits give lines too, so a result that is not empty does not mean
        // that something is wrong.
        if (report == AlbumSourceLinter::Report::Everything)
            problem(name + (judgement.acceptable ? "passes: " : "measures: ") + measures(judgement));
    }

    int count = int(pair.differences.size());
    if (count < AlbumSourceLinter::kMinDifferences || count > AlbumSourceLinter::kMaxDifferences)
        problem(std::to_string(count) + " differences (a level wants " + std::to_string(AlbumSourceLinter::kMinDifferences) +
                " to " + std::to_string(AlbumSourceLinter::kMaxDifferences) + ")");
    // safeXRatio is a share of the width: 0.4 in a picture 1000 pixels wide puts safeX at 400.
    double width = pair.original.width(), height = pair.original.height(), safeX = pair.safeXRatio * width;
    display::Rectangle view = NarrowestView::region(width, height, safeX);
    int easy = 0, visible = 0;
    bool quarters[4] = {false, false, false, false};
    for (std::size_t i = 0; i < pair.differences.size(); ++i) {
        const PairDifference& difference = pair.differences[i];
        bool shown = NarrowestView::shows(difference.bounds, width, height, safeX);
        if (report == AlbumSourceLinter::Report::Everything)
            problem("difference " + std::to_string(i) + " (" + difference.kind + ") rating " + std::to_string(difference.rating) +
                    (shown ? ", on the narrowest screen" : ", off the narrowest screen"));
        easy += difference.rating == DifferenceRater::EASY;
        visible += shown;
        // A difference is in each quarter that holds a tenth of it or more.
        for (int q = 0; q < 4 && shown; ++q) {
            // The remainder of q picks the column and its half the row. In a view at (100, 0) of
            // 400 x 600, q = 3 gives the lower right quarter: 200 x 300 at (300, 300).
            display::Rectangle quarter{view.x + (q % 2) * view.width / 2, view.y + (q / 2) * view.height / 2, view.width / 2,
                                       view.height / 2};
            // The tenth is taken of the whole difference, including what lies outside the view:
            // bounds of 5000 square pixels need 500 inside a quarter. One that straddles a middle
            // line can count for several quarters.
            if (difference.bounds.intersection(quarter).area() >= 0.1 * difference.bounds.area())
                quarters[q] = true;
        }
    }
    // Easy differences count wherever they lie in the picture; the two checks after this one look
    // at the narrowest screen alone.
    if (easy < AlbumSourceLinter::kMinEasy)
        problem("only " + std::to_string(easy) + " easy differences, large and bold enough for a phone's screen (at least " +
                std::to_string(AlbumSourceLinter::kMinEasy) + " needed)");
    if (visible < AlbumLinter::MIN_VISIBLE)
        problem("only " + std::to_string(visible) + " differences on the narrowest screen (at least " +
                std::to_string(AlbumLinter::MIN_VISIBLE) + "; a safe_x nearer them helps)");
    int spread = int(std::count(std::begin(quarters), std::end(quarters), true));
    if (spread < AlbumSourceLinter::kMinQuarters)
        problem("its differences on the narrowest screen lie in " + std::to_string(spread) + " of its quarters (at least " +
                std::to_string(AlbumSourceLinter::kMinQuarters) + ")");
    return problems;
}

} // namespace

std::vector<std::string> AlbumSourceLinter::lint(const std::filesystem::path& root, const std::set<std::string>& only, unsigned jobs,
                                                 Report report)
{
    AlbumSources sources;
    try {
        sources = AlbumSources::load(root);
    } catch (const SourceError& error) {
        return {error.what()};
    }
    std::vector<std::string> ids;
    for (const std::string& id : sources.allIds())
        if (only.empty() || only.count(id))
            ids.push_back(id);
    // One slot per image, sized before the threads start and not resized after, so threads can
    // write to different slots without a lock.
    std::vector<std::vector<std::string>> found(ids.size());
    // Each increment gives its index to one thread only, and a thread takes the next image as soon
    // as it is done with the last.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < ids.size();)
            found[i] = lintImage(sources, ids[i], report);
    };
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of one.
    if (jobs == 0)
        jobs = std::max(1u, std::thread::hardware_concurrency());
    // No more threads than images: 8 jobs for 3 images become 3. With no images one thread starts,
    // finds no index to take and ends.
    jobs = std::min<unsigned>(jobs, unsigned(std::max<std::size_t>(1, ids.size())));
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < jobs; ++t)
        threads.emplace_back(work);
    // The threads use this function's locals by reference, so they have to end before found is
    // read or the function returns.
    for (auto& thread : threads)
        thread.join();
    std::vector<std::string> problems;
    for (const auto& lines : found)
        problems.insert(problems.end(), lines.begin(), lines.end());
    return problems;
}

} // namespace album
