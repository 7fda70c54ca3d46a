#include "album/tree/AlbumBuilder.h"

#include "album/tree/AlbumLayout.h"
#include "album/tree/AuthorPortraits.h"
#include "album/tree/ContentVersion.h"
#include "album/tree/ImageFileBuilder.h"
#include "album/tree/PicturePair.h"
#include "album/tree/ThumbAtlas.h"

#include "platform/fs/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

namespace album {

namespace {

using platform::Bytes;
using platform::FileSystem;

struct BuiltImage {
    std::map<int, Bytes> files;  // by dimension
    Raster thumbnail;            // the largest thumbnail; smaller ones are scaled from it
    double safeXRatio = 0.5;
    std::string summary;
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

BuiltImage buildImage(const AlbumSources& sources, const std::string& id, const BuildOptions& options)
{
    PicturePair pair = PicturePair::make(sources.images.at(id), sources.isBonus(id));
    BuiltImage built;
    for (int dimension : options.dimensions)
        built.files[dimension] = ImageFileBuilder::build(pair, dimension).bytes;
    int largest = *std::max_element(options.dimensions.begin(), options.dimensions.end());
    built.thumbnail = ThumbAtlas::square(pair.original, pair.safeXRatio * pair.original.width(), ThumbAtlas::side(largest));
    built.safeXRatio = pair.safeXRatio;
    built.summary = describe(id, pair);
    built.differences = int(pair.differences.size());
    return built;
}

void linkOrCopy(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code error;
    std::filesystem::create_directories(to.parent_path(), error);
    std::filesystem::create_hard_link(from, to, error);
    if (error)
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

} // namespace

BuildSummary AlbumBuilder::build(const AlbumSources& sources, const std::filesystem::path& out, const BuildOptions& options)
{
    std::vector<std::string> ids = sources.allIds();
    std::vector<BuiltImage> built(ids.size());
    std::atomic<std::size_t> next{0};
    std::atomic<int> done{0};
    std::mutex mutex;
    std::exception_ptr failure;
    unsigned jobs = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    jobs = std::min<unsigned>(jobs, unsigned(std::max<std::size_t>(1, ids.size())));

    auto work = [&] {
        for (std::size_t i; (i = next++) < ids.size();) {
            try {
                built[i] = buildImage(sources, ids[i], options);
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                next = ids.size();
                return;
            }
            std::lock_guard lock(mutex);
            if (options.progress) {
                std::string line = "[";
                line.append(std::to_string(++done)).append("/").append(std::to_string(ids.size())).append("] ");
                options.progress(line.append(built[i].summary));
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < jobs; ++t)
        threads.emplace_back(work);
    for (auto& thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);

    std::filesystem::path staging = out.parent_path() / (out.filename().string() + ".building");
    FileSystem::removeAll(staging);
    BuildSummary summary;
    summary.images = int(ids.size());
    for (const BuiltImage& image : built)
        summary.differences += image.differences;

    AuthorPortraits portraits(sources);
    for (int dimension : options.dimensions) {
        std::filesystem::path first = staging / AlbumLayout::folder(dimension, AlbumLayout::kFormats[0]);
        nlohmann::json images = nlohmann::json::object();
        std::vector<Thumbnail> thumbnails;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const Bytes& file = built[i].files.at(dimension);
            FileSystem::writeFileAtomic(first / AlbumLayout::imagePath(ids[i]), file);
            nlohmann::json entry = sources.creditsOf(ids[i]);
            entry["version"] = ContentVersion::of(file);
            entry["safe_x_ratio"] = std::round(built[i].safeXRatio * 10000) / 10000;
            images[ids[i]] = entry;
            thumbnails.push_back({ids[i], built[i].thumbnail});
        }
        std::vector<std::string> portraitFiles;
        portraits.addTo(images, first, portraitFiles);
        ThumbAtlasFiles atlas = ThumbAtlas::build(thumbnails, ThumbAtlas::side(dimension));
        FileSystem::writeFileAtomic(first / AlbumLayout::kThumbTexture, atlas.texture);
        FileSystem::writeFileAtomic(first / AlbumLayout::kThumbXml, atlas.xml);

        nlohmann::json manifest = {{"standard_image_ids", sources.standard},
                                   {"bonus_image_ids", sources.bonus},
                                   {"images", images},
                                   {"thumbs", {{"version", ContentVersion::of({&atlas.texture, &atlas.xml})}}}};
        Bytes manifestBytes = platform::toBytes(manifest.dump(2) + "\n");
        FileSystem::writeFileAtomic(first / AlbumLayout::kManifest, manifestBytes);
        nlohmann::json status = {{"version", ContentVersion::of(manifestBytes)}};
        FileSystem::writeFileAtomic(first / AlbumLayout::kStatus, platform::toBytes(status.dump(2) + "\n"));

        std::vector<std::string> own = {AlbumLayout::kStatus, AlbumLayout::kManifest, AlbumLayout::kThumbTexture,
                                        AlbumLayout::kThumbXml};
        for (const std::string& id : ids)
            own.push_back(AlbumLayout::imagePath(id));
        own.insert(own.end(), portraitFiles.begin(), portraitFiles.end());
        summary.files += int(own.size() * AlbumLayout::kFormats.size());
        for (std::size_t f = 1; f < AlbumLayout::kFormats.size(); ++f)
            for (const std::string& path : own)
                linkOrCopy(first / path, staging / AlbumLayout::folder(dimension, AlbumLayout::kFormats[f]) / path);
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
