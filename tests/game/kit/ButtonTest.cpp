/*
 * Puts the four kinds of button on a kit stage and plays touches and back keys on them. The press
 * rules are the same for all kinds, so one table of touch sequences runs against a table of
 * factories, with small wrappers hiding the button types. The remaining tests cover what differs:
 * tap areas, bubbling, the back key and layout. Handlers count into a counter of the fixture,
 * which a test must reset if it builds several buttons.
 */
#include "game/data/Config.h"
#include "game/kit/BackButton.h"
#include "game/kit/DirectionalButton.h"
#include "game/kit/RoundButton.h"
#include "game/kit/TextButton.h"

#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/scene/Quad.h"
#include "platform/display/text/TextField.h"
#include "support/kit/KitStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using display::DisplayObject;
using display::Event;
using game::Config;
using testsupport::KitStage;

namespace {

// A button of each kind on a kit stage, with what it fired.
struct Pressed {
    // The base type serves for placing and listening; the pressed state is reached through the two
    // functions below, which are bound to the concrete type.
    std::shared_ptr<DisplayObject> button;
    std::function<bool()> isDown;
    std::function<void(bool)> setIsDown;
};

// Both lambdas copy the shared pointer, so the button lives at least as long as the result.
template <typename T>
Pressed pressed(std::shared_ptr<T> button)
{
    return {button, [button] { return button->isDown(); }, [button](bool down) { button->setIsDown(down); }};
}

struct Kind {
    const char* name;
    // A factory and not a finished button, because each case needs a fresh one, made after its kit
    // stage exists; the table itself is built before any test runs.
    std::function<Pressed()> make;
};

const Kind kKinds[] = {
    {"TextButton", [] { return pressed(std::make_shared<game::TextButton>(100, 20, "Text", Config::TEXT_FORMAT_SMALL_LIGHT)); }},
    {"RoundButton", [] { return pressed(std::make_shared<game::RoundButton>("Reset tutorials")); }},
    {"DirectionalButton", [] { return pressed(std::make_shared<game::DirectionalButton>("continue", "right")); }},
    {"BackButton", [] { return pressed(std::make_shared<game::BackButton>("back")); }},
};

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Assigning alone would build the new stage before destroying the old one, and for a
        // moment there would be two.
        kit.reset();  // one kit stage at a time
        kit = std::make_unique<KitStage>();
    }

    Pressed place(const Kind& kind)
    {
        Pressed b = kind.make();
        b.button->setPosition(100, 300);
        kit->layer().addChild(b.button);
        // Each placed button adds to the same counter, so a loop over several cases has to set it
        // to zero itself.
        b.button->addEventListener(Event::TRIGGERED, [this](Event&) { ++triggered; });
        return b;
    }

    std::unique_ptr<KitStage> kit;
    int triggered = 0;
};

} // namespace

