/*
 * Pins down the numeric behaviour of the picture primitives: scaling, conversion to bytes, cutting
 * and pasting, seamless blending and colour changes. Where two routes should give the same result,
 * such as a part against the whole or bytes against floats, the values are compared exactly; where
 * a filter or solver is involved, a tolerance is allowed. The noise comes from a small generator
 * with a fixed seed, so each run sees the same values.
 */
#include "album/imaging/Colour.h"
#include "album/imaging/Resampler.h"
#include "album/imaging/SeamlessClone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace album;

// Flat colour must survive odd ratios such as 90 to 31, which it does only if the weights for each
// pixel add up to 1.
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
    // Each target pixel stands for 4 x 4 source pixels, 8 black and 8 white, so the mean is 0.5.
    // Plain picking of pixels would give 0 or 1.
    Raster quarter = Resampler::resize(checker, 50, 50);
    // The outer five pixels are left out, so that the treatment of the edges plays no part.
    for (int y = 5; y < 45; ++y)
        for (int x = 5; x < 45; ++x)
            EXPECT_NEAR(quarter.at(x, y)[0], 0.5f, 0.02f) << x << "," << y;
}

TEST(Resampler, PartsAndEightBitSourcesGiveTheWholePicturesValues)
{
    // Noise, so that every tap counts.
    platform::Bitmap photo(97, 61);
    // Unsigned arithmetic wraps by definition, so the noise is the same on every platform. The top
    // byte is used because the low bits of such a generator repeat quickly.
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < photo.pixels.size(); ++i)
        photo.pixels[i] = std::uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    Raster colour = Raster::fromBitmap(photo);

    // A reduction, an enlargement by 1.5 from a corner between pixels, and a scaling to the same
    // size.
    struct Scaled {
        display::Rectangle area;
        int width, height;
    } scalings[] = {{{0, 0, 97, 61}, 40, 25}, {{10.5, 3.25, 60, 40}, 90, 60}, {{0, 0, 97, 61}, 97, 61}};
    for (const Scaled& s : scalings)
        EXPECT_EQ(Resampler::resize(photo, s.area, s.width, s.height).data(),
                  Resampler::resize(colour, s.area, s.width, s.height).data())
            << s.width << " x " << s.height;

    // A one-channel copy of the green values, to send parts through with another channel count.
    Raster grey(97, 61, 1);
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 97; ++x)
            *grey.at(x, y) = colour.at(x, y)[1];
    for (const Raster* source : {&colour, &grey}) {
        platform::Bitmap whole = Resampler::resize(*source, 40, 25).toBitmap();
        // The whole, the first and the last single pixel, a part inside, and one that runs to the
        // right and bottom edges (17 + 23 = 40).
        for (display::Rectangle part : {display::Rectangle{0, 0, 40, 25}, {0, 0, 1, 1}, {39, 24, 1, 1}, {3, 7, 11, 5},
                                         {17, 0, 23, 25}}) {
            // Larger than the part and written at (5, 9), so that mixing up source and target
            // positions would show. The largest part ends at (45, 34) and still fits.
            platform::Bitmap target(50, 40);
            Resampler::resizePart(*source, 40, 25, part, target, 5, 9);
            for (int y = 0; y < int(part.height); ++y)
                for (int x = 0; x < int(part.width); ++x)
                    for (int c = 0; c < 4; ++c)
                        ASSERT_EQ(target.pixel(5 + x, 9 + y)[c], whole.pixel(int(part.x) + x, int(part.y) + y)[c])
                            << source->channels() << " channels, part at " << part.x << "," << part.y << ": " << x
                            << "," << y;
        }
    }
}

