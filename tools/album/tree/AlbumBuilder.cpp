#include "album/tree/AlbumBuilder.h"

#include "album/tree/AlbumLayout.h"
#include "album/tree/ContentVersion.h"
#include "album/tree/ImageFileBuilder.h"
#include "album/tree/PicturePair.h"
#include "album/tree/ThumbAtlas.h"

#include "platform/fs/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace album {

namespace {

using platform::Bytes;
using platform::FileSystem;

// Status, manifest, atlas texture and atlas XML, in every dimension and format folder.
constexpr std::size_t kFilesBesideImages = 4;

struct BuiltImage {
    std::map<int, std::string> versions;  // by dimension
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

// Runs work(0) to work(count - 1) on up to jobs threads. The first failure stops what
// has not started and is rethrown once all threads are done.
void onThreads(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::exception_ptr failure;
    auto run = [&] {
        for (std::size_t i; (i = next++) < count;) {
            try {
                work(i);
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                next = count;
                return;
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::min<std::size_t>(jobs, count); ++t)
        threads.emplace_back(run);
    for (auto& thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

BuildSummary AlbumBuilder::build(const AlbumSources& sources, const std::filesystem::path& out, const BuildOptions& options)
{
    std::vector<std::string> ids = sources.allIds();
    unsigned jobs = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::filesystem::path staging = out.parent_path() / (out.filename().string() + ".building");
    FileSystem::removeAll(staging);
    // Made before the threads write into them.
    for (int dimension : options.dimensions)
        for (const char* format : AlbumLayout::kFormats)
            for (const char* file : {AlbumLayout::kThumbTexture, AlbumLayout::imagePath("").c_str()})
                FileSystem::createDirectories((staging / AlbumLayout::folder(dimension, format) / file).parent_path());

    std::map<int, ThumbAtlas> atlases;
    for (int dimension : options.dimensions)
        atlases.emplace(dimension, ThumbAtlas(ids.size(), ThumbAtlas::side(dimension)));
    int largest = *std::max_element(options.dimensions.begin(), options.dimensions.end());

    // Each image is made, written and placed in the atlases by the thread that takes it,
    // so nothing of it waits for the others in memory.
    std::vector<BuiltImage> built(ids.size());
    std::mutex progressMutex;
    int done = 0;
    auto buildImage = [&](std::size_t i) {
        // The stacked texture of every file a thread builds, in one reused buffer.
        thread_local platform::Bitmap texture;
        PicturePair pair = PicturePair::make(sources.images.at(ids[i]), sources.isBonus(ids[i]));
        for (int dimension : options.dimensions) {
            ImageFile file = ImageFileBuilder::build(pair, dimension, texture);
            writeEverywhere(staging, dimension, AlbumLayout::imagePath(ids[i]), file.bytes);
            built[i].versions[dimension] = ContentVersion::of(file.bytes);
        }
        // The largest thumbnail; the smaller ones are scaled from it.
        Raster thumbnail = ThumbAtlas::square(pair.original, pair.safeXRatio * pair.original.width(), ThumbAtlas::side(largest));
        for (auto& [dimension, atlas] : atlases)
            atlas.place(i, thumbnail);
        built[i].safeXRatio = pair.safeXRatio;
        built[i].differences = int(pair.differences.size());
        std::lock_guard lock(progressMutex);
        if (options.progress) {
            std::string line = "[";
            line.append(std::to_string(++done)).append("/").append(std::to_string(ids.size())).append("] ");
            options.progress(line.append(describe(ids[i], pair)));
        }
    };
    std::vector<ThumbAtlasFiles> atlasFiles(options.dimensions.size());
    try {
        onThreads(ids.size(), jobs, buildImage);
        onThreads(options.dimensions.size(), jobs,
                  [&](std::size_t d) { atlasFiles[d] = atlases.at(options.dimensions[d]).files(ids); });
    } catch (...) {
        FileSystem::removeAll(staging);
        throw;
    }

    BuildSummary summary;
    summary.images = int(ids.size());
    for (const BuiltImage& image : built)
        summary.differences += image.differences;
    for (std::size_t d = 0; d < options.dimensions.size(); ++d) {
        int dimension = options.dimensions[d];
        nlohmann::json images = nlohmann::json::object();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            nlohmann::json entry = sources.creditsOf(ids[i]);
            entry["version"] = built[i].versions.at(dimension);
            entry["safe_x_ratio"] = std::round(built[i].safeXRatio * 10000) / 10000;
            images[ids[i]] = entry;
        }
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
        summary.files += int((kFilesBesideImages + ids.size()) * AlbumLayout::kFormats.size());
    }

    std::filesystem::path previous = out.parent_path() / (out.filename().string() + ".previous");
    FileSystem::removeAll(previous);
    if (FileSystem::exists(out))
        std::filesystem::rename(out, previous);
    std::filesystem::rename(staging, out);
    FileSystem::removeAll(previous);
    return summary;
}

} // namespace album
