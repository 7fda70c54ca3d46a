/*
 * Checks the small factories and helpers from which the game's screens are put together: quads,
 * lines, button rows, the standard text button, the bounce, the counting text field and the scroll
 * bar. Most tests build one object and compare its measures, colours and fonts with fixed values,
 * and the buttons are tapped on the kit stage as well. Animations run on a juggler of the test's
 * own, so time moves only when the test advances it.
 */
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/kit/KitHelpers.h"
#include "game/kit/TextButton.h"
#include "game/kit/TextFieldEx.h"

#include "platform/display/anim/Juggler.h"
#include "platform/display/scene/Image.h"
#include "platform/ui/ScrollContainer.h"
#include "support/kit/KitStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using display::Event;
using display::Rectangle;
using game::Config;
using game::KitHelpers;
using testsupport::KitStage;

namespace {
class KitHelpersTest : public ::testing::Test {
protected:
    KitStage kit;
};
} // namespace

TEST_F(KitHelpersTest, QuadsAndLinesStretchOnlyTheirMiddles)
{
    auto quad = KitHelpers::createQuad(30, 20, 0x123456);
    EXPECT_EQ(quad->width(), 30);
    EXPECT_EQ(quad->height(), 20);
    EXPECT_EQ(quad->color(), 0x123456u);
    EXPECT_EQ(quad->texture(), game::Assets::getWhiteTexture());

    auto box = KitHelpers::createRoundedQuad(200, 100, Config::DIALOG_COLOR);
    EXPECT_EQ(box->width(), 200);
    EXPECT_EQ(box->height(), 100);
    EXPECT_EQ(box->scale(), 1);  // sized, not scaled
    // The 18 points outside the grid keep their size when the box is stretched, so the corners
    // stay round and undistorted.
    EXPECT_EQ(box->scale9Grid(), Rectangle(18, 18, 12, 12));
    EXPECT_EQ(box->color(), Config::DIALOG_COLOR);

    struct Line {
        const char* type;
        double thickness;  // of the texture, in points
        // Not always half the thickness: the line of 3 points has its pivot at 2, a whole point,
        // as the others have at 1.
        double pivotY;
    } lines[] = {{"1.5pt", 2, 1}, {"2pt", 2, 1}, {"3pt", 3, 2}};
    for (const Line& l : lines) {
        auto line = KitHelpers::createLine(240, l.type, 0xFFFFFF);
        EXPECT_EQ(line->width(), 240) << l.type;
        EXPECT_EQ(line->quadHeight(), l.thickness) << l.type;
        EXPECT_EQ(line->scale9Grid(), Rectangle(2, 0, 2, l.thickness)) << l.type;  // the middle third of 6
        EXPECT_EQ(line->pivotY(), l.pivotY) << l.type;
        EXPECT_TRUE(line->pixelSnapping()) << l.type;
        EXPECT_EQ(line->color(), 0xFFFFFFu) << l.type;
    }
    // Type and colour may be left out; the colour is then black.
    EXPECT_EQ(KitHelpers::createLine(10)->color(), 0x000000u);
}

TEST_F(KitHelpersTest, TheRowOfButtonsOfADialog)
{
    std::vector<std::string> fired;
    // One callback serves the whole row and gets the name of the button, not the text it shows.
    auto row = KitHelpers::createRowOfButtons({"cancel", "retry"}, [&](const std::string& name) { fired.push_back(name); });
    ASSERT_EQ(row->numChildren(), 2);
    auto cancel = std::dynamic_pointer_cast<game::TextButton>(row->childAt(0));
    auto retry = std::dynamic_pointer_cast<game::TextButton>(row->childAt(1));
    EXPECT_EQ(cancel->name(), "cancel");
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_EQ(retry->text(), "Retry");
    EXPECT_EQ(cancel->format().font, "Ubuntu-L");
    EXPECT_EQ(retry->format().font, "Ubuntu-R");  // the last one, highlighted
    EXPECT_EQ(retry->format().color, Config::LINK_COLOR);
    EXPECT_EQ(cancel->height(), 20);
    // The buttons follow each other with 25 points in between.
    EXPECT_DOUBLE_EQ(retry->x(), cancel->width() + 25);
    EXPECT_NEAR(cancel->width(), cancel->textBounds().width, 1e-9);  // as wide as its text

    kit.layer().addChild(row);
    row->setPosition(100, 100);
    Rectangle r = retry->bounds(&kit.stage());
    kit.tap(r.x + 5, r.y + 10);
    EXPECT_EQ(fired, std::vector<std::string>{"retry"});

    // With false as the last argument the last button is not highlighted and keeps the light font.
    // The callback may be empty.
    auto plain = KitHelpers::createRowOfButtons({"ok"}, {}, false);
    EXPECT_EQ(std::dynamic_pointer_cast<game::TextButton>(plain->childAt(0))->format().font, "Ubuntu-L");
}

TEST_F(KitHelpersTest, TheStandardTextButtonShrinksLongTexts)
{
    int fired = 0;
    auto button = KitHelpers::createTextButton(200, "Leaderboard", [&] { ++fired; });
    EXPECT_EQ(button->width(), 200);
    EXPECT_EQ(button->height(), 36);
    EXPECT_EQ(button->format().font, "Ubuntu-L");
    EXPECT_EQ(button->format().size, 24);
    EXPECT_EQ(button->alphaWhenDown(), 0.5);
    EXPECT_EQ(button->textScale(), 1);
    // The width stays fixed at 200, so a longer text can only fit by scaling down, also when it is
    // set after creation.
    button->setText("A text far too long for two hundred points of button");
    EXPECT_LT(button->textScale(), 1);
    EXPECT_LE(button->textBounds().width, 200);

    kit.layer().addChild(button);
    // The middle of the 200 by 36 button, which was left at the origin.
    kit.tap(100, 18);
    EXPECT_EQ(fired, 1);
}

