#include "game/level/LevelImage.h"

#include "game/data/Config.h"
#include "game/data/ImageData.h"
#include "game/data/ImageDataFile.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/scene/Image.h"
#include "platform/display/sdl/SdlWindow.h"
#include "platform/display/textures/Texture.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/TextureContainer.h"
#include "platform/runtime/RunLoop.h"

#include "ViewTest.h"

#include <gtest/gtest.h>

#include <cmath>

using display::Rectangle;
using game::LevelImage;
using game::Rating;
using platform::RunLoop;

namespace {

using Diff = testsupport::ViewTest::Diff;

// The picture pair of ViewTest: the original green left of x = 100 and red to the
// right, the altered copy blue all over.
class LevelImageTest : public testsupport::ViewTest {
protected:
    // The image alone on a 100 x 100 stage drawn on the offscreen window, one difference
    // selected, rendering.
    struct Shown {
        std::shared_ptr<LevelImage> image;
        std::unique_ptr<display::Framework> framework;
    };
    static Shown show(display::sdl::SdlWindow* window, const std::shared_ptr<game::ImageData>& data)
    {
        Shown shown;
        shown.framework = std::make_unique<display::Framework>(
            [&] {
                shown.image = std::make_shared<LevelImage>(100, 100, data);
                shown.image->addRandomDifferences(1, 0, 0, 0, 0);
                return shown.image;
            },
            window, RunLoop::main(), display::FrameworkOptions{.stageWidth = 100, .stageHeight = 100});
        RunLoop::main().runUntil([&] { return shown.image != nullptr; }, 1000);
        shown.framework->start();
        return shown;
    }

    // The patches (children after the picture) of a level image's content container.
    static std::vector<Rectangle> patchRegions(const LevelImage& image)
    {
        auto content = std::dynamic_pointer_cast<display::Container>(image.childAt(0));
        std::vector<Rectangle> regions;
        for (int i = 1; i < content->numChildren(); ++i)
            regions.push_back(std::dynamic_pointer_cast<display::Image>(content->childAt(i))->texture()->region());
        return regions;
    }
};

} // namespace

TEST_F(LevelImageTest, ShowsTheVisibleRegionFillingItsSize)
{
    struct Case {
        double width, height, safeX;
        Rectangle region;
    } cases[] = {
        {100, 100, 20, {0, 0, 200, 200}},
        {100, 100, 150, {50, 0, 200, 200}},
        {100, 100, 290, {100, 0, 200, 200}},
        {400, 100, 150, {0, 0, 300, 200}},  // wider than the picture: all of its width
    };
    for (const Case& c : cases) {
        auto data = imageData(300, 200, c.safeX, {});
        LevelImage image(c.width, c.height, data);
        EXPECT_EQ(image.visibleRegion(), c.region) << c.safeX;
        Rectangle bounds = image.bounds(&image);
        EXPECT_NEAR(bounds.x, 0, 1e-9) << c.safeX;
        EXPECT_NEAR(bounds.width, c.width, 1e-9) << c.safeX;
        EXPECT_NEAR(bounds.height, c.height, 1e-9) << c.safeX;
    }
}

TEST_F(LevelImageTest, SelectsVisibleDifferencesClipsThemAndWidensTheirTouchAreas)
{
    // 100 x 100 points over the region (0, 0, 200, 200): half a point per pixel.
    auto data = imageData(300, 200, 20,
                          {{160, 50, 50, 50},     // 80 % inside: clipped to (160, 50, 40, 50)
                           {160.5, 120, 50, 50},  // 79 % inside: left out
                           {10, 150, 40, 160}}); // runs past the bottom of the picture: a third inside
    LevelImage image(100, 100, data);
    EXPECT_EQ(image.addRandomDifferences(4, 0, 0, 0, 0), 1);
    ASSERT_EQ(image.numDiffs(), 1);
    EXPECT_EQ(patchRegions(image), (std::vector<Rectangle>{{160, 250, 40, 50}}));  // the altered picture's area
    // (80, 25, 20, 25) in points, widened about its centre (90, 37.5).
    EXPECT_EQ(image.getDifferenceBoundsAt(0), Rectangle(52.5, 0, 75, 75));

    struct Case {
        Diff diff;
        Rectangle touchArea;
    } sizes[] = {
        {{100, 100, 20, 30}, {72.5, 77.5, 75, 75}},
        {{100, 100, 100, 40}, {100, 82.5, 100, 75}},
        {{100, 50, 90, 120}, {100, 50, 90, 120}},
    };
    for (const Case& c : sizes) {
        LevelImage full(300, 200, imageData(300, 200, 150, {c.diff}));
        full.addRandomDifferences(4, 0, 0, 0, 0);
        EXPECT_EQ(full.getDifferenceBoundsAt(0), c.touchArea) << c.diff.width << " x " << c.diff.height;
    }
}

