/*
 * Runs the toggle switch, the tab bar and the progress indicator on a kit stage, where touches and
 * frames are played by hand. User input must change a control's state, send CHANGE with the new
 * value and play a sound, while writing the state from code stays silent. The fixture collects the
 * CHANGE data, so the tests can check both the number of events and their contents. The spinner
 * tests look at time and layout instead.
 */
#include "game/data/Config.h"
#include "game/kit/ProgressIndicator.h"
#include "game/kit/TabBar.h"
#include "game/kit/TextButton.h"
#include "game/kit/ToggleSwitch.h"
#include "game/modals/WaitModal.h"

#include "platform/display/scene/Image.h"
#include "support/kit/KitStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

using display::Event;
using game::Config;
using testsupport::KitStage;

namespace {

class ControlsTest : public ::testing::Test {
protected:
    KitStage kit;
    std::vector<display::EventData> changes;

    void listen(display::DisplayObject& object)
    {
        // Keeps the data and not just a count, as the toggle sends a bool and the tab bar an
        // index.
        object.addEventListener(Event::CHANGE, [this](Event& e) { changes.push_back(e.data()); });
    }
};

} // namespace

TEST_F(ControlsTest, ToggleSwitchSettlesByTapFlickOrDrag)
{
    struct Case {
        const char* name;
        bool startsOn;
        double moveBy;  // points, in steps of at most 5
        double ms;      // from touch down to lift
        bool endsOn;
    } cases[] = {
        {"tap of 3 points flips", true, 3, 100, false},
        {"tap flips back on", false, -3, 100, true},
        {"flick left turns off", true, -20, 100, false},
        {"flick left when off stays off", false, -20, 100, false},
        {"flick right turns on", false, 20, 100, true},
        {"drag just past the middle turns on", false, 11, 400, true},
        {"drag short of the middle stays off", false, 9, 400, false},
        {"drag back from on past the middle turns off", true, -11, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one kit, so the toggle, sounds and changes of the previous case have to
        // go first.
        kit.layer().removeChildren(0, -1, display::Dispose::Yes);
        kit.clearSounds();
        changes.clear();
        auto toggle = kit.layer().addChild(std::make_shared<game::ToggleSwitch>());
        toggle->setPosition(100, 100);
        // Set before listening, so that only the touch can be the source of a recorded change.
        toggle->setIsOn(c.startsOn);
        listen(*toggle);
        auto knob = toggle->childAt(1);

        double x = 110, y = 116;
        kit.down(x, y);
        // Rounds up so that no step exceeds 5 points: 20 points make 4 moves, 11 points make 3
        // moves of about 3.7.
        int moves = int(std::ceil(std::abs(c.moveBy) / 5));
        for (int i = 1; i <= moves; ++i)
            kit.move(x + c.moveBy * i / moves, y);
        // Waits for what is left of the case's time after the frames of the touches. A flick of 20
        // points has 4 moves, so five frames come off its 0.1 s.
        kit.frames(c.ms / 1000 - (moves + 1) * KitStage::FRAME);
        kit.up(x + c.moveBy, y);

        EXPECT_EQ(toggle->isOn(), c.endsOn);
        bool changed = c.endsOn != c.startsOn;
        // The change has to be out right after the lift, while the knob may still be sliding.
        ASSERT_EQ(changes.size(), changed ? 1u : 0u);
        if (changed) {
            EXPECT_EQ(changes[0].toBool(), c.endsOn);
        }
        EXPECT_EQ(kit.sounds(), changed ? std::vector<std::string>{"toggle"} : std::vector<std::string>{});

        // The knob slides to its end in 0.2 s on the main clock (the frame of the lift
        // moved it once already).
        double end = c.endsOn ? 20 : 0;
        kit.frames(0.1);
        // A tap leaves the knob close to its old end, so halfway through the slide it must be in
        // between. After a longer drag it may have arrived already.
        if (std::abs(c.moveBy) < 5) {
            EXPECT_TRUE(knob->x() > 0 && knob->x() < 20) << knob->x();
        }
        // Together with the frame of the lift and the 0.1 s above this makes exactly 0.2 s.
        kit.frames(0.1 - KitStage::FRAME);
        EXPECT_NEAR(knob->x(), end, 1e-9);
        auto track = std::dynamic_pointer_cast<display::Image>(toggle->childAt(0));
        EXPECT_EQ(track->color(), c.endsOn ? game::ToggleSwitch::COLOR_ON : game::ToggleSwitch::COLOR_OFF);
    }
}

TEST_F(ControlsTest, WritingIsOnMovesTheKnobAndTellsNobody)
{
    auto toggle = kit.layer().addChild(std::make_shared<game::ToggleSwitch>());
    listen(*toggle);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(toggle->childAt(1)->x(), 20);
    toggle->setIsOn(false);
    // Checked without running a frame: a write from code puts the knob in place at once, with no
    // slide.
    EXPECT_EQ(toggle->childAt(1)->x(), 0);
    toggle->setIsOn(true);
    // Leaves time for a late event or sound to show up before both lists are expected to be empty.
    kit.frames(0.5);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(kit.sounds().empty());
}

TEST_F(ControlsTest, TabBarChangesOnTapsOfInactiveTabs)
{
    auto bar = kit.layer().addChild(
        std::make_shared<game::TabBar>(375, std::vector<std::string>{"modeClassic", "modeZen", "modeBonus"}));
    bar->setY(100);
    listen(*bar);
    // Listens outside the bar, to notice if the TRIGGERED of a tab's own button gets past it.
    int bubbled = 0;
    kit.layer().addEventListener(Event::TRIGGERED, [&](Event&) { ++bubbled; });
    auto centreOf = [&](int tab) {
        display::Rectangle r = bar->getTabBounds(tab, &kit.stage());
        return display::Point{r.x + r.width / 2, r.y + r.height / 2};
    };

    EXPECT_EQ(bar->numTabs(), 3);
    EXPECT_EQ(bar->getTabIndex("modeZen"), 1);
    EXPECT_EQ(bar->getTabIndex("modeParty"), -1);
    EXPECT_EQ(bar->width(), 375);
    EXPECT_EQ(bar->activeTabName(), "modeClassic");

    // Every tab is as wide as its label in the active style, the row is centred, and
    // nothing moves when the selection changes.
    std::vector<display::Rectangle> before;
    for (int i = 0; i < 3; ++i)
        before.push_back(bar->getTabBounds(i, bar.get()));
    // The space left of the first tab equals the space right of the last one.
    EXPECT_NEAR(before[0].x, 375 - before[2].right(), 1e-9);
    EXPECT_NEAR(before[1].x - before[0].right(), 20, 1e-9);
    // The smallest width is the sum of the tabs without the 20 points between them.
    EXPECT_NEAR(bar->minWidth(), before[0].width + before[1].width + before[2].width, 1e-9);

    display::Point zen = centreOf(1);
    kit.tap(zen.x, zen.y);
    EXPECT_EQ(bar->activeTabIndex(), 1);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].toInt(), 1);
    EXPECT_EQ(kit.sounds(), std::vector<std::string>{"click"});
    EXPECT_EQ(bubbled, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bar->getTabBounds(i, bar.get()), before[i]);

    // The active tab is not a button any more; writing the index tells nobody.
    kit.tap(zen.x, zen.y);
    // Goes to another tab and back by name, so the writes really change the selection and still
    // add no event.
    bar->setActiveTabIndex(2);
    bar->setActiveTabName("modeClassic");
    EXPECT_EQ(bar->activeTabIndex(), 0);
    EXPECT_EQ(changes.size(), 1u);

    // A bar needs at least one tab; an empty list is refused by the constructor.
    EXPECT_THROW(game::TabBar(100, {}), std::invalid_argument);
}

