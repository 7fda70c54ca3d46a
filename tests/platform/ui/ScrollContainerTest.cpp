#include "platform/display/input/TouchEvent.h"
#include "platform/display/scene/Quad.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/ScrollContainer.h"

using namespace display;
using ui::ScrollContainer;

namespace {
struct ScrollFixture : testsupport::ControlFixture {
    std::shared_ptr<ScrollContainer> scroller;
    std::shared_ptr<Quad> button;  // a child that remembers how its touches ended
    int completions = 0;
    bool buttonTouchCancelled = false;
    int buttonEnds = 0;

    void SetUp() override
    {
        ControlFixture::SetUp();
        scroller = stage().addChild(std::make_shared<ScrollContainer>(100, 200));
        scroller->setPosition(10, 10);
        scroller->content().addChild(std::make_shared<Quad>(100, 1000, 0x808080));
        button = scroller->content().addChild(std::make_shared<Quad>(100, 50));
        button->setY(100);
        button->addEventListener(Event::TOUCH, [this](Event& e) {
            if (Touch* t = static_cast<TouchEvent&>(e).getTouch(button.get(), TouchPhase::Ended)) {
                ++buttonEnds;
                buttonTouchCancelled = t->cancelled();
            }
        });
        scroller->layoutContent();
        scroller->addEventListener(ui::Scroller::SCROLL_COMPLETE, [this](Event&) { ++completions; });
    }
    void settle()
    {
        for (int i = 0; i < 600 && scroller->isScrolling(); ++i)
            frames(1);
        ASSERT_FALSE(scroller->isScrolling());
    }
};
} // namespace

TEST_F(ScrollFixture, AThrowScrollsOnAndSettlesInsideTheBounds)
{
    EXPECT_DOUBLE_EQ(scroller->maxVerticalScrollPosition(), 800);
    // From the button 100 points up in five frames (1200 points a second), lifted
    // while moving. The first step only takes the touch for scrolling.
    swipe(50, 150, 50, 50, 5);
    EXPECT_TRUE(scroller->isScrolling());
    double atRelease = scroller->verticalScrollPosition();
    EXPECT_GE(atRelease, 80);
    settle();
    EXPECT_GT(scroller->verticalScrollPosition(), atRelease + 200);
    EXPECT_LE(scroller->verticalScrollPosition(), 800);
    EXPECT_EQ(completions, 1);
    // The touch began on the button, but it scrolled: no tap for the button.
    EXPECT_EQ(buttonEnds, 1);
    EXPECT_TRUE(buttonTouchCancelled);

    // Thrown hard at the end: past the edge it slows, then springs back to it.
    swipe(50, 200, 50, 20, 3);
    bool overshot = false;
    for (int i = 0; i < 600 && scroller->isScrolling(); ++i) {
        frames(1);
        overshot = overshot || scroller->verticalScrollPosition() > 800.5;
    }
    EXPECT_TRUE(overshot);
    EXPECT_DOUBLE_EQ(scroller->verticalScrollPosition(), 800);
}

TEST_F(ScrollFixture, ElasticEdgesTapsAndSwitchingScrollingOff)
{
    // Pulled down at the top: past the first step, which takes the touch for scrolling,
    // the content follows a third of the way; it springs back when let go.
    swipe(50, 20, 50, 140, 6, 10, false);
    EXPECT_NEAR(scroller->verticalScrollPosition(), -(120 - 20) * ui::Scroller::ELASTICITY, 1e-9);
    touch(TouchPhase::Ended, 50, 140);
    settle();
    EXPECT_DOUBLE_EQ(scroller->verticalScrollPosition(), 0);

    // A tap is the button's.
    touch(TouchPhase::Began, 50, 130);
    touch(TouchPhase::Ended, 50, 132);
    EXPECT_FALSE(buttonTouchCancelled);

    // Switched off (a finger that needs to move freely): touches do not scroll.
    scroller->setScrollingEnabled(false);
    swipe(50, 180, 50, 80, 5);
    frames(30);
    EXPECT_DOUBLE_EQ(scroller->verticalScrollPosition(), 0);
    scroller->setScrollingEnabled(true);

    // A slow drag that stops before it lifts throws nothing.
    swipe(50, 180, 50, 80, 40, 20);
    double held = scroller->verticalScrollPosition();
    frames(30);
    EXPECT_DOUBLE_EQ(scroller->verticalScrollPosition(), held);
}