TEST_F(LevelImageTest, CornerOverlaysAreGivenInPoints)
{
    // Half a point per pixel: a 10 point overlay covers 20 pixels.
    struct Case {
        Diff diff;
        bool visible;
    } cases[] = {
        {{0, 0, 20, 20}, false},      // under the top-left corner
        {{0, 0, 20, 100}, false},     // exactly a fifth under it
        {{0, 0, 20, 101}, true},      // a little less
        {{150, 170, 50, 30}, false},  // 40 x 20 of it under the bottom right (40 x 20 px)
        {{90, 90, 20, 20}, true},
    };
    for (const Case& c : cases) {
        LevelImage image(100, 100, imageData(300, 200, 20, {c.diff}));
        EXPECT_EQ(image.addRandomDifferences(4, 0, 10, 20, 10), c.visible ? 1 : 0) << c.diff.x << ", " << c.diff.y;
    }
}

TEST_F(LevelImageTest, DrawsTheRequestedNumberWithItsEasyOnes)
{
    std::vector<Diff> diffs;
    for (int i = 0; i < 6; ++i)
        diffs.push_back({10.0 + 45 * i, 10, 30, 30, i == 4 ? Rating::EASY : Rating::HARD});
    auto data = imageData(300, 200, 150, diffs);

    LevelImage fewer(300, 200, imageData(300, 200, 150, {diffs[0], diffs[1], diffs[2]}));
    EXPECT_EQ(fewer.addRandomDifferences(4, 4, 0, 0, 0), 3);

    // One easy candidate and a minimum of four: every draw holds it.
    std::set<double> seen;
    for (int round = 0; round < 40; ++round) {
        LevelImage image(300, 200, data);
        ASSERT_EQ(image.addRandomDifferences(2, 4, 0, 0, 0), 2);
        bool easyDrawn = false;
        for (int i = 0; i < 2; ++i) {
            Rectangle area = image.getDifferenceBoundsAt(i);
            double centre = area.x + area.width / 2;
            seen.insert(centre);
            easyDrawn |= std::abs(centre - (10 + 45 * 4 + 15)) < 1e-9;
        }
        EXPECT_TRUE(easyDrawn);
        // The patches follow the order of the touch areas.
        EXPECT_EQ(patchRegions(image)[0].x, image.getDifferenceBoundsAt(0).x + (75 - 30) / 2.0);
    }
    EXPECT_GT(seen.size(), 2u);  // the other one varies

    // More easy ones required than a draw holds: as many as it holds.
    std::vector<Diff> easy = diffs;
    for (Diff& d : easy)
        d.rating = Rating::EASY;
    LevelImage image(300, 200, imageData(300, 200, 150, easy));
    EXPECT_EQ(image.addRandomDifferences(2, 5, 0, 0, 0), 2);
    LevelImage none(300, 200, imageData(300, 200, 150, easy));
    EXPECT_EQ(none.addRandomDifferences(0, 4, 0, 0, 0), 0);
}

