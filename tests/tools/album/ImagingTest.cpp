#include "album/imaging/Colour.h"
#include "album/imaging/Resampler.h"
#include "album/imaging/SeamlessClone.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace album;

TEST(Resampler, KeepsFlatColourAndAveragesDetailAway)
{
    Raster flat(90, 60, 3, 0.4f);
    Raster small = Resampler::resize(flat, 31, 17);
    for (float v : small.data())
        EXPECT_NEAR(v, 0.4f, 1e-4f);

    // A one-pixel checkerboard scaled to a quarter must become plain grey: no aliasing.
    Raster checker(200, 200, 3);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            for (int c = 0; c < 3; ++c)
                checker.at(x, y)[c] = float((x + y) % 2);
    Raster quarter = Resampler::resize(checker, 50, 50);
    for (int y = 5; y < 45; ++y)
        for (int x = 5; x < 45; ++x)
            EXPECT_NEAR(quarter.at(x, y)[0], 0.5f, 0.02f) << x << "," << y;
}

TEST(SeamlessClone, PatchTakesTheShadeOfWhereItLands)
{
    // A brighter patch with a dark dot, laid into a darker picture: its border meets the
    // picture exactly, and the dot keeps its contrast.
    Raster target(40, 40, 3, 0.3f);
    Raster patch(20, 20, 3, 0.6f);
    for (int y = 8; y < 12; ++y)
        for (int x = 8; x < 12; ++x)
            for (int c = 0; c < 3; ++c)
                patch.at(x, y)[c] = 0.4f;
    Raster mask(20, 20, 1);
    for (int y = 3; y < 17; ++y)
        for (int x = 3; x < 17; ++x)
            *mask.at(x, y) = 1;
    SeamlessClone::blend(target, patch, mask, 10, 10);
    EXPECT_NEAR(target.at(14, 20)[0], 0.3f, 0.01f) << "background of the patch matches the picture";
    EXPECT_NEAR(target.at(20, 20)[0], 0.1f, 0.03f) << "the dot stays 0.2 darker than its surroundings";
    EXPECT_FLOAT_EQ(target.at(5, 5)[0], 0.3f) << "outside the patch nothing changes";
}

TEST(Colour, HueTurnKeepsLightness)
{
    float red[3] = {0.8f, 0.2f, 0.1f};
    float turned[3] = {0.8f, 0.2f, 0.1f};
    Colour::adjust(turned, 150, 1, 0);
    EXPECT_NEAR(Colour::luma(turned), Colour::luma(red), 1e-3f);
    EXPECT_GT(Colour::difference(red, turned), 0.3f);
    float darker[3] = {0.8f, 0.2f, 0.1f};
    Colour::adjust(darker, 0, 1, -0.5);
    EXPECT_NEAR(Colour::luma(darker), Colour::luma(red) * 0.5f, 1e-3f);
}
