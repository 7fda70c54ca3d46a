// Building the whole sample album for every image dimension, beside the floor for that
// work: decoding the same photos and encoding pictures of the same sizes as JPEG, on
// the same number of threads.

#include "album/tree/AlbumBuilder.h"
#include "album/tree/AlbumSources.h"
#include "album/tree/ImageFileBuilder.h"
#include "album/tree/PicturePair.h"

#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

const album::AlbumSources& sampleSources()
{
    static album::AlbumSources sources = album::AlbumSources::load(std::filesystem::path(QUIBLY_SOURCE_DIR) / "album");
    return sources;
}

unsigned jobs()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

template <typename Work>
void onThreads(std::size_t count, Work work)
{
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < jobs(); ++t)
        threads.emplace_back([&] {
            for (std::size_t i; (i = next++) < count;)
                work(i);
        });
    for (auto& thread : threads)
        thread.join();
}

void BM_BuildSampleAlbum(benchmark::State& state)
{
    const album::AlbumSources& sources = sampleSources();
    std::filesystem::path out = std::filesystem::temp_directory_path() / "quibly-album-bench";
    album::BuildOptions options;
    options.jobs = jobs();
    for (auto _ : state) {
        album::BuildSummary summary = album::AlbumBuilder::build(sources, out / "default", options);
        benchmark::DoNotOptimize(summary);
        state.counters["images"] = summary.images;
        state.counters["differences"] = summary.differences;
    }
    platform::FileSystem::removeAll(out);
}

void BM_DecodeAndEncodeSamePicturesAsJpeg(benchmark::State& state)
{
    const album::AlbumSources& sources = sampleSources();
    std::vector<std::string> ids = sources.allIds();
    for (auto _ : state) {
        onThreads(ids.size(), [&](std::size_t i) {
            const album::ImageSource& source = sources.images.at(ids[i]);
            platform::Bitmap photo = platform::ImageCodec::decode(platform::FileSystem::readFile(source.photo));
            display::Rectangle crop = source.cropFor(photo.width, photo.height);
            int working = album::PicturePair::workingHeight(crop.height);
            for (int dimension : {512, 1024, 1536, 2048}) {
                // A texture of the built file's size (two pictures stacked), filled from the
                // photo's pixels without any scaling.
                int height = std::min(dimension / 2, working), width = height * 3 / 2;
                platform::Bitmap texture(width, 2 * height);
                for (int y = 0; y < 2 * height; ++y)
                    std::memcpy(texture.pixel(0, y), photo.pixel(0, y % std::min(photo.height, height)),
                                std::size_t(std::min(width, photo.width)) * 4);
                benchmark::DoNotOptimize(platform::ImageCodec::encodeJpeg(texture, album::ImageFileBuilder::kJpegQuality));
            }
        });
    }
    state.counters["images"] = double(ids.size());
}

BENCHMARK(BM_BuildSampleAlbum)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_DecodeAndEncodeSamePicturesAsJpeg)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