TEST_F(LevelImageTest, HitTestsIncludeTheTopLeftEdgesOnly)
{
    // Two overlapping touch areas: 75 x 75 about the centres (50, 50) and (80, 50).
    LevelImage image(300, 200, imageData(300, 200, 150, {{40, 40, 20, 20}, {70, 40, 20, 20}}));
    ASSERT_EQ(image.addRandomDifferences(2, 0, 0, 0, 0), 2);
    int first = image.getDifferenceBoundsAt(0).x < image.getDifferenceBoundsAt(1).x ? 0 : 1;
    struct Case {
        double x, y;
        std::vector<int> hits;
    } cases[] = {
        {12.5, 12.5, {first}},          // top-left corner of the first
        {87.5, 50, {1 - first}},        // right edge of the first: outside it
        {60, 50, {0, 1}},               // both, ascending
        {100, 87.5, {}},                // bottom edge
        {117.4, 87.4, {1 - first}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(image.checkForDifferenceAt(c.x, c.y), c.hits) << c.x << ", " << c.y;
    std::vector<int> out = {7};
    EXPECT_EQ(image.checkForDifferenceAt(60, 50, out), (std::vector<int>{7, 0, 1}));
}

TEST_F(LevelImageTest, RendersTheRegionAndThePatchesOfTheAlteredPicture)
{
    display::sdl::SdlWindow* window = nullptr;
    try {
        window = offscreenWindow();
    } catch (const display::sdl::SdlError& error) {
        GTEST_SKIP() << "no GL context: " << error.what();
    }
    // Region (50, 0, 200, 200) at half a point per pixel: green up to x = 25, red beyond,
    // and one blue patch at pixels (150, 100, 40, 40), points (50, 50, 20, 20).
    Shown shown = show(window, imageData(300, 200, 150, {{150, 100, 40, 40}}));
    platform::Bitmap shot = shown.framework->screenshot();
    ASSERT_EQ(shot.width, window->drawableWidth());
    double scale = shot.width / 100.0;
    auto colourAt = [&](double x, double y) {
        const std::uint8_t* p = shot.pixel(int(x * scale), int(y * scale));
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(colourAt(10, 10), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(colourAt(40, 10), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(colourAt(60, 60), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(colourAt(75, 60), (std::array<int, 3>{255, 0, 0}));
}

// The album may replace an image's file with a newer version, or remove it, while a
// level shows the picture; a lost GPU context must still bring back what was loaded.
TEST_F(LevelImageTest, ThePicturesComeBackAfterALostContextWhateverBecameOfTheFile)
{
    display::sdl::SdlWindow* window = nullptr;
    try {
        window = offscreenWindow();
    } catch (const display::sdl::SdlError& error) {
        GTEST_SKIP() << "no GL context: " << error.what();
    }
    enum class File { Kept, Replaced, Removed };
    for (File change : {File::Kept, File::Replaced, File::Removed}) {
        auto data = imageData(300, 200, 150, {{150, 100, 40, 40}});
        Shown shown = show(window, data);
        display::Framework& framework = *shown.framework;
        platform::Bitmap before = framework.screenshot();

        if (change == File::Replaced) {
            // A newer version of the same size: yellow all over.
            platform::Bitmap yellow(300, 400);
            for (std::size_t i = 0; i < yellow.pixels.size(); i += 4)
                yellow.pixels[i] = yellow.pixels[i + 1] = yellow.pixels[i + 3] = 255;
            platform::FileSystem::writeFileAtomic(
                data->file(),
                game::ImageDataFile::build(platform::TextureContainer::encode(yellow, platform::TexturePayloadFormat::Png),
                                           {{"width", 300}, {"height", 200}, {"safe_x", 150}, {"differences", nlohmann::json::array()}}));
        } else if (change == File::Removed) {
            std::filesystem::remove(data->file());
        }
        ASSERT_TRUE(framework.handleLostContext());
        platform::Bitmap after = framework.screenshot();
        ASSERT_EQ(after.pixels.size(), before.pixels.size());
        EXPECT_TRUE(after.pixels == before.pixels) << int(change);
        const std::uint8_t* green = after.pixel(after.width / 10, after.height / 10);
        EXPECT_EQ((std::array<int, 3>{green[0], green[1], green[2]}), (std::array<int, 3>{0, 255, 0})) << int(change);
        framework.stop(display::Framework::Rendering::Suspend);
        data->dispose();
    }
}
