/*
 * Loads image files through ImageData and checks what it hands out: sizes, differences and two
 * texture regions cut from one stacked picture. Each test writes its files to a temporary
 * directory, starts the load and then runs the main run loop, because the completion callback
 * arrives there and not inside the call. Loading completes for damaged files too; they show up as
 * a log line and empty results. The last test adds a headless window to follow a picture to the
 * GPU and onto the screen.
 */
#include "game/data/ImageData.h"

#include "game/data/ImageDataFile.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/scene/Container.h"
#include "platform/display/scene/Image.h"
#include "platform/display/sdl/SdlWindow.h"
#include "platform/display/textures/Texture.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/TextureContainer.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/Zlib.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "ImageFileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>

using game::ImageData;
using game::ImageDataFile;
using platform::Bytes;
using testsupport::withBlock;
using platform::FileSystem;
using platform::RunLoop;

namespace {

// The original picture red, the altered one below it blue: width x 2 height pixels.
Bytes pictureContainer(int width, int height, platform::TexturePayloadFormat format = platform::TexturePayloadFormat::Png)
{
    platform::Bitmap stacked(width, 2 * height);
    for (int y = 0; y < 2 * height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = stacked.pixel(x, y);
            // Channel 0 is red and channel 2 blue. With a height of 512, row 511 is the last red
            // one and row 512 the first blue one.
            p[y < height ? 0 : 2] = 255;
            p[3] = 255;
        }
    return platform::TextureContainer::encode(stacked, format);
}

// Linux lists one directory per thread under /proc/self/task, so the number of entries is the
// number of threads. The path exists only there.
int threadsOfTheProcess()
{
    int threads = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++threads;
    return threads;
}

class ImageDataTest : public ::testing::Test {
protected:
    // Each test starts with a fresh main loop on virtual time, and TearDown puts back a loop with
    // the default settings.
    void SetUp() override { RunLoop::resetMain({platform::TimeMode::Virtual}); }
    void TearDown() override { RunLoop::resetMain(); }

    // Writes the bytes to a file, loads it and returns the ImageData once its callback has run.
    // The object is returned for damaged files as well, so callers inspect the result themselves.
    std::unique_ptr<ImageData> loaded(const std::string& name, const Bytes& file)
    {
        FileSystem::writeFileAtomic(dir / (name + ".atf"), file);
        auto data = std::make_unique<ImageData>(dir / (name + ".atf"));
        bool done = false;
        data->load([&] { done = true; });
        EXPECT_FALSE(done) << "completed inside the call";
        // The limit makes a load that never completes fail at the next expectation instead of
        // hanging the test run.
        RunLoop::main().runUntil([&] { return done; }, 60000);
        EXPECT_TRUE(done) << name;
        return data;
    }

    testsupport::TempDir dir;
    testsupport::LogCapture log;
};

} // namespace

