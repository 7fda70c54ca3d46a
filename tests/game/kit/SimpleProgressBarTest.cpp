/*
 * Draws a progress bar into an offscreen window and judges it by the colour of single pixels in
 * the screenshot. The fixture builds window, loop, framework and bar, draw() sets a ratio and
 * returns the picture, and the predicates sort a pixel into gauge, track or background. Many probe
 * points sit a few pixels inside or outside an edge, so a small shift of the bar fails a test.
 */
#include "game/kit/SimpleProgressBar.h"

#include "platform/display/framework/Framework.h"
#include "platform/display/sdl/SdlWindow.h"

#include <gtest/gtest.h>

using game::SimpleProgressBar;

namespace {

// The bar as the launch screen shows it: on the framework's pixel overlay of a real
// offscreen window, 200 pixels long at (20, 50), over a black stage.
class ProgressBarRender : public ::testing::Test {
protected:
    platform::Bitmap draw(double ratio)
    {
        bar->setRatio(ratio);
        return framework.screenshot();
    }
    // Red, green, blue of a pixel.
    static std::array<int, 3> at(const platform::Bitmap& shot, int x, int y)
    {
        const std::uint8_t* p = shot.pixel(x, y);
        return {p[0], p[1], p[2]};
    }
    static bool isGauge(const std::array<int, 3>& c) { return c[0] < 20 && std::abs(c[1] - 0x68) < 20 && std::abs(c[2] - 0xA6) < 20; }
    // White at half alpha over black gives about 127 per channel, hence the range around it and
    // the demand for equal channels.
    static bool isTrack(const std::array<int, 3>& c) { return c[0] > 100 && c[0] < 155 && c[0] == c[1] && c[1] == c[2]; }
    static bool isBlack(const std::array<int, 3>& c) { return c[0] + c[1] + c[2] < 10; }

    // The declaration order matters: framework takes the window and the loop, and bar is created
    // on the framework's overlay.
    display::sdl::SdlWindow window{{.width = 240, .height = 100, .headless = true}};
    platform::RunLoop loop{{platform::TimeMode::Virtual}};
    display::Framework framework{[] { return std::make_shared<display::Container>(); }, &window, loop};
    std::shared_ptr<SimpleProgressBar> bar = framework.nativeOverlay().addChild(std::make_shared<SimpleProgressBar>(200));

    void SetUp() override
    {
        bar->setX(20);
        bar->setY(50);
    }
};

} // namespace

TEST_F(ProgressBarRender, AtZeroOnlyTheTrackAndTheGaugesRoundStartShow)
{
    platform::Bitmap shot = draw(0);
    // The coordinates below are stage points used as pixels, which holds only while the screenshot
    // is unscaled.
    ASSERT_EQ(shot.width, 240);
    EXPECT_TRUE(isGauge(at(shot, 20, 50))) << "a dot of the gauge's thickness at the start";
    EXPECT_TRUE(isGauge(at(shot, 17, 50))) << "its round cap reaches back 5 pixels";
    EXPECT_TRUE(isBlack(at(shot, 20, 44)));
    EXPECT_TRUE(isTrack(at(shot, 120, 50))) << "white at half alpha over black";
    EXPECT_TRUE(isBlack(at(shot, 120, 53))) << "the track is 2 pixels thick";
    EXPECT_TRUE(isTrack(at(shot, 219, 50)));
    EXPECT_TRUE(isBlack(at(shot, 230, 50)));
}

TEST_F(ProgressBarRender, AtOneTheGaugeCoversTheWholeTrack)
{
    platform::Bitmap shot = draw(1);
    for (int x : {20, 60, 120, 180, 220})
        EXPECT_TRUE(isGauge(at(shot, x, 50))) << x;
    for (int x : {60, 120, 180})
        EXPECT_TRUE(isGauge(at(shot, x, 46))) << "10 pixels thick at " << x;
    EXPECT_TRUE(isBlack(at(shot, 120, 43)));
    EXPECT_TRUE(isGauge(at(shot, 223, 50))) << "the round end";
    EXPECT_TRUE(isBlack(at(shot, 228, 50)));

    // Half way: gauge to the middle, track beyond.
    shot = draw(0.5);
    // The gauge ends at 20 + 100 = 120 and its cap near 125, so 110 and 140 are clear of the end
    // on both sides.
    EXPECT_TRUE(isGauge(at(shot, 110, 50)));
    EXPECT_TRUE(isTrack(at(shot, 140, 50)));
    EXPECT_EQ(bar->ratio(), 0.5);
}
