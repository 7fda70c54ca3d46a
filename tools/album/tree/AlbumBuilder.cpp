#include "album/tree/AlbumBuilder.h"

#include "album/tree/AlbumLayout.h"
#include "album/tree/AuthorPortraits.h"
#include "album/tree/BuildQueue.h"
#include "album/tree/ContentVersion.h"
#include "album/tree/ImageFileBuilder.h"
#include "album/tree/PicturePair.h"
#include "album/tree/ThumbAtlas.h"

#include "platform/fs/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <memory>
#include <map>
#include <mutex>
#include <numeric>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace album {

namespace {

using platform::Bytes;
using platform::FileSystem;

// Status, manifest, atlas texture and atlas XML, in every dimension and format folder.
constexpr std::size_t kFilesBesideImages = 4;

struct BuiltImage {
    std::vector<std::string> versions;  // by position in the dimensions
    double safeXRatio = 0.5;
    int differences = 0;
};

std::string describe(const std::string& id, const PicturePair& pair)
{
    int counts[4] = {0, 0, 0, 0};
    for (const auto& d : pair.differences)
        ++counts[std::clamp(d.rating, 1, 3)];
    return id + ": " + std::to_string(pair.differences.size()) + " differences (" + std::to_string(counts[1]) + " easy, " +
           std::to_string(counts[2]) + " normal, " + std::to_string(counts[3]) + " hard)";
}

void linkOrCopy(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code error;
    std::filesystem::create_directories(to.parent_path(), error);
    std::filesystem::create_hard_link(from, to, error);
    if (error)
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// Writes a file of one dimension into the first format folder and links it into the
// others.
void writeEverywhere(const std::filesystem::path& staging, int dimension, const std::string& path, const Bytes& bytes)
{
    std::filesystem::path first = staging / AlbumLayout::folder(dimension, AlbumLayout::kFormats[0]) / path;
    FileSystem::writeFileAtomic(first, bytes);
    for (std::size_t f = 1; f < AlbumLayout::kFormats.size(); ++f)
        linkOrCopy(first, staging / AlbumLayout::folder(dimension, AlbumLayout::kFormats[f]) / path);
}

} // namespace

void AlbumBuilder::shareAllocatorArenas()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 2);
#endif
}