TEST(Raster, BytesAreTheNearestWithHalvesUpAndValuesOutsideClamped)
{
    // The edges of the range, both infinities and NaN, which has no nearest byte and is expected
    // as 0.
    std::vector<float> values = {-1.0f, -0.0f, 0.0f, 1.0f, 2.0f, std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    // Every value that lands on a half, and its neighbours on either side.
    for (int k = 0; k < 255; ++k) {
        // For k = 127 this is 127.5 / 255 = 0.5, which must become 128; the next float below must
        // give 127.
        float half = (float(k) + 0.5f) / 255.0f;
        values.insert(values.end(), {half, std::nextafter(half, 0.0f), std::nextafter(half, 1.0f)});
    }
    std::uint32_t seed = 7;
    // Fills up with values from -0.1 to about 1.1 until there are 30000, which is 10000 whole
    // pixels of three channels.
    while (values.size() % 3 != 0 || values.size() < 30000)
        values.push_back(float((seed = seed * 1664525u + 1013904223u) >> 8) / float(1 << 24) * 1.2f - 0.1f);
    Raster raster(int(values.size() / 3), 1, 3);
    std::copy(values.begin(), values.end(), raster.data().begin());
    platform::Bitmap bytes = raster.toBitmap();
    for (std::size_t i = 0; i < values.size(); ++i) {
        float v = values[i];
        // NaN is sorted out first, as clamp lets it through and lround has no defined result for
        // it.
        long expected = std::isnan(v) ? 0 : std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f);
        // Three floats become four bytes: value 7 is channel 1 of pixel 2 and is found at byte 2 *
        // 4 + 1 = 9.
        ASSERT_EQ(bytes.pixels[i / 3 * 4 + i % 3], expected) << "value " << v;
        ASSERT_EQ(bytes.pixels[i / 3 * 4 + 3], 255);
    }
}

TEST(Raster, RegionsRepeatTheEdgesAndPastesClip)
{
    Raster picture(7, 5, 3);
    // Every value is its own index, so a pixel taken from the wrong place can't go unnoticed.
    for (std::size_t i = 0; i < picture.data().size(); ++i)
        picture.data()[i] = float(i);
    // Inside, over each edge, wider than the picture, and wholly outside, where a region is
    // nothing but repeated edge and a paste must change nothing.
    struct Window {
        int x, y, w, h;
    } windows[] = {{0, 0, 7, 5}, {2, 1, 3, 2}, {-3, -2, 5, 4}, {4, 3, 6, 5}, {-2, 1, 12, 2}, {9, -4, 3, 2}, {-6, 6, 2, 3}};
    for (const Window& r : windows) {
        Raster part = picture.region(r.x, r.y, r.w, r.h);
        for (int j = 0; j < r.h; ++j)
            for (int i = 0; i < r.w; ++i)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(part.at(i, j)[c], picture.clamped(r.x + i, r.y + j)[c])
                        << "region at " << r.x << "," << r.y << ": " << i << "," << j;

        // Laid back where it came from, a region changes only the pixels it covers.
        Raster marked = part;
        // Turns every value negative, 0 included, so that no marked pixel equals one of the
        // picture's.
        for (float& v : marked.data())
            v = -v - 1;
        Raster pasted = picture;
        pasted.paste(marked, r.x, r.y);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                bool covered = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                float expected = covered ? -picture.at(x, y)[1] - 1 : picture.at(x, y)[1];
                ASSERT_EQ(pasted.at(x, y)[1], expected) << "pasted at " << r.x << "," << r.y << ": " << x << "," << y;
            }
    }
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
    // Patch pixel (x, y) lands at (x + 10, y + 10), so the dot covers 18 to 21 and the mask 13 to
    // 26 both ways.
    SeamlessClone::blend(target, patch, mask, 10, 10);
    EXPECT_NEAR(target.at(14, 20)[0], 0.3f, 0.01f) << "background of the patch matches the picture";
    // The dot is 0.4 on a ground of 0.6, that is 0.2 darker, and the new ground is 0.3.
    EXPECT_NEAR(target.at(20, 20)[0], 0.1f, 0.03f) << "the dot stays 0.2 darker than its surroundings";
    EXPECT_FLOAT_EQ(target.at(5, 5)[0], 0.3f) << "outside the patch nothing changes";
}

TEST(Colour, HueTurnKeepsLightness)
{
    float red[3] = {0.8f, 0.2f, 0.1f};
    float turned[3] = {0.8f, 0.2f, 0.1f};
    Colour::adjust(turned, 150, 1, 0);
    EXPECT_NEAR(Colour::luma(turned), Colour::luma(red), 1e-3f);
    // Shows that the turn did change the colour; the check on lightness alone would pass if
    // nothing happened.
    EXPECT_GT(Colour::difference(red, turned), 0.3f);
    float darker[3] = {0.8f, 0.2f, 0.1f};
    Colour::adjust(darker, 0, 1, -0.5);
    // The lightness is relative: -0.5 takes away half of the luma, whatever it was.
    EXPECT_NEAR(Colour::luma(darker), Colour::luma(red) * 0.5f, 1e-3f);
}