TEST_F(ButtonTest, PressAndReleaseRules)
{
    // Moves are given from the button's right edge at its vertical centre.
    struct Step {
        enum { Down, Move, Up, Cancel, Release } what;
        // Not used by Cancel and Release, which have no position.
        double beyondRight = 0;  // points past the right edge; negative is inside
        // The pressed state expected straight after this step, not only at the end of the case.
        bool downAfter;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int triggered;
    } cases[] = {
        {"tap", {{Step::Down, -5, true}, {Step::Up, -5, false}}, 1},
        {"40 out stays pressed and fires", {{Step::Down, -5, true}, {Step::Move, 40, true}, {Step::Up, 40, false}}, 1},
        {"60 out releases, lifting there fires nothing",
         {{Step::Down, -5, true}, {Step::Move, 60, false}, {Step::Up, 60, false}}, 0},
        {"back in presses again and fires",
         {{Step::Down, -5, true}, {Step::Move, 60, false}, {Step::Move, -5, true}, {Step::Up, -5, false}}, 1},
        {"a cancelled touch fires nothing", {{Step::Down, -5, true}, {Step::Cancel, 0, false}}, 0},
        {"released from outside: moving back in does not press, lifting fires nothing",
         {{Step::Down, -5, true}, {Step::Release, 0, false}, {Step::Move, -6, false}, {Step::Up, -6, false}}, 0},
    };
    for (const Kind& kind : kKinds)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            // Called by hand, since the framework runs it once per test and not per case: every
            // combination of kind and case gets a new stage.
            SetUp();
            triggered = 0;
            Pressed b = place(kind);
            // Measured once before the first touch, so all steps refer to the button at rest,
            // whatever a press does to its looks.
            display::Rectangle r = b.button->bounds(&kit->stage());
            double y = r.y + r.height / 2;
            for (const Step& s : c.steps) {
                // With -5 the finger is 5 points inside the right edge and with 60 it is 60 points
                // outside. The cases put the limit for staying pressed somewhere between 40 and
                // 60.
                double x = r.right() + s.beyondRight;
                switch (s.what) {
                case Step::Down: kit->down(x, y); break;
                case Step::Move: kit->move(x, y); break;
                case Step::Up: kit->up(x, y); break;
                case Step::Cancel: kit->cancelTouches(); break;
                // The code lets go while the finger is still down. The touch must then stay dead,
                // even when it moves back inside.
                case Step::Release: b.setIsDown(false); break;
                }
                EXPECT_EQ(b.isDown(), s.downAfter);
            }
            EXPECT_EQ(triggered, c.triggered);
        }
}

TEST_F(ButtonTest, SmallButtonsAreTappableOverAtLeast44Points)
{
    // A 100 x 20 text button: 12 points above and below count, its width stays.
    auto button = kit->layer().addChild(std::make_shared<game::TextButton>(100, 20, "Small"));
    button->setPosition(100, 300);
    button->addEventListener(Event::TRIGGERED, [this](Event&) { ++triggered; });
    // The height of 20 lacks 24 points to 44, so 12 go to each side and the area runs from y 288
    // to 332. The width of 100 is enough already, so x stays within 100 to 200. Each border is
    // tapped half a point inside and half a point outside.
    struct Tap {
        double x, y;
        bool fires;
    } taps[] = {
        {150, 288.5, true}, {150, 287.5, false}, {150, 331.5, true}, {150, 332.5, false},
        {100.5, 310, true}, {99.5, 310, false},  {199.5, 310, true}, {200.5, 310, false},
    };
    for (const Tap& t : taps) {
        // The counter runs on through the loop, so each tap is judged by the difference.
        int before = triggered;
        kit->tap(t.x, t.y);
        EXPECT_EQ(triggered - before, t.fires ? 1 : 0) << t.x << ", " << t.y;
    }

    button->setVisible(false);
    kit->tap(150, 310);
    button->setVisible(true);
    button->setTouchable(false);
    kit->tap(150, 310);
    // Four taps in the table fire, so a total of 4 means that neither the hidden nor the
    // untouchable button added one.
    EXPECT_EQ(triggered, 4);
}

TEST_F(ButtonTest, TriggeredBubblesFromTheDirectionalButtonsContents)
{
    auto button = kit->layer().addChild(std::make_shared<game::DirectionalButton>("continue"));
    std::vector<const void*> heard;
    // The list is replaced on each event, so its size tells that the event arrived, not how often.
    button->addEventListener(Event::TRIGGERED, [&](Event& e) { heard = {e.target(), e.currentTarget()}; });
    display::Rectangle r = button->bounds(&kit->stage());
    kit->tap(r.x + r.width / 2, r.y + r.height / 2);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NE(heard[0], static_cast<const void*>(button.get()));  // the contents
    EXPECT_EQ(heard[1], static_cast<const void*>(button.get()));

    // Pressing dims the contents, not the button.
    kit->down(r.x + r.width / 2, r.y + r.height / 2);
    EXPECT_EQ(button->alpha(), 1);
    EXPECT_EQ(button->childAt(0)->alpha(), Config::BUTTON_ALPHA_WHEN_DOWN);
    kit->up(r.x + r.width / 2, r.y + r.height / 2);
    EXPECT_EQ(button->childAt(0)->alpha(), 1);
}

