/*
 * Loads the game's real assets through the static asset store and checks the textures, nine-slice
 * grids, fonts and particle systems that come out. Loading reports back by callback, so a helper
 * runs the virtual-time main loop until the callback has fired. The supplement load depends on a
 * finished basic load, and particle systems depend on the supplement. Store, directories and loop
 * outlive a single test, which is why teardown resets all three.
 */
#include "game/data/Assets.h"

#include "platform/display/scene/Image.h"
#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/runtime/RunLoop.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>

using game::Assets;

namespace {

// The game's own assets from the source tree, loaded on a virtual-time loop.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override { platform::RunLoop::resetMain({platform::TimeMode::Virtual}); }
    void TearDown() override
    {
        Assets::reset();
        platform::Directories::reset();
        platform::RunLoop::resetMain();
    }

    // The callbacks hold references to a local, so the loop has to run before this returns. A
    // failed assertion in here leaves only the helper; the calling test carries on.
    void loadBasic(double scale)
    {
        bool done = false;
        Assets::loadBasicAssets(scale, [&] { done = true; }, [&](double ratio) { progress.push_back(ratio); });
        platform::RunLoop::main().runUntil([&] { return done; }, 60000);
        ASSERT_TRUE(done);
    }

    std::vector<double> progress;
    testsupport::LogCapture log;
};

} // namespace

TEST_F(AssetsTest, TheBasicLoadTakesTheTexturesOfItsScaleAndSetsTheNineSliceGrids)
{
    // Has to come before the basic load, because it is the empty store that makes the call throw.
    EXPECT_THROW(Assets::loadSupplementAssets(), std::logic_error);
    loadBasic(3);
    EXPECT_EQ(Assets::defaultScale(), 3);
    ASSERT_FALSE(progress.empty());
    // Equal neighbours count as sorted, so a ratio may repeat but not fall.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.back(), 1);

    auto box = Assets::getTexture("rounded-box-r16");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->scale(), 3);
    // This texture stays at scale 1 even though the load asked for 3.
    EXPECT_EQ(Assets::getTexture("title")->scale(), 1);
    // A border of 18 on each side leaves the size minus 36 for the middle: a box 50 wide would
    // stretch its central 14.
    EXPECT_EQ(box->scale9Grid(), std::optional<display::Rectangle>(
                                     display::Rectangle(18, 18, box->width() - 36, box->height() - 36)));
    auto arrow = Assets::getTexture("big-arrow-right");
    // Only the columns from 8 to 16 stretch; the grid covers the full height, so there is no top
    // or bottom strip.
    EXPECT_EQ(arrow->scale9Grid(), std::optional<display::Rectangle>(display::Rectangle(8, 0, 8, arrow->height())));
    EXPECT_EQ(display::Image(box).scale9Grid(), box->scale9Grid()) << "every image of it stretches its middle";

    for (const char* face : {"Ubuntu-L", "Ubuntu-R", "Ubuntu-B", "Otago"})
        EXPECT_NE(Assets::getBitmapFont(face), nullptr) << face;
    auto outline = Assets::getBitmapFont("Ubuntu-TTF");
    ASSERT_NE(outline, nullptr);
    // The regular face comes from the L font, not from Ubuntu-R.
    EXPECT_EQ(outline->regularFace(), Assets::getBitmapFont("Ubuntu-L")->regularFace());
    EXPECT_EQ(outline->boldFace(), Assets::getBitmapFont("Ubuntu-B")->regularFace());
    EXPECT_EQ(Assets::getWhiteTexture(), Assets::getTexture("white"));
    // Checked before the next step, which logs a load failure on purpose.
    EXPECT_FALSE(log.contains("AssetLoadError"));

    EXPECT_EQ(Assets::createParticleSystem("sparkles"), nullptr) << "the configurations come with the supplement";
    EXPECT_TRUE(log.contains("Could not load asset sparkles: no particle configuration"));
    bool supplements = false;
    Assets::loadSupplementAssets([&] { supplements = true; });
    platform::RunLoop::main().runUntil([&] { return supplements; }, 60000);
    for (const char* effect : {"sparkles", "confetti", "flashlights"}) {
        auto system = Assets::createParticleSystem(effect);
        ASSERT_NE(system, nullptr) << effect;
        EXPECT_EQ(system->texture(), Assets::getTexture(effect));
        system->start();
        system->advanceTime(0.5);
        EXPECT_GT(system->numParticles(), 0) << effect;
    }
}

TEST_F(AssetsTest, AnAssetThatFailsIsLoggedAndTheRestLoads)
{
    // Works on a copy, so damaging a texture leaves the source tree as it was.
    testsupport::TempDir app;
    std::filesystem::copy(std::filesystem::path(QUIBLY_SOURCE_DIR) / "assets", app / "assets",
                          std::filesystem::copy_options::recursive);
    // The damaged file sits in the 1x folder, so the load below has to use scale 1 to meet it.
    platform::FileSystem::writeTextFileAtomic(app / "assets/textures/1x/badge.png", "not a picture");
    platform::Directories::setApplicationDirectory(app.path());
    loadBasic(1);
    EXPECT_TRUE(log.contains("[Error] AssetLoadError  -  Could not load asset badge: ")) << log.lines().back();
    EXPECT_EQ(Assets::getTexture("badge"), nullptr);
    EXPECT_NE(Assets::getTexture("badge-small"), nullptr);
}
