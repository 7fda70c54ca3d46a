// Preparing the data of one image for a level: ImageData loading an image data file
// (read, signature and data block, inflate, JPEG decode on the loader's worker, the
// texture made on the loop) up to both picture textures, at image dimensions 1024 and
// 2048, beside its floor: decoding the same JPEG payload alone, in the same run.
//
// The file is the album tool's (BenchImageFile), so the payload is a real photo at the
// album's JPEG quality.

#include "BenchImageFile.h"

#include "game/data/ImageData.h"
#include "game/data/ImageDataFile.h"
#include "platform/display/textures/Texture.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/TextureContainer.h"
#include "platform/runtime/RunLoop.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ImageDataLoadToBothPictures(benchmark::State& state)
{
    // Virtual time: the loop waits, in real time, for the loader's worker and returns as
    // soon as its completion is delivered.
    platform::RunLoop::resetMain({platform::TimeMode::Virtual});
    const std::filesystem::path& file = bench::benchImageFile(int(state.range(0)));
    double width = 0, height = 0;
    for (auto _ : state) {
        game::ImageData data(file);
        bool loaded = false;
        data.load([&] { loaded = true; });
        platform::RunLoop::main().runUntil([&] { return loaded; }, 60000);
        auto original = data.origTexture();
        auto altered = data.diffTexture();
        if (!original || !altered)
            state.SkipWithError("the file did not load");
        benchmark::DoNotOptimize(original);
        benchmark::DoNotOptimize(altered);
        width = data.imageWidth();
        height = data.imageHeight();
    }
    state.counters["picture_w"] = width;
    state.counters["picture_h"] = height;
    state.counters["file_KB"] = double(std::filesystem::file_size(file)) / 1024;
}

void BM_DecodeSameJpegPayload(benchmark::State& state)
{
    platform::Bytes bytes = platform::FileSystem::readFile(bench::benchImageFile(int(state.range(0))));
    game::ImageDataFile::Parsed parsed = game::ImageDataFile::parse(bytes);
    platform::TextureContainer::View view = platform::TextureContainer::parse(bytes.data(), parsed.containerSize);
    for (auto _ : state) {
        platform::Bitmap pixels = platform::ImageCodec::decodeJpeg(view.payload, view.payloadLength);
        benchmark::DoNotOptimize(pixels.pixels.data());
    }
    state.counters["payload_KB"] = double(view.payloadLength) / 1024;
}

} // namespace

BENCHMARK(BM_ImageDataLoadToBothPictures)->Arg(1024)->Arg(2048)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSameJpegPayload)->Arg(1024)->Arg(2048)->UseRealTime()->Unit(benchmark::kMillisecond);
