#pragma once

#include "platform/display/framework/Framework.h"
#include "platform/display/sdl/SdlWindow.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// One headless GL window and framework for all the tests of a suite (a context is the
// slow part): a 100 x 100 point stage on 200 x 200 pixels, content scale 2. Each test
// starts from an empty black stage. QUIBLY_TEST_SHOTS=DIR writes each test's last
// screenshot there.

namespace testsupport {

struct GpuScene : ::testing::Test {
    static inline std::unique_ptr<display::sdl::SdlWindow> window;
    static inline std::unique_ptr<platform::RunLoop> loop;
    static inline std::unique_ptr<display::Framework> framework;
    platform::Bitmap shot;

    static void SetUpTestSuite()
    {
        window = std::make_unique<display::sdl::SdlWindow>(display::sdl::SdlWindowOptions{"gpu test", 200, 200, true});
        loop = std::make_unique<platform::RunLoop>(platform::RunLoop::Options{platform::TimeMode::Virtual});
        framework = std::make_unique<display::Framework>(nullptr, window.get(), *loop,
                                                         display::FrameworkOptions{100, 100});
    }
    static void TearDownTestSuite()
    {
        framework.reset();
        loop.reset();
        window.reset();
    }
    void SetUp() override { stage().setColor(0x000000); }
    void TearDown() override { stage().removeChildren(0, -1, display::Dispose::Yes); }

    display::Stage& stage() { return framework->stage(); }
    void snap()
    {
        shot = framework->screenshot();
        if (const char* dir = std::getenv("QUIBLY_TEST_SHOTS"))
            platform::FileSystem::writeFileAtomic(
                std::string(dir) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png",
                platform::ImageCodec::encodePng(shot));
    }
    // The pixel at a stage point of the last screenshot.
    display::Rgb at(double x, double y) const
    {
        const std::uint8_t* p = shot.pixel(int(x * 2), int(y * 2));
        return display::Color::rgb(p[0], p[1], p[2]);
    }
    static int red(display::Rgb c) { return display::Color::red(c); }
    static int green(display::Rgb c) { return display::Color::green(c); }
    static int blue(display::Rgb c) { return display::Color::blue(c); }
    static void expectNear(display::Rgb actual, display::Rgb expected, int tolerance = 4)
    {
        EXPECT_NEAR(red(actual), red(expected), tolerance) << std::hex << actual;
        EXPECT_NEAR(green(actual), green(expected), tolerance) << std::hex << actual;
        EXPECT_NEAR(blue(actual), blue(expected), tolerance) << std::hex << actual;
    }
};

} // namespace testsupport