TEST_F(ImageDataTest, HandsOutBothPicturesAsRegionsOfOneTextureAndTheDifferences)
{
    nlohmann::json record = {{"width", 1024},
                             {"height", 512},
                             {"safe_x", 600},
                             {"differences",
                              {{{"x", 10}, {"y", 20}, {"width", 30}, {"height", 40}, {"rating", 1}},
                               {{"x", 100}, {"y", 120}, {"width", 50}, {"height", 60}},
                               {{"x", 500}, {"y", 300}, {"width", 80}, {"height", 90}, {"rating", 3}}}}};
    FileSystem::writeFileAtomic(dir / "img.atf", ImageDataFile::build(pictureContainer(1024, 512), record));
    ImageData data(dir / "img.atf");
    EXPECT_EQ(data.numDifferences(), 0);  // before loading: empty, and not kept
    EXPECT_EQ(data.origTexture(), nullptr);
    bool done = false;
    data.load([&] { done = true; });
    RunLoop::main().runUntil([&] { return done; }, 60000);
    ASSERT_TRUE(data.isLoaded());

    EXPECT_EQ(data.imageWidth(), 1024);
    EXPECT_EQ(data.imageHeight(), 512);
    EXPECT_EQ(data.safeX(), 600);
    ASSERT_EQ(data.numDifferences(), 3);
    // This difference has no rating in the record, so NORMAL is the default. The next one has 3,
    // which becomes HARD.
    EXPECT_EQ(data.getDifferenceAt(1).rating(), game::Rating::NORMAL);
    EXPECT_EQ(data.getDifferenceAt(2).x(), 500);
    EXPECT_EQ(data.getDifferenceAt(2).rating(), game::Rating::HARD);

    auto orig = data.origTexture(), diff = data.diffTexture();
    ASSERT_TRUE(orig && diff);
    // Both regions are as large as the record says, and the altered picture starts one picture
    // height down, at y = 512. The record's height is therefore half the height of the stored
    // texture.
    EXPECT_EQ(orig->region(), display::Rectangle(0, 0, 1024, 512));
    EXPECT_EQ(diff->region(), display::Rectangle(0, 512, 1024, 512));
    EXPECT_EQ(orig->width(), 1024);  // scale 1: points are picture pixels
    // One source serves both pictures, so the pixels are held only once.
    EXPECT_EQ(orig->source(), diff->source());
    EXPECT_EQ(orig, data.origTexture());  // made once and kept
    const platform::Bitmap& pixels = orig->source()->pixels();
    // PNG keeps colours exactly, so 255 can be expected. Row 517 lies in the lower, blue half.
    EXPECT_EQ(pixels.pixel(5, 5)[0], 255);
    EXPECT_EQ(pixels.pixel(5, 512 + 5)[2], 255);

    // Disposing brings back the state before loading: no record, no textures, no differences.
    data.dispose();
    EXPECT_FALSE(data.isLoaded());
    EXPECT_EQ(data.origTexture(), nullptr);
    EXPECT_EQ(data.numDifferences(), 0);
    EXPECT_EQ(data.data(), nullptr);
}

TEST_F(ImageDataTest, DamagedFilesGiveTheMessageAndNoTexture)
{
    Bytes container = pictureContainer(16, 8);
    Bytes json = platform::toBytes(R"({"width": 16, "height": 8, "safe_x": 8, "differences": []})");
    // The last field is the text expected in the log after the asset name; it may be just the
    // beginning of the message, so wording that comes from a library is not pinned down in full.
    struct Case {
        const char* name;
        Bytes file;
        std::string logged;
    } cases[] = {
        {"past-end", withBlock(container, 1000, platform::Zlib::compress(json)),
         "Error processing binary image data: the data block of 1000 bytes runs past the end"},
        {"length-cut", [&] {
             // With no block bytes the file ends in the length field, so removing two bytes cuts
             // into that field.
             Bytes file = withBlock(container, 0, {});
             file.resize(file.size() - 2);
             return file;
         }(),
         "Error processing binary image data: the data block length is cut off"},
        {"broken-zlib", withBlock(container, 6, {1, 2, 3, 4, 5, 6}), "Error processing binary image data: "},
        {"bad-json", [&] {
             // The key has no quotes, so this inflates properly and fails only in the JSON parser.
             Bytes block = platform::Zlib::compress(platform::toBytes("{width: 16"));
             return withBlock(container, std::uint32_t(block.size()), block);
         }(),
         "Error processing binary image data: [json.exception.parse_error"},
        {"no-object", [&] {
             // This is valid JSON, but an array, so it passes the parser and is refused by the
             // check for an object.
             Bytes block = platform::Zlib::compress(platform::toBytes("[16, 8]"));
             return withBlock(container, std::uint32_t(block.size()), block);
         }(),
         "Error processing binary image data: the data record is not a JSON object"},
        {"container-cut", Bytes(container.begin(), container.begin() + 40), ""},
        {"empty", Bytes(), ""},
    };
    for (const Case& c : cases) {
        // The capture is shared by all cases, so it is emptied to let each one see only its own
        // lines.
        log.clear();
        auto data = loaded(c.name, c.file);
        // Being loaded means that the attempt is over, not that there is a picture; callers have
        // to check the record or the texture for null.
        EXPECT_TRUE(data->isLoaded()) << c.name;  // load completes in every case
        EXPECT_EQ(data->data(), nullptr) << c.name;
        EXPECT_EQ(data->origTexture(), nullptr) << c.name;
        EXPECT_EQ(data->numDifferences(), 0) << c.name;
        EXPECT_EQ(data->imageWidth(), 0) << c.name;
        // The asset is named by its file name without the .atf extension.
        EXPECT_TRUE(log.contains(std::string("Could not load asset ") + c.name + ": " + c.logged)) << c.name;
    }
}

