// Building the sample album (every image dimension, default jobs) beside its floor,
// both in every iteration so that they share the machine's load: decoding every source
// photo the build decodes and encoding, at the album's quality, every JPEG payload the
// build wrote (the image files and the thumbnail atlases), on as many threads.
//
//   build/bin/bench_album --benchmark_repetitions=5
//
// Counters: floor_s (wall), ratio (build / floor, wall), cpu_s and floor_cpu_s (the
// process's CPU time), peak_MB (the process's peak resident memory after the first
// build of the run, before any floor work; the sources are loaded by then).

#include "album/tree/AlbumBuilder.h"
#include "album/tree/AlbumLayout.h"
#include "album/tree/AlbumSources.h"
#include "album/tree/ImageFileBuilder.h"
#include "album/tree/ThumbAtlas.h"

#include "game/data/ImageDataFile.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/TextureContainer.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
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
    for (unsigned t = 0; t < std::min<std::size_t>(jobs(), count); ++t)
        threads.emplace_back([&] {
            for (std::size_t i; (i = next++) < count;)
                work(i);
        });
    for (auto& thread : threads)
        thread.join();
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct Measure {
    double wall = 0;
    double cpu = 0;
};

// Adds the wall and CPU time of work to measure.
template <typename Work>
void timed(Measure& measure, Work work)
{
    auto start = std::chrono::steady_clock::now();
    double cpu = processCpuSeconds();
    work();
    measure.cpu += processCpuSeconds() - cpu;
    measure.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The files of a built tree that hold a JPEG payload: every image data file and every
// thumbnail atlas (the other format folders link to the same files).
std::vector<std::filesystem::path> builtPayloads(const std::filesystem::path& tree, const album::AlbumSources& sources)
{
    std::vector<std::filesystem::path> files;
    for (int dimension : album::AlbumLayout::kDimensions) {
        std::filesystem::path folder = tree / album::AlbumLayout::folder(dimension, album::AlbumLayout::kFormats[0]);
        for (const std::string& id : sources.allIds())
            files.push_back(folder / album::AlbumLayout::imagePath(id));
        files.push_back(folder / album::AlbumLayout::kThumbTexture);
    }
    return files;
}

platform::Bitmap decodePayload(const std::filesystem::path& file)
{
    platform::Bytes bytes = platform::FileSystem::readFile(file);
    std::size_t container = game::ImageDataFile::parse(bytes).containerSize;
    return platform::TextureContainer::decode(bytes.data(), container);
}

Measure floorOf(const album::AlbumSources& sources, const std::vector<std::filesystem::path>& payloads)
{
    // The payloads are decoded beforehand (not timed), then one pool of threads decodes
    // the photos and encodes the payloads, largest first, so that no thread waits long
    // for the last.
    std::vector<platform::Bitmap> pictures(payloads.size());
    onThreads(payloads.size(), [&](std::size_t i) { pictures[i] = decodePayload(payloads[i]); });
    std::sort(pictures.begin(), pictures.end(),
              [](const platform::Bitmap& a, const platform::Bitmap& b) { return a.pixels.size() > b.pixels.size(); });
    std::vector<std::string> ids = sources.allIds();
    Measure floor;
    timed(floor, [&] {
        onThreads(ids.size() + pictures.size(), [&](std::size_t i) {
            if (i < ids.size()) {
                const album::ImageSource& source = sources.images.at(ids[i]);
                benchmark::DoNotOptimize(platform::ImageCodec::decode(platform::FileSystem::readFile(source.photo)));
                if (source.altered)
                    benchmark::DoNotOptimize(platform::ImageCodec::decode(platform::FileSystem::readFile(*source.altered)));
            } else {
                benchmark::DoNotOptimize(
                    platform::ImageCodec::encodeJpeg(pictures[i - ids.size()], album::ImageFileBuilder::kJpegQuality));
            }
        });
    });
    return floor;
}

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

void BM_BuildSampleAlbum(benchmark::State& state)
{
    static_assert(album::ImageFileBuilder::kJpegQuality == album::ThumbAtlas::kJpegQuality,
                  "the floor encodes every payload at one quality");
    const album::AlbumSources& sources = sampleSources();
    std::filesystem::path out = std::filesystem::temp_directory_path() / "quibly-album-bench";
    album::BuildOptions options;
    Measure build, floor;
    // The process's peak only means the build's before any floor ran: taken once.
    static double peak = 0;
    album::BuildSummary summary;
    for (auto _ : state) {
        Measure once;
        timed(once, [&] { summary = album::AlbumBuilder::build(sources, out / "default", options); });
        if (peak == 0)
            peak = peakResidentMegabytes();
        floor = floorOf(sources, builtPayloads(out / "default", sources));
        build = once;
        state.SetIterationTime(once.wall);
    }
    state.counters["images"] = summary.images;
    state.counters["jobs"] = jobs();
    state.counters["cpu_s"] = build.cpu;
    state.counters["floor_s"] = floor.wall;
    state.counters["floor_cpu_s"] = floor.cpu;
    state.counters["ratio"] = build.wall / floor.wall;
    state.counters["peak_MB"] = peak;
    platform::FileSystem::removeAll(out);
}

BENCHMARK(BM_BuildSampleAlbum)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    // As quibly-album build does, so that peak_MB is the tool's.
    album::AlbumBuilder::shareAllocatorArenas();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