TEST_F(KitHelpersTest, BounceHopsOnItsClockUntilTheClockIsCleared)
{
    auto target = std::make_shared<display::Quad>(10, 10);
    target->setY(100);
    display::Juggler clock;
    KitHelpers::bounce(target, clock);
    // Each hop lasts 1 s and follows 100 - 20 * sin(pi * t), so the top is at y 80. On the ground
    // the target is squashed to 1.25 by 0.8; it has its normal shape from 0.1 to 0.9 and is half
    // squashed at 0.95, with 1.125 by 0.9.
    struct At {
        double t, y, scaleX, scaleY;
    } expected[] = {
        {0, 100, 1.25, 0.8}, {0.1, 100 - 20 * std::sin(0.1 * std::numbers::pi), 1, 1}, {0.5, 80, 1, 1},
        {0.9, 100 - 20 * std::sin(0.1 * std::numbers::pi), 1, 1}, {0.95, 100 - 20 * std::sin(0.05 * std::numbers::pi), 1.125, 0.9},
        {1.0, 100, 1.25, 0.8}, {1.5, 80, 1, 1}, {2.0, 100, 1.25, 0.8}, {2.5, 80, 1, 1},
    };
    double now = 0;
    for (const At& at : expected) {
        // The table holds absolute times but the clock wants steps. The first step is 0, so the
        // squash has to be there from the very start.
        clock.advanceTime(at.t - now);
        now = at.t;
        EXPECT_NEAR(target->y(), at.y, 1e-6) << at.t;
        EXPECT_NEAR(target->scaleX(), at.scaleX, 1e-6) << at.t;
        EXPECT_NEAR(target->scaleY(), at.scaleY, 1e-6) << at.t;
    }
    clock.purge();
    clock.advanceTime(0.25);
    // The target stays where the last entry left it, at the top of the third hop. Had the hop gone
    // on, y would be about 85.9 by now.
    EXPECT_NEAR(target->y(), 80, 1e-6);
}

TEST_F(KitHelpersTest, IntValueShowsTheNumberAndCanBeTweened)
{
    auto counter = std::make_shared<game::TextFieldEx>(100, 20, "rings");
    EXPECT_EQ(counter->intValue(), 0);
    counter->setIntValue(-42);
    EXPECT_EQ(counter->text(), "-42");
    counter->setText("many");
    // A text set directly is not read back as a number; the last number written remains.
    EXPECT_EQ(counter->intValue(), -42);

    display::Juggler clock;
    counter->setIntValue(0);
    // The tween reads and writes the number through this getter and setter, so each step also
    // renews the text: halfway from 0 to 250 it shows 125.
    clock.tween(counter, 1)->animate({counter, &game::TextFieldEx::intValue, &game::TextFieldEx::setIntValue}, 250);
    clock.advanceTime(0.5);
    EXPECT_EQ(counter->text(), "125");
    clock.advanceTime(0.5);
    EXPECT_EQ(counter->intValue(), 250);
    EXPECT_EQ(counter->text(), "250");

    // The limit lies between 31 and 32 characters, so both sides of it are tried.
    EXPECT_TRUE(game::TextFieldEx(300, 20, std::string(31, 'x')).isBatchable());
    EXPECT_FALSE(game::TextFieldEx(300, 20, std::string(32, 'x')).isBatchable());
}

TEST_F(KitHelpersTest, TheScrollBarIsTheThreePointLineTurnedUpright)
{
    auto scroller = kit.layer().addChild(std::make_shared<ui::ScrollContainer>(200, 300));
    scroller->content().addChild(KitHelpers::createQuad(200, 1200));
    // The content was added after the scroller was made, so its new height has to be measured
    // before the thumb can have the right length.
    scroller->layoutContent();
    scroller->setScrollBarFactory([] { return KitHelpers::createScrollbar(); });
    ui::ScrollBar* bar = scroller->scrollBar();
    ASSERT_NE(bar, nullptr);
    auto& thumb = static_cast<display::Image&>(bar->thumb());
    EXPECT_EQ(thumb.texture(), game::Assets::getTexture("line3pt"));
    EXPECT_EQ(thumb.color(), 0x000000u);
    EXPECT_EQ(thumb.alpha(), 0.5);
    EXPECT_EQ(thumb.scale9Grid(), Rectangle(1.5, 0, 3, 3));  // the middle half of 6 points
    // Measured in the scroller's space, where the turned line's thickness of 3 is the width and
    // its length is the height.
    Rectangle r = thumb.bounds(scroller.get());
    EXPECT_NEAR(r.width, 3, 1e-9);
    // The view shows 300 of 1200 points, a quarter, so the thumb is a quarter of the 300 points of
    // track: 75.
    EXPECT_NEAR(r.height, 300.0 * 300 / 1200, 1e-9);
    // The thumb keeps 3 points of distance from the right edge.
    EXPECT_NEAR(r.right(), 200 - 3, 1e-9);
    EXPECT_NEAR(r.y, 0, 1e-9);
}
