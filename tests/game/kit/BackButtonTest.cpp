/*
 * Drives the system back key through a real framework on a virtual clock and records which
 * handlers hear it. A handler is registered for a target object and hears the key only while that
 * object is on the stage, so the tests add and remove targets between key presses. The last test
 * checks that the screen dimming switch reaches the framework.
 */
#include "game/base/Helpers.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/scene/Quad.h"

#include <gtest/gtest.h>

using namespace display;
using game::Helpers;

namespace {
struct BackFixture : ::testing::Test {
    // Must stay above the framework, whose constructor takes it: members are built in the order of
    // their declaration.
    platform::RunLoop loop{{platform::TimeMode::Virtual}};
    Framework framework{[] { return std::make_shared<Container>(); }, nullptr, loop, {320, 480}};
    std::vector<std::string> heard;

    void SetUp() override { framework.start(); }
    // Passes on the result of the dispatch, which the dialog test expects to be true once a
    // handler has called preventDefault.
    bool back() { return framework.dispatchKey(Event::KEY_DOWN, Keyboard::BACK); }
};
} // namespace

TEST_F(BackFixture, ListensOnlyWhileTheTargetIsOnTheStage)
{
    auto panel = std::make_shared<Quad>(10, 10);
    Helpers::onSystemBackButton(panel, [&](KeyboardEvent&) { heard.push_back("panel"); });
    back();
    EXPECT_TRUE(heard.empty());
    framework.stage().addChild(panel);
    back();
    framework.dispatchKey(Event::KEY_DOWN, 'A');  // other keys do not count
    EXPECT_EQ(heard, (std::vector<std::string>{"panel"}));
    panel->removeFromParent();
    back();
    EXPECT_EQ(heard.size(), 1u);
    // Returning to the stage is enough to hear the key again, without a second registration, and
    // one press adds just one entry.
    framework.stage().addChild(panel);
    back();
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(BackFixture, ADialogHearsTheKeyFirstAndStopsIt)
{
    auto panel = framework.stage().addChild(std::make_shared<Quad>(10, 10));
    auto dialog = framework.stage().addChild(std::make_shared<Quad>(10, 10));
    Helpers::onSystemBackButton(panel, [&](KeyboardEvent& e) {
        heard.push_back("panel");
        e.preventDefault();
    });
    // Registered with 10 as its last argument while the panel uses the default, so the dialog is
    // asked first although it registered later.
    Helpers::onSystemBackButton(dialog, [&](KeyboardEvent& e) {
        heard.push_back("dialog");
        e.preventDefault();
        e.stopImmediatePropagation();
    }, 10);
    EXPECT_TRUE(back());
    EXPECT_EQ(heard, (std::vector<std::string>{"dialog"}));
    dialog->removeFromParent();
    EXPECT_TRUE(back());
    EXPECT_EQ(heard.back(), "panel");
}

TEST_F(BackFixture, TheRegistrationDoesNotKeepItsTargetAlive)
{
    auto panel = framework.stage().addChild(std::make_shared<Quad>(10, 10));
    std::weak_ptr<Quad> watch = panel;
    Helpers::onSystemBackButton(panel, [&](KeyboardEvent&) { heard.push_back("panel"); });
    panel->removeFromParent();
    // This drops the last strong reference held here. The weak pointer can expire only if the
    // registration holds none of its own.
    panel.reset();
    EXPECT_TRUE(watch.expired());
    // A key press after the target is gone must find nothing to call.
    back();
    EXPECT_TRUE(heard.empty());
}

TEST(ScreenDimming, GoesToTheRunningFramework)
{
    platform::RunLoop loop({platform::TimeMode::Virtual});
    Framework framework([] { return std::make_shared<Container>(); }, nullptr, loop, {320, 480});
    Helpers::enableScreenDimming(false);
    EXPECT_FALSE(framework.isScreenDimmingEnabled());
    Helpers::enableScreenDimming(true);
    EXPECT_TRUE(framework.isScreenDimmingEnabled());
}
