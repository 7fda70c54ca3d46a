/*
 * Checks how ScreenSetup turns a ScreenInfo's pixel size, density and device kind into a scale, a
 * stage size in points, a viewport in pixels and a safe area in points. The tests build a
 * ScreenSetup from an info and a list of asset scales, then read the derived values. Some feed a
 * changed info to update() on the same object, so their later expectations depend on the earlier
 * steps.
 */
#include "game/app/ScreenSetup.h"

#include <gtest/gtest.h>

using game::ScreenInfo;
using game::ScreenSetup;

namespace {
const std::vector<double> kAssetScales = {1, 2, 3, 4};
}

TEST(ScreenSetup, ScaleAndAssetScaleFollowTheDensity)
{
    struct Case {
        double dpi;
        bool iPad;
        double scale, assetScale;
    };
    // The scale follows dpi / 160 outside the iPad rows: 199 gives 1.24 and stays at 1, 200 gives
    // exactly 1.25 and becomes 1.5, and 400 gives 2.5 and becomes 3, so the only half step here is
    // 1.5. The asset scale is the smallest available one that is not below the scale (1.5 takes
    // 2), or the largest when none is big enough (5 takes 4). iPads have their own mapping: 326
    // gives 3 there, while 320 gives 2 elsewhere.
    const Case cases[] = {
        {160, false, 1, 1},  {199, false, 1, 1},   {200, false, 1.5, 2}, {240, false, 1.5, 2},
        {280, false, 2, 2},  {320, false, 2, 2},   {400, false, 3, 3},   {480, false, 3, 3},
        {640, false, 4, 4},  {800, false, 5, 4},   {264, true, 2, 2},    {132, true, 1, 1},
        {326, true, 3, 3},   {96, false, 1, 1},
    };
    for (const Case& c : cases) {
        ScreenSetup screen({.widthPixels = 640, .heightPixels = 960, .dpi = c.dpi, .iPad = c.iPad}, kAssetScales);
        EXPECT_EQ(screen.scale(), c.scale) << c.dpi << (c.iPad ? " iPad" : "");
        EXPECT_EQ(screen.assetScale(), c.assetScale) << c.dpi << (c.iPad ? " iPad" : "");
    }
}

TEST(ScreenSetup, StageViewportAndOrientation)
{
    ScreenSetup screen({.widthPixels = 1536, .heightPixels = 2048, .dpi = 320}, kAssetScales);
    EXPECT_EQ(screen.stageWidth(), 768);
    EXPECT_EQ(screen.stageHeight(), 1024);
    EXPECT_EQ(screen.viewPort(), display::Rectangle(0, 0, 1536, 2048));
    EXPECT_EQ(screen.safeArea(), display::Rectangle(0, 0, 768, 1024));
    EXPECT_TRUE(screen.isPortrait());

    // The same object takes the turned screen: 2048 / 2 = 1024 points of width, now more than the
    // height, so portrait ends.
    screen.update({.widthPixels = 2048, .heightPixels = 1536, .dpi = 320});
    EXPECT_EQ(screen.stageWidth(), 1024);
    EXPECT_FALSE(screen.isPortrait());
}

TEST(ScreenSetup, AssetScalesDefaultToOneAndAreTakenInAnyOrder)
{
    // An empty list counts as {1}, so even a scale of 3 (480 / 160) ends at asset scale 1.
    ScreenSetup none({.widthPixels = 100, .heightPixels = 100, .dpi = 480}, {});
    EXPECT_EQ(none.assetScale(), 1);
    EXPECT_EQ(none.assetScales(), std::vector<double>{1});
    // The list is handed back sorted from largest to smallest, whatever order it came in. The
    // scale of 1.5 then takes 2, not the 3 given first.
    ScreenSetup unsorted({.widthPixels = 100, .heightPixels = 100, .dpi = 240}, {3, 1, 2});
    EXPECT_EQ(unsorted.assetScale(), 2);
    EXPECT_EQ(unsorted.assetScales(), (std::vector<double>{3, 2, 1}));
}

TEST(ScreenSetup, SafeAreaLeavesOutTheCutoutExceptOnAndroid)
{
    // An iPhone-like screen: 132 and 102 pixel insets at scale 3.
    ScreenInfo phone{.widthPixels = 1125, .heightPixels = 2436, .dpi = 480, .cutoutInsets = platform::ScreenInsets{132, 102, 0, 0}};
    ScreenSetup screen(phone, kAssetScales);
    // The point values below divide the pixels by this scale: 132 / 3 = 44 at the top, 102 / 3 =
    // 34 at the bottom and 1125 / 3 = 375 across.
    ASSERT_EQ(screen.scale(), 3);
    EXPECT_EQ(screen.safeArea().y, 44);
    EXPECT_EQ(screen.stageHeight() - screen.safeArea().bottom(), 34);
    EXPECT_EQ(screen.safeArea().width, 375);

    // With the same insets, Android gets the whole stage as its safe area, 2436 / 3 = 812 points
    // high.
    phone.android = true;
    screen.update(phone);
    EXPECT_EQ(screen.safeArea(), display::Rectangle(0, 0, 375, 812));

    phone.android = false;
    // The insets are given as top, bottom, left, right. 30 / 3 = 10 moves the left edge, and 60 /
    // 3 = 20 comes off the right: 375 - 10 - 20 = 345.
    phone.cutoutInsets = platform::ScreenInsets{0, 0, 30, 60};
    screen.update(phone);
    EXPECT_EQ(screen.safeArea(), display::Rectangle(10, 0, 345, 812));
}

TEST(ScreenSetup, AShrunkWindowKeepsTheDevicesStageAndScaleInASmallerViewport)
{
    // An iPad's 1536 x 2048 screen in a 768 x 1024 window, with the iPad's cutout.
    ScreenInfo iPad{.widthPixels = 768, .heightPixels = 1024, .zoom = 0.5, .dpi = 264, .iPad = true,
                    .cutoutInsets = platform::ScreenInsets{48, 40, 0, 0}};
    // A zoom of 0.5 means that one window pixel stands for two device pixels: 1024 / 0.5 = 2048
    // device pixels, and at scale 2 that is 1024 points. The viewport stays in window pixels.
    ScreenSetup screen(iPad, kAssetScales);
    EXPECT_EQ(screen.scale(), 2);
    EXPECT_EQ(screen.assetScale(), 2);
    EXPECT_EQ(screen.stageWidth(), 768);
    EXPECT_EQ(screen.stageHeight(), 1024);
    EXPECT_EQ(screen.deviceHeightPixels(), 2048);
    EXPECT_EQ(screen.viewPort(), display::Rectangle(0, 0, 768, 1024));
    // The insets are in device pixels, so only the scale divides them, not the zoom: 48 / 2 = 24
    // and 40 / 2 = 20.
    EXPECT_EQ(screen.safeArea(), display::Rectangle(0, 24, 768, 1024 - 24 - 20));

    // Resized, the window shows more or fewer points at the same size each.
    iPad.widthPixels = 450;
    iPad.heightPixels = 350;
    screen.update(iPad);
    // Scale 2 times zoom 0.5 is 1, so a point is one window pixel and the stage has the window's
    // own numbers.
    EXPECT_EQ(screen.stageWidth(), 450);
    EXPECT_EQ(screen.stageHeight(), 350);
    EXPECT_EQ(screen.viewPort(), display::Rectangle(0, 0, 450, 350));
}