TEST_F(ScrollFixture, ScrollingByCodeLayingOutAgainAndTheScrollBar)
{
    scroller->setScrollBarFactory([] {
        auto thumb = std::make_shared<Quad>(3, 10, 0x000000);
        return std::make_shared<ui::ScrollBar>(thumb);
    });
    ui::ScrollBar* bar = scroller->scrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->visible());
    Rectangle thumb = bar->thumb().bounds(scroller.get());
    EXPECT_NEAR(thumb.height, 200.0 * 200 / 1000, 0.01);
    EXPECT_NEAR(thumb.right(), 100 - 3, 0.01);

    scroller->scrollToPosition(2000, 0.5);  // kept within the range
    frames(15);
    EXPECT_GT(scroller->verticalScrollPosition(), 400);
    EXPECT_LT(scroller->verticalScrollPosition(), 800);
    frames(20);
    EXPECT_DOUBLE_EQ(scroller->verticalScrollPosition(), 800);
    EXPECT_NEAR(bar->thumb().bounds(scroller.get()).bottom(), 200, 0.01);
    EXPECT_EQ(completions, 1);

    // The content shrinks: laid out again, the position comes back within range.
    scroller->content().childAt(0)->setHeight(300);
    scroller->layoutContent();
    EXPECT_DOUBLE_EQ(scroller->maxVerticalScrollPosition(), 100);
    EXPECT_DOUBLE_EQ(scroller->verticalScrollPosition(), 100);
    scroller->setScrollPosition(-50);
    EXPECT_DOUBLE_EQ(scroller->verticalScrollPosition(), 0);

    // Clipped to the viewport, in drawing and in touches.
    EXPECT_EQ(stage().hitTest({50, 215}), &stage());
    EXPECT_EQ(scroller->bounds(&stage()), Rectangle(10, 10, 100, 200));
}

TEST_F(ScrollFixture, AFingerWhoseTargetLeftTheContentIsLetGo)
{
    swipe(50, 150, 50, 100, 5, 0, false);
    EXPECT_TRUE(scroller->isScrolling());
    double left = scroller->verticalScrollPosition();
    // The content is rebuilt under the finger: its end reaches the old button only.
    button->removeFromParent();
    touch(TouchPhase::Ended, 50, 100);
    // The next finger scrolls from where the content is, by what it moves past the
    // step that takes it (2 points a frame: 10 points).
    swipe(50, 180, 50, 120, 30, 10);
    settle();
    EXPECT_NEAR(scroller->verticalScrollPosition(), left + 50, 1e-9);
}

TEST_F(ScrollFixture, TheWheelScrollsANotchAtATimeFromWhereTheLastTurnWasGoing)
{
    auto turn = [&](double notches) { framework.dispatchWheel(50, 50, 0, notches); };
    turn(-1);  // toward the user: further down the content
    frames(3);
    EXPECT_GT(scroller->verticalScrollPosition(), 0);
    turn(-2);  // before the first has eased out: on from where it was going
    frames(int(ui::Scroller::WHEEL_TIME * 60) + 1);
    EXPECT_DOUBLE_EQ(scroller->verticalScrollPosition(), 3 * ui::Scroller::WHEEL_STEP);
    EXPECT_EQ(completions, 1);
    turn(30);
    frames(int(ui::Scroller::WHEEL_TIME * 60) + 1);
    EXPECT_DOUBLE_EQ(scroller->verticalScrollPosition(), 0) << "no further than the top";

    // Off, it turns nothing, and neither does a wheel beside the viewport.
    scroller->setScrollingEnabled(false);
    turn(-1);
    frames(20);
    EXPECT_DOUBLE_EQ(scroller->verticalScrollPosition(), 0);
    scroller->setScrollingEnabled(true);
    framework.dispatchWheel(200, 300, 0, -1);
    frames(20);
    EXPECT_DOUBLE_EQ(scroller->verticalScrollPosition(), 0);
}
