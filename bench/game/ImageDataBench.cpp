// Preparing the data of one image for a level: ImageData loading an image data file
// (read, signature and data block, inflate, JPEG decode on the loader's worker, the
// texture made on the loop) up to both picture textures, at image dimensions 1024 and
// 2048, beside its floor: decoding the same JPEG payload alone, in the same run.
//
// The file is the album tool's, built from one of the sample photographs with a few
// differences, so the payload is a real photo at the album's JPEG quality.

#include "album/tree/ImageFileBuilder.h"
#include "album/tree/ImageSource.h"
#include "album/tree/PicturePair.h"
#include "game/data/ImageData.h"
#include "game/data/ImageDataFile.h"
#include "platform/display/Texture.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/TextureContainer.h"
#include "platform/runtime/RunLoop.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

const album::PicturePair& picturePair()
{
    static const album::PicturePair pair = [] {
        nlohmann::json source = {{"photo", "photos/autumn.jpg"},
                                 {"altered", "photos/autumn.jpg"},
                                 {"differences",
                                  {{{"x", 300}, {"y", 400}, {"width", 120}, {"height", 90}, {"rating", 1}},
                                   {{"x", 900}, {"y", 600}, {"width", 80}, {"height", 140}, {"rating", 2}},
                                   {{"x", 1500}, {"y", 300}, {"width", 100}, {"height", 100}, {"rating", 3}}}}};
        std::filesystem::path root = std::filesystem::path(QUIBLY_SOURCE_DIR) / "album";
        return album::PicturePair::make(album::ImageSource::fromJson("autumn", source, root), false);
    }();
    return pair;
}

// The image data file of a dimension, written once to a temporary folder.
const std::filesystem::path& imageFile(int dimension)
{
    static std::map<int, std::filesystem::path> files;
    auto& path = files[dimension];
    if (path.empty()) {
        path = std::filesystem::temp_directory_path() / ("quibly-bench-image-" + std::to_string(dimension) + ".atf");
        platform::FileSystem::writeFileAtomic(path, album::ImageFileBuilder::build(picturePair(), dimension).bytes);
    }
    return path;
}

void BM_ImageDataLoadToBothPictures(benchmark::State& state)
{
    // Virtual time: the loop waits, in real time, for the loader's worker and returns as
    // soon as its completion is delivered.
    platform::RunLoop::resetMain({platform::TimeMode::Virtual});
    const std::filesystem::path& file = imageFile(int(state.range(0)));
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
    platform::Bytes bytes = platform::FileSystem::readFile(imageFile(int(state.range(0))));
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
