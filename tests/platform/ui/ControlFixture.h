#pragma once

#include "platform/display/framework/FakeWindow.h"
#include "platform/display/framework/Framework.h"

#include <gtest/gtest.h>

#include <memory>

// A framework on a window without a GPU (a 320 x 480 point stage), fed touches as the
// SDL back end feeds them and advanced frame by frame on virtual time: the controls
// see exactly what they see on a phone, minus the pixels.

namespace testsupport {

struct ControlFixture : ::testing::Test {
    static constexpr double FRAME = 1.0 / 60;

    FakeWindow window;
    platform::RunLoop loop{{platform::TimeMode::Virtual}};
    display::Framework framework{nullptr, &window, loop, {320, 480}};

    void SetUp() override { framework.start(); }
    display::Stage& stage() { return framework.stage(); }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            framework.advanceTime(FRAME);
    }
    void touch(display::TouchPhase phase, double x, double y, int id = 1)
    {
        framework.touchProcessor().enqueue(id, phase, x, y);
        frames(1);
    }
    // A finger from one point to another in steps of a frame each, lifted at the end
    // unless told to stay; holdFrames still frames before it lifts.
    void swipe(double x0, double y0, double x1, double y1, int steps, int holdFrames = 0, bool lift = true)
    {
        touch(display::TouchPhase::Began, x0, y0);
        for (int i = 1; i <= steps; ++i)
            touch(display::TouchPhase::Moved, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        frames(holdFrames);
        if (lift)
            touch(display::TouchPhase::Ended, x1, y1);
    }
};

} // namespace testsupport
