// Preparing the data of one image for a level, at image dimensions 1024 and 2048:
// ImageData loading an image data file (read, signature and data block, inflate, JPEG
// decode on the loader's worker, the texture made on the loop) until both picture
// textures are on the GPU (llvmpipe), in real time. Where loading leaves the upload to
// the first frame that draws the pictures, that frame is drawn and counted (in a window
// of 8 x 12 pixels, so that drawing costs next to nothing). Beside it, in every
// iteration, its floor: libjpeg-turbo decoding the same JPEG payload.
//
//   build/bin/bench_game --benchmark_filter=ImageData --benchmark_repetitions=5
//
// Counters: floor_ms, ratio (the median over the iterations of load / floor, each load
// paired with the floor measured right after it, so that a moment of load on the
// machine moves both), cpu_ms (the process's CPU time for the load: the worker's, the
// loop's and the GL driver's threads).
//
// The file is the album tool's (BenchImageFile), so the payload is a real photo at the
// album's JPEG quality.

#include "BenchImageFile.h"

#include "game/data/ImageData.h"
#include "game/data/ImageDataFile.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/scene/Container.h"
#include "platform/display/scene/Image.h"
#include "platform/display/scene/Stage.h"
#include "platform/display/sdl/SdlWindow.h"
#include "platform/display/textures/Texture.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/TextureContainer.h"
#include "platform/runtime/RunLoop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_ImageDataToBothTexturesOnGpu(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Virtual time: the loop waits, in real time, for the loader's worker and returns as
    // soon as its completion is delivered.
    platform::RunLoop::resetMain({platform::TimeMode::Virtual});
    platform::RunLoop& loop = platform::RunLoop::main();
    display::sdl::SdlWindow window({.title = "bench", .width = 8, .height = 12, .headless = true});
    display::Framework framework([] { return std::make_shared<display::Container>(); }, &window, loop,
                                 display::FrameworkOptions{8, 12});
    framework.start();
    loop.runUntil([&] { return framework.root() != nullptr; }, 1000);
    framework.screenshot();  // shaders and buffers are made before the first measure

    const std::filesystem::path& file = bench::benchImageFile(int(state.range(0)));
    platform::Bytes bytes = platform::FileSystem::readFile(file);
    game::ImageDataFile::Parsed parsed = game::ImageDataFile::parse(bytes);
    platform::TextureContainer::View payload = platform::TextureContainer::parse(bytes.data(), parsed.containerSize);

    double floorMs = 0, cpuMs = 0;
    std::vector<double> loads, ratios;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        double cpuStart = processCpuMs();
        {
            game::ImageData data(file);
            bool loaded = false;
            data.load([&] { loaded = true; });
            loop.runUntil([&] { return loaded; }, 60000);
            if (!data.origTexture() || !data.diffTexture())
                state.SkipWithError("the file did not load");
            auto original = std::make_shared<display::Image>(data.origTexture());
            auto altered = std::make_shared<display::Image>(data.diffTexture());
            original->setScale(0.004);
            altered->setScale(0.004);
            framework.stage().addChild(original);
            framework.stage().addChild(altered);
            if (data.origTexture()->source()->needsUpload())
                framework.screenshot();  // reading the pixels back waits for the GPU
            double ms = msSince(start);
            loads.push_back(ms);
            cpuMs += processCpuMs() - cpuStart;
            state.SetIterationTime(ms / 1000);
            framework.screenshot();
            if (data.origTexture()->source()->needsUpload() || !data.origTexture()->source()->gpuName().isValid())
                state.SkipWithError("the pictures are not on the GPU");
            framework.stage().removeChildren();
        }
        Clock::time_point floorStart = Clock::now();
        platform::Bitmap pixels = platform::ImageCodec::decodeJpeg(payload.payload, payload.payloadLength);
        benchmark::DoNotOptimize(pixels.pixels.data());
        double floor = msSince(floorStart);
        floorMs += floor;
        ratios.push_back(loads.back() / floor);
    }
    double iterations = double(state.iterations());
    state.counters["floor_ms"] = floorMs / iterations;
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["cpu_ms"] = cpuMs / iterations;
    state.counters["payload_KB"] = double(payload.payloadLength) / 1024;
}

} // namespace

BENCHMARK(BM_ImageDataToBothTexturesOnGpu)->Arg(1024)->Arg(2048)->UseManualTime()->Unit(benchmark::kMillisecond);