TEST_F(ButtonTest, TheBackButtonAnswersTheBackKeyWhileOnTheStage)
{
    auto panel = kit->layer().addChild(std::make_shared<display::Container>());
    auto button = std::make_shared<game::BackButton>("back");
    int panelHeard = 0, otherHeard = 0;
    panel->addEventListener(Event::TRIGGERED, [&](Event&) { ++panelHeard; });
    button->addEventListener(Event::TRIGGERED, [this](Event&) { ++triggered; });
    kit->stage().addEventListener(Event::KEY_DOWN, [&](Event&) { ++otherHeard; });

    EXPECT_FALSE(kit->back());  // not on the stage yet: the platform leaves the app
    EXPECT_EQ(triggered, 0);

    panel->addChild(button);
    EXPECT_TRUE(kit->back());
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(panelHeard, 0);  // not bubbling
    // One for each press so far: the first came before the button was on the stage, the second was
    // heard by the button as well.
    EXPECT_EQ(otherHeard, 2);  // and not stopped

    button->removeFromParent();
    EXPECT_FALSE(kit->back());
    // The same button must pick up the key again after leaving the stage and returning.
    panel->addChild(button);
    EXPECT_TRUE(kit->back());
    EXPECT_EQ(triggered, 2);
}

TEST_F(ButtonTest, RoundButtonLayout)
{
    auto button = std::make_shared<game::RoundButton>("Reset");
    // Read before an icon is set: the icon takes index 1 later and pushes the label up.
    double labelWidth = std::ceil(button->childAt(1)->width());  // whole points
    EXPECT_EQ(button->height(), game::RoundButton::HEIGHT);
    EXPECT_DOUBLE_EQ(button->width(), labelWidth + 36);
    EXPECT_EQ(button->textFormat().color, Config::LINK_COLOR);

    auto icon = std::make_shared<display::Quad>(20, 10);
    button->setIcon(icon);
    button->setIconPadding(5);
    // Counts 18 points before the label, the label, a gap of 9 and then 10, half the width of the
    // icon.
    EXPECT_DOUBLE_EQ(icon->x(), 18 + labelWidth + 9 + 10);
    EXPECT_DOUBLE_EQ(icon->y(), 18);
    // The pill grows from label + 36 to label + 60 for this icon and padding.
    EXPECT_DOUBLE_EQ(button->childAt(0)->width(), labelWidth + 36 + 9 + 10 + 5);
    EXPECT_EQ(button->childIndex(icon.get()), 1);  // above the pill, below the label

    button->setIcon(nullptr);
    EXPECT_EQ(icon->parent(), nullptr);
    // Taking the icon away must also take back its room, not only its place in the display list.
    EXPECT_DOUBLE_EQ(button->width(), labelWidth + 36);
}

TEST_F(ButtonTest, DirectionalButtonLayout)
{
    auto button = std::make_shared<game::DirectionalButton>("continue");
    auto contents = std::dynamic_pointer_cast<display::Container>(button->childAt(0));
    auto icon = contents->childAt(0);
    auto label = contents->childAt(1);
    // An x of 10 with the label beginning at 20 means that the icon is placed by its middle, so
    // half a turn leaves it on the same spot.
    EXPECT_EQ(icon->x(), 10);  // "back-icon" is 20 points wide
    EXPECT_EQ(label->x(), 20);
    EXPECT_EQ(icon->y(), 10);  // half the label's height, the font size
    EXPECT_EQ(label->height(), 20);

    button->setDirection(game::DirectionalButton::RIGHT);
    EXPECT_EQ(label->x(), 0);
    EXPECT_DOUBLE_EQ(icon->x(), std::ceil(label->width()) + 10);
    // Half a turn may be reported as plus or minus pi, which are the same angle.
    EXPECT_NEAR(std::abs(icon->rotation()), 3.14159265, 1e-6);

    button->setColor(0x750000);
    EXPECT_EQ(std::dynamic_pointer_cast<display::Mesh>(icon)->color(), 0x750000u);
    EXPECT_EQ(std::dynamic_pointer_cast<display::TextField>(label)->format().color, 0x750000u);
}