TEST_F(ImageDataTest, AFileWithoutADataBlockIsAPlainTexture)
{
    Bytes container = pictureContainer(16, 8);
    Bytes signatureOnly = container;
    signatureOnly.insert(signatureOnly.end(), ImageDataFile::SIGNATURE.begin(), ImageDataFile::SIGNATURE.end());
    for (const Bytes& file : {container, signatureOnly}) {
        auto data = loaded("plain", file);
        // Nothing is logged, since a missing block is no error, unlike the damaged blocks above.
        // The result looks the same otherwise: no record and no texture.
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(data->data(), nullptr);
        EXPECT_EQ(data->origTexture(), nullptr);  // no record, so no picture size
    }
}

// With a window, a JPEG picture goes up to the GPU while it decodes: when the file has
// loaded nothing is left to upload, and the first frame draws both pictures. One thread
// reads the files of every ImageData.
TEST_F(ImageDataTest, AJpegPictureIsOnTheGpuOnceLoadedAndOneThreadLoadsEveryFile)
{
    display::sdl::SdlWindow window({.title = "image data", .width = 64, .height = 32, .headless = true});
    display::Framework framework([] { return std::make_shared<display::Container>(); }, &window, RunLoop::main(),
                                 display::FrameworkOptions{64, 32});
    nlohmann::json record = {{"width", 512}, {"height", 200}, {"safe_x", 256}, {"differences", nlohmann::json::array()}};
    // Big enough to travel in several bands.
    Bytes file = ImageDataFile::build(pictureContainer(512, 200, platform::TexturePayloadFormat::Jpeg), record);
    // Counted after the window and framework exist and before the first load, so that threads they
    // started are not put down to loading.
    int threads = threadsOfTheProcess();
    // Keeps all the objects alive together, so that the thread count below is taken while three of
    // them exist.
    std::vector<std::unique_ptr<ImageData>> all;
    int loaded = 0;
    for (int i = 0; i < 3; ++i) {
        std::string name = "jpeg" + std::to_string(i) + ".atf";
        FileSystem::writeFileAtomic(dir / name, file);
        all.push_back(std::make_unique<ImageData>(dir / name));
        all.back()->load([&] { ++loaded; });
    }
    RunLoop::main().runUntil([&] { return loaded == 3; }, 60000);
    ASSERT_EQ(loaded, 3);
    // Three loads may add one thread at most; a thread for each ImageData would give three.
    EXPECT_LE(threadsOfTheProcess(), threads + 1);

    const ImageData& data = *all.front();
    const auto& source = data.origTexture()->source();
    EXPECT_FALSE(source->needsUpload());
    // The pixels leave main memory once they are on the GPU, so code that reads them from the
    // source finds nothing here, unlike in the PNG test without a window.
    EXPECT_TRUE(source->pixels().isEmpty());
    EXPECT_EQ(data.imageHeight(), 200);
    auto original = framework.stage().addChild(std::make_shared<display::Image>(data.origTexture()));
    auto altered = framework.stage().addChild(std::make_shared<display::Image>(data.diffTexture()));
    // Each picture of 512 x 200 is squeezed to 32 x 32, so that the two side by side fill the 64 x
    // 32 window.
    for (const auto& picture : {original, altered}) {
        picture->setWidth(32);
        picture->setHeight(32);
    }
    altered->setX(32);
    platform::Bitmap shot = framework.screenshot();
    // Samples the centre of each half, away from the seam. Positions follow from the size of the
    // shot: at 64 x 32 they are (16, 16) and (48, 16).
    const std::uint8_t* left = shot.pixel(shot.width / 4, shot.height / 2);
    const std::uint8_t* right = shot.pixel(shot.width * 3 / 4, shot.height / 2);
    // JPEG is lossy, so the colours are compared with limits and not with exactly 255 and 0.
    EXPECT_GT(left[0], 240);
    EXPECT_LT(left[2], 15);
    EXPECT_LT(right[0], 15);
    EXPECT_GT(right[2], 240);
}