BuildSummary AlbumBuilder::build(const AlbumSources& sources, const std::filesystem::path& out, const BuildOptions& options)
{
    std::vector<std::string> ids = sources.allIds();
    unsigned jobs = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::filesystem::path staging = out.parent_path() / (out.filename().string() + ".building");
    FileSystem::removeAll(staging);
    // Made before the threads write into them.
    for (int dimension : options.dimensions)
        for (const char* format : AlbumLayout::kFormats)
            for (const std::string& file : {std::string(AlbumLayout::kThumbTexture), AlbumLayout::imagePath("")})
                FileSystem::createDirectories((staging / AlbumLayout::folder(dimension, format) / file).parent_path());

    std::map<int, ThumbAtlas> atlases;
    for (int dimension : options.dimensions)
        atlases.emplace(dimension, ThumbAtlas(ids.size(), ThumbAtlas::side(dimension)));
    int largest = *std::max_element(options.dimensions.begin(), options.dimensions.end());
    // An image's files are queued largest first, so that the last image's longest file
    // does not start last.
    std::vector<std::size_t> largestFirst(options.dimensions.size());
    std::iota(largestFirst.begin(), largestFirst.end(), 0);
    std::sort(largestFirst.begin(), largestFirst.end(),
              [&](std::size_t a, std::size_t b) { return options.dimensions[a] > options.dimensions[b]; });

    std::vector<ThumbAtlasFiles> atlasFiles(options.dimensions.size());
    auto encodeAtlas = [&](std::size_t d) { atlasFiles[d] = atlases.at(options.dimensions[d]).files(ids); };
    std::atomic<std::size_t> thumbnailsLeft{ids.size()};

    // An image's files and thumbnails are written and placed by whichever threads are
    // free once its pictures are made, so nothing of it waits for the others in memory.
    std::vector<BuiltImage> built(ids.size());
    std::mutex progressMutex;
    int done = 0;
    auto start = [&](std::size_t i) {
        auto made = std::make_shared<PicturePair>(PicturePair::make(sources.images.at(ids[i]), sources.isBonus(ids[i])));
        auto parts = std::make_shared<const std::vector<AlteredPart>>(ImageFileBuilder::alteredParts(*made, options.dimensions));
        // The files read no more of the altered picture than these parts: the rest goes now.
        made->altered = Raster();
        std::shared_ptr<const PicturePair> pair = std::move(made);
        built[i].versions.resize(options.dimensions.size());
        built[i].safeXRatio = pair->safeXRatio;
        built[i].differences = int(pair->differences.size());
        if (options.progress) {
            std::lock_guard lock(progressMutex);
            std::string line = "[";
            line.append(std::to_string(++done)).append("/").append(std::to_string(ids.size())).append("] ");
            options.progress(line.append(describe(ids[i], *pair)));
        }
        std::vector<BuildQueue::Task> tasks;
        for (std::size_t d : largestFirst)
            tasks.push_back([&, pair, parts, i, d] {
                ImageFile file = ImageFileBuilder::build(*pair, *parts, options.dimensions[d]);
                writeEverywhere(staging, options.dimensions[d], AlbumLayout::imagePath(ids[i]), file.bytes);
                built[i].versions[d] = ContentVersion::of(file.bytes);
            });
        tasks.push_back([&, pair, i] {
            // The largest thumbnail; the smaller ones are scaled from it.
            Raster thumbnail =
                ThumbAtlas::square(pair->original, pair->safeXRatio * pair->original.width(), ThumbAtlas::side(largest));
            for (auto& [dimension, atlas] : atlases)
                atlas.place(i, thumbnail);
            // The atlases are encoded as soon as they are full, beside the last files.
            if (--thumbnailsLeft == 0)
                BuildQueue::share(options.dimensions.size(), encodeAtlas);
        });
        return tasks;
    };
    // Each dimension's manifest entries: credits and portraits while the images are
    // built, versions once they are.
    std::vector<nlohmann::json> entries(options.dimensions.size());
    std::vector<std::size_t> portraitCounts(options.dimensions.size());
    auto addPortraits = [&](std::size_t d, const AuthorPortraits& portraits) {
        nlohmann::json& images = entries[d] = nlohmann::json::object();
        for (const std::string& id : ids)
            images[id] = sources.creditsOf(id);
        int dimension = options.dimensions[d];
        std::filesystem::path first = staging / AlbumLayout::folder(dimension, AlbumLayout::kFormats[0]);
        std::vector<std::string> portraitFiles;
        portraits.addTo(images, first, portraitFiles);
        for (std::size_t f = 1; f < AlbumLayout::kFormats.size(); ++f)
            for (const std::string& path : portraitFiles)
                linkOrCopy(first / path, staging / AlbumLayout::folder(dimension, AlbumLayout::kFormats[f]) / path);
        portraitCounts[d] = portraitFiles.size();
    };
    // What a dimension's folders hold beside the image files and portraits, once every
    // image is built; returns how many files its folders hold.
    auto finishDimension = [&](std::size_t d) {
        int dimension = options.dimensions[d];
        nlohmann::json& images = entries[d];
        for (std::size_t i = 0; i < ids.size(); ++i) {
            images[ids[i]]["version"] = built[i].versions[d];
            images[ids[i]]["safe_x_ratio"] = std::round(built[i].safeXRatio * 10000) / 10000;
        }
        // (An album without images has no last thumbnail to wait for.)
        if (ids.empty())
            encodeAtlas(d);
        const ThumbAtlasFiles& atlas = atlasFiles[d];
        writeEverywhere(staging, dimension, AlbumLayout::kThumbTexture, atlas.texture);
        writeEverywhere(staging, dimension, AlbumLayout::kThumbXml, atlas.xml);

        nlohmann::json manifest = {{"standard_image_ids", sources.standard},
                                   {"bonus_image_ids", sources.bonus},
                                   {"images", images},
                                   {"thumbs", {{"version", ContentVersion::of({&atlas.texture, &atlas.xml})}}}};
        Bytes manifestBytes = platform::toBytes(manifest.dump(2) + "\n");
        writeEverywhere(staging, dimension, AlbumLayout::kManifest, manifestBytes);
        nlohmann::json status = {{"version", ContentVersion::of(manifestBytes)}};
        writeEverywhere(staging, dimension, AlbumLayout::kStatus, platform::toBytes(status.dump(2) + "\n"));
        return int((kFilesBesideImages + ids.size() + portraitCounts[d]) * AlbumLayout::kFormats.size());
    };
    std::vector<int> files(options.dimensions.size());
    try {
        // Making an image holds the most memory (its photo and working pictures): at most
        // half the threads make images, and the others finish the images made (which
        // costs about what making them does), no more in flight than threads.
        BuildQueue::Limits limits{(jobs + 1) / 2, jobs};
        auto images = std::async(std::launch::async, [&] { BuildQueue::run(ids.size(), jobs, limits, start); });
        // Meanwhile this thread, FreeType's, draws the portraits and writes them (if it
        // throws, the future's end waits for the image threads).
        AuthorPortraits portraits(sources);
        for (std::size_t d = 0; d < options.dimensions.size(); ++d)
            addPortraits(d, portraits);
        images.get();
        BuildQueue::run(1, jobs, {}, [&](std::size_t) {
            std::vector<BuildQueue::Task> dimensions;
            for (std::size_t d = 0; d < options.dimensions.size(); ++d)
                dimensions.push_back([&, d] { files[d] = finishDimension(d); });
            return dimensions;
        });
    } catch (...) {
        FileSystem::removeAll(staging);
        throw;
    }

    BuildSummary summary;
    summary.images = int(ids.size());
    for (const BuiltImage& image : built)
        summary.differences += image.differences;
    for (int count : files)
        summary.files += count;

    std::filesystem::path previous = out.parent_path() / (out.filename().string() + ".previous");
    FileSystem::removeAll(previous);
    if (FileSystem::exists(out))
        std::filesystem::rename(out, previous);
    std::filesystem::rename(staging, out);
    FileSystem::removeAll(previous);
    return summary;
}

} // namespace album