TEST_F(ControlsTest, ATabBarWithOneTabNeverChanges)
{
    auto bar = kit.layer().addChild(std::make_shared<game::TabBar>(200, std::vector<std::string>{"modeClassic"}));
    listen(*bar);
    display::Rectangle r = bar->getTabBounds(0, &kit.stage());
    kit.tap(r.x + r.width / 2, r.y + r.height / 2);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(bar->activeTabIndex(), 0);
}

TEST_F(ControlsTest, TabTapsAfterIgnoreUpcomingChangeAreDroppedUntilTheNextFrame)
{
    auto bar = kit.layer().addChild(
        std::make_shared<game::TabBar>(375, std::vector<std::string>{"modeClassic", "modeZen"}));
    listen(*bar);
    display::Rectangle r = bar->getTabBounds(1, &kit.stage());
    double x = r.x + r.width / 2, y = r.y + r.height / 2;

    kit.down(x, y);
    // Called between touch down and lift, so the lift that would have selected the second tab is
    // swallowed.
    bar->ignoreUpcomingChange();  // a swipe that began on the bar took the finger
    kit.up(x, y);                 // handled before that frame's enterFrame
    EXPECT_EQ(bar->activeTabIndex(), 0);
    EXPECT_TRUE(changes.empty());

    // A frame has passed by now and the block is over, so the same spot works again.
    kit.tap(x, y);
    EXPECT_EQ(bar->activeTabIndex(), 1);
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(ControlsTest, TheSpinnerStepsOnTheMainClockWhileOnTheStage)
{
    auto spinner = std::make_shared<game::ProgressIndicator>();
    auto icon = spinner->childAt(0);
    EXPECT_EQ(spinner->width(), 36);  // the icon's size
    EXPECT_EQ(spinner->height(), 36);

    kit.frames(0.5);
    EXPECT_EQ(icon->rotation(), 0);  // not on the stage: not advanced

    kit.layer().addChild(spinner);
    auto degrees = [&] {
        // The rotation can be negative, so a full turn is added before the remainder: -150 becomes
        // 210. Rounding then allows an exact comparison with whole steps.
        double d = std::fmod(icon->rotation() * 180 / std::numbers::pi + 360, 360);
        return std::round(d * 1e6) / 1e6;
    };
    // The icon turns 30 degrees every 0.1 s, so five steps give 150. Stopping half a step later
    // keeps small errors in the summed frame times from changing the count.
    kit.frames(0.55);
    EXPECT_EQ(degrees(), 150);
    // A dialog freezes its host's game, not the main clock.
    kit.modals().show(std::make_shared<game::WaitModal>());
    kit.frames(0.7);
    EXPECT_EQ(degrees(), 0);  // 1.25 s: twelve and a half steps

    spinner->removeFromParent();
    kit.frames(0.3);
    EXPECT_EQ(degrees(), 0);
    // Only the 0.55 s and 0.7 s on the stage count; the 0.5 s before and the 0.3 s after do not.
    EXPECT_NEAR(spinner->elapsedTime(), 1.25, 1e-9);
}

TEST_F(ControlsTest, TheSpinnerReportsTheSizeItWasMadeWith)
{
    game::ProgressIndicator spinner(300, 150, "Download in progress ...");
    EXPECT_EQ(spinner.width(), 300);
    EXPECT_EQ(spinner.height(), 150);
    auto icon = spinner.childAt(0);
    auto text = spinner.childAt(1);
    EXPECT_EQ(icon->x(), 150);
    EXPECT_EQ(text->x(), 15);
    // The width of 300 less 15 points on either side.
    EXPECT_EQ(text->width(), 270);
    // Icon and text are one block, centred: the text 30 points under the icon.
    double iconBottom = icon->y() + 18;
    EXPECT_NEAR(text->y() - iconBottom, 30, 1e-9);
    // The space above the block equals the space below it exactly when its top and bottom edges
    // add up to the full height.
    EXPECT_NEAR((icon->y() - 18) + (text->y() + text->height()), 150, 1e-9);
}
