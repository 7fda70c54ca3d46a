/*
 * Puts the kit's controls and dialogs on a headless stage, renders them and judges the result by
 * pixels and by bounds. The fixture's helpers build a scene in the stage's layer, run frames until
 * it has settled, and then take a shot that the tests measure. Positions are in stage points while
 * shots are in pixels, two to a point, so every lookup in a shot doubles its coordinates. The
 * dialog tests share one path: show the modal over the photo, check that no text is cut off, then
 * keep the picture. The order of children matters in places, since some objects are found again by
 * their index.
 */
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/kit/BackButton.h"
#include "game/kit/FoldableQuad.h"
#include "game/kit/KitHelpers.h"
#include "game/kit/ProgressIndicator.h"
#include "game/kit/RoundButton.h"
#include "game/kit/TabBar.h"
#include "game/kit/TextButton.h"
#include "game/kit/TextFieldEx.h"
#include "game/kit/ToggleSwitch.h"
#include "game/modals/ConfirmDialog.h"
#include "game/modals/InputDialog.h"
#include "game/modals/MessageBox.h"
#include "game/modals/ModalHost.h"
#include "game/modals/PickerDialog.h"
#include "game/modals/ShopInfoDialog.h"
#include "game/modals/TriumphDialog.h"
#include "game/modals/WaitModal.h"

#include "platform/display/scene/Image.h"
#include "platform/display/scene/Stage.h"
#include "platform/display/text/TextField.h"
#include "platform/ui/ScrollContainer.h"
#include "platform/ui/TextInput.h"
#include "support/kit/KitStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

// The kit as the player sees it: every control up and pressed, and every dialog, on a
// 375 x 667 stage at content scale 2, drawn by the real renderer on llvmpipe. The
// checks are what the eye would look for (pressed looks dimmer, cards centred, no text
// cut off or outside its card); with QUIBLY_KIT_SHOTS=DIR the frames are written there
// as PNG (docs/screenshots/kit holds the ones looked at).

using display::Rectangle;
using game::Config;
using game::KitHelpers;
using game::ModalHost;
using testsupport::KitStage;

namespace {

constexpr double kWidth = 375, kHeight = 667;

class KitLookTest : public ::testing::Test {
protected:
    // A member of the fixture, so each test starts with a new stage and an empty layer.
    KitStage kit{kWidth, kHeight, KitStage::Screen::Headless};

    // The menu's photo behind everything, as the game draws it: the stage's height,
    // centred; the frosted version behind the panels' controls.
    void addBackground(const char* texture)
    {
        auto photo = kit.layer().addChild(std::make_shared<display::Image>(game::Assets::getTexture(texture)));
        // Sets the vertical scale, which the next line copies to keep the photo's proportions.
        // Only then is the width final and fit for centring; a photo 445 wide would start at -35
        // and overlap both sides equally.
        photo->setHeight(kHeight);
        photo->setScaleX(photo->scaleY());
        photo->setX(std::round((kWidth - photo->width()) / 2));
    }

    // Returns the object with its own type, so calls can be chained on it. Where the x depends on
    // the object's width, callers pass 0 and set it afterwards.
    template <typename T>
    std::shared_ptr<T> put(std::shared_ptr<T> object, double x, double y)
    {
        object->setPosition(x, y);
        return kit.layer().addChild(object);
    }

    std::shared_ptr<display::TextField> label(const std::string& text, double x, double y, double width)
    {
        // A copy, so that the alignment can be changed without touching the shared format in
        // Config.
        game::TextFormat format = Config::TEXT_FORMAT_SMALL_LIGHT;
        format.horizontalAlign = display::HorizontalAlign::Left;
        return put(std::make_shared<display::TextField>(width, 32, text, format), x, y);
    }

    // Every control of the kit, as the panels and the pause board use them. Returns
    // the buttons, for pressing.
    std::vector<std::shared_ptr<display::DisplayObject>> addControls()
    {
        // Comes first because children are drawn in order, and because it takes index 0: the
        // pressing test expects the tab bar right after it, at index 1.
        addBackground("title-blurred");
        std::vector<std::shared_ptr<display::DisplayObject>> buttons;
        put(std::make_shared<game::TabBar>(kWidth, std::vector<std::string>{"modeClassic", "modeZen", "modeBonus"}), 0, 20);
        // Only what goes into this list is pressed and compared in brightness later. The tab bar
        // and the switches are left out, as they need a touch at a particular spot.
        buttons.push_back(put(KitHelpers::createTextButton(kWidth - 30, Config::getText("leaderboard")), 15, 70));
        buttons.push_back(put(std::make_shared<game::RoundButton>("Reset tutorials"), 15, 122));
        auto add = put(std::make_shared<game::RoundButton>(Config::getText("get")), 0, 122);
        auto plus = std::make_shared<display::Image>(game::Assets::getTexture("plus-icon"));
        plus->setColor(Config::LINK_COLOR);
        add->setIcon(plus);
        // Right-aligned with a margin of 15 points. This follows setIcon so that the width read
        // here is that of the button with its icon.
        add->setX(kWidth - 15 - add->width());
        buttons.push_back(add);

        auto scope = put(std::make_shared<game::RoundButton>(Config::getText("scope_public")), 15, 172);
        auto down = std::make_shared<display::Image>(game::Assets::getTexture("back-icon"));
        down->setColor(Config::LINK_COLOR);
        down->setRotation(-std::numbers::pi / 2);
        down->setScale(0.7);
        scope->setIcon(down);
        scope->setIconPadding(5);
        // The scale makes the button's size on the stage differ from its own measurements, which
        // is why the test asks for bounds in stage coordinates.
        scope->setScale(0.6);
        buttons.push_back(scope);

        auto back = std::make_shared<game::BackButton>(Config::getText("back"));
        back->setFormat(Config::TEXT_FORMAT_MEDIUM_LIGHT);
        buttons.push_back(put(back, 15, 210));
        auto next = put(std::make_shared<game::DirectionalButton>(Config::getText("continue"), "right"), 0, 212);
        next->setX(kWidth - 15 - next->width());
        buttons.push_back(next);

        label(Config::getText("sound"), 15, 262, 120);
        put(std::make_shared<game::ToggleSwitch>(), 120, 262);
        label(Config::getText("music"), 200, 262, 120);
        // 52 is the width allowed for the switch, which puts it at 375 - 15 - 52 = 308. The drag
        // in the pressing test is aimed at this position and must move with it.
        put(std::make_shared<game::ToggleSwitch>(), kWidth - 15 - 52, 262)->setIsOn(false);

        put(std::make_shared<game::ProgressIndicator>(kWidth - 30, 120, Config::getText("downloadInProgress...")), 15, 305);

        game::TextFormat big = Config::TEXT_FORMAT_BIG_BOLD;
        big.color = Config::LINK_COLOR;
        put(std::make_shared<game::TextFieldEx>(kWidth - 30, 36, "", big), 15, 440)->setIntValue(1250);

        put(KitHelpers::createLine(kWidth - 30, "1.5pt"), 15, 490);
        put(KitHelpers::createLine(kWidth - 30, "2pt"), 15, 500);
        put(KitHelpers::createLine(kWidth - 30, "3pt", display::Color::WHITE), 15, 510);

        auto fold = put(std::make_shared<game::FoldableQuad>(165, 110, Config::SUNPRISM_BLUE), 15, 535);
        fold->setRightHeight(40);
        // A list in a white card, scrolled a little, with the game's scroll bar.
        auto card = put(KitHelpers::createRoundedQuad(165, 110), kWidth - 15 - 165, 535);
        // Inset by 5 points on each side of the card: 165 - 10 = 155 and 110 - 10 = 100.
        auto list = put(std::make_shared<ui::ScrollContainer>(155, 100), card->x() + 5, card->y() + 5);
        game::TextFormat row = Config::TEXT_FORMAT_TINY_LIGHT;
        row.horizontalAlign = display::HorizontalAlign::Left;
        // Ten rows of 24 points make 240 points of content in a view of 100, enough to scroll and
        // to need a scroll bar.
        for (int i = 0; i < 10; ++i) {
            auto field = list->content().addChild(std::make_shared<display::TextField>(
                140, 24, Config::getText("imageX", i + 1), row));
            field->setPosition(10, 24 * i);
        }
        // Called once all rows are in place and before scrolling, so that the position is applied
        // to the finished content.
        list->layoutContent();
        list->setScrollBarFactory([] { return KitHelpers::createScrollbar(); });
        // 30 points is a row and a quarter, so the second row is cut at the top edge and the sixth
        // at the bottom, which makes the clipping visible in the picture.
        list->scrollToPosition(30, 0);
        return buttons;
    }

    // What would show as cut off or misplaced: a text wider than its box (labels may
    // be lower than their line, by design: a 20-point button in a 20-point font), or a
    // text that runs out of the card's frame, or a frame off the stage.
    void expectNothingClipped(const game::Modal& modal)
    {
        // Takes the foreground's first child as the card's frame, so a dialog checked here must
        // keep its frame at index 0.
        Rectangle frame = modal.foreground()->childAt(0)->bounds(&kit.stage());
        EXPECT_GE(frame.x, 0);
        EXPECT_GE(frame.y, 0);
        EXPECT_LE(frame.right(), kWidth);
        EXPECT_LE(frame.bottom(), kHeight);
        // A std::function, because the lambda calls itself by name to walk the whole tree below
        // the foreground.
        std::function<void(const display::DisplayObject&)> visit = [&](const display::DisplayObject& object) {
            if (auto* text = dynamic_cast<const display::TextField*>(&object)) {
                // Both rectangles are in the text's own coordinates, so scaling by a parent plays
                // no part. Only the width is compared, with half a point to spare on each side.
                Rectangle box = text->bounds(text), drawn = text->textBounds();
                EXPECT_TRUE(drawn.x >= box.x - 0.5 && drawn.right() <= box.right() + 0.5)
                    << "text wider than its box: " << text->text();
                // The drawn area, not the box, is carried over to the stage: a box may reach
                // beyond the card as long as its letters do not.
                Rectangle onStage = text->transformationMatrixTo(&kit.stage()).transformRect(drawn);
                EXPECT_TRUE(onStage.x >= frame.x && onStage.right() <= frame.right() && onStage.y >= frame.y &&
                            onStage.bottom() <= frame.bottom())
                    << "text outside the card: " << text->text();
            }
            // Not an else branch: an object that is a text field may be a container as well, and
            // its children are then visited too.
            if (auto* container = dynamic_cast<const display::Container*>(&object))
                for (const auto& child : container->children())
                    visit(*child);
        };
        visit(*modal.foreground());
    }

    platform::Bitmap shoot(const std::string& name)
    {
        platform::Bitmap shot = kit.shot();
        // 375 x 667 points at two pixels each. The lookups elsewhere rely on this factor, so a
        // shot of another size should fail here first.
        EXPECT_EQ(shot.width, 750);
        EXPECT_EQ(shot.height, 1334);
        KitStage::keep(shot, name);
        return shot;
    }

    // The mean brightness of a stage rectangle.
    static double brightness(const platform::Bitmap& shot, const Rectangle& r)
    {
        // Averages the three channels without weights, giving a value from 0 to 255. The rectangle
        // is not clipped to the shot, so it must lie on the stage; one that covers no pixel gives
        // 0 instead of a division by zero.
        double sum = 0;
        int count = 0;
        for (int y = int(r.y * 2); y < int(r.bottom() * 2); ++y)
            for (int x = int(r.x * 2); x < int(r.right() * 2); ++x, ++count) {
                const std::uint8_t* p = shot.pixel(x, y);
                sum += (p[0] + p[1] + p[2]) / 3.0;
            }
        return count ? sum / count : 0;
    }

    void showDialog(std::shared_ptr<game::Modal> modal, double seconds = 0.5)
    {
        // The photo goes in before the modal so that it lies behind it. The frames afterwards let
        // the dialog finish appearing, since bounds and pixels taken earlier would be those of a
        // card still on its way.
        addBackground("title");
        ModalHost::showModal(std::move(modal));
        kit.frames(seconds);
    }
};

} // namespace

TEST_F(KitLookTest, ControlsUpAndPressed)
{
    auto buttons = addControls();
    kit.frames(0.35);  // the spinner a few steps on
    platform::Bitmap up = shoot("controls-up");

    // Every button pressed at once, one finger each; the music switch dragged halfway.
    int finger = 1;
    // Each button gets its own finger number, 1 to 6, so that one press does not replace another
    // and all are held down in the same frame.
    for (const auto& button : buttons) {
        Rectangle r = button->bounds(&kit.stage());
        kit.down(r.x + r.width / 2, r.y + r.height / 2, finger++);
    }
    // Index 1 is the second tab, which is not the first in the row. The cast depends on the tab
    // bar being the layer's second child.
    Rectangle zen = std::dynamic_pointer_cast<game::TabBar>(kit.layer().childAt(1))->getTabBounds(1, &kit.stage());
    kit.down(zen.x + zen.width / 2, zen.y + zen.height / 2, finger++);
    // Starts at x = 320 and moves to 330, within the switch that begins at 308. The number is not
    // raised here, because the move must belong to the same finger as the press.
    kit.down(kWidth - 15 - 40, 278, finger);
    kit.move(kWidth - 15 - 30, 278, finger);
    kit.frame();
    platform::Bitmap pressed = shoot("controls-pressed");

    for (const auto& button : buttons) {
        Rectangle r = button->bounds(&kit.stage());
        double a = brightness(up, r), b = brightness(pressed, r);
        // The difference counts in both directions, as a pressed control may turn darker or
        // lighter. More than 2 out of 255, averaged over the button's whole area, is enough.
        EXPECT_GT(std::abs(a - b), 2) << "pressed looks like up at " << r.x << ", " << r.y;
    }
}

TEST_F(KitLookTest, Dialogs)
{
    // Holds functions instead of finished dialogs, so each one is built only in its own round,
    // after the layer has been emptied.
    struct Shot {
        const char* name;
        std::function<std::shared_ptr<game::Modal>()> make;
    } shots[] = {
        {"message-box",
         [] {
             return std::make_shared<game::MessageBox>("Local leaderboards were reset to standard entries.", "Debug");
         }},
        {"message-box-html",
         [] {
             return std::make_shared<game::MessageBox>(
                 "An image pack holds <b>5 images</b> and costs <b>100 rings</b>.<br>Rings are earned by finding "
                 "differences.");
         }},
        {"confirm-retry", [] { return std::make_shared<game::ConfirmDialog>(Config::getText("pleaseConnect"), std::vector<std::string>{"retry"}); }},
        {"confirm-cancel-retry",
         [] {
             return std::make_shared<game::ConfirmDialog>(Config::getText("albumDownloadError"),
                                                          std::vector<std::string>{"cancel", "retry"});
         }},
        {"confirm-long",
         [] {
             return std::make_shared<game::ConfirmDialog>(
                 "Album data was reset. The statistics of this device were deleted from the cache and from the saved "
                 "games of the game service; the images will be downloaded again the next time the game starts. Restart "
                 "the game now to begin as a new player.",
                 std::vector<std::string>{"cancel", "ok"});
         }},
        {"picker",
         [] {
             return std::make_shared<game::PickerDialog>(std::vector<std::string>{
                 Config::getText("alltime"), Config::getText("weekly"), Config::getText("daily")});
         }},
        {"wait", [] { return std::make_shared<game::WaitModal>(Config::getText("downloadInProgress...")); }},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        // Removes and disposes what the round before left in the layer, so photos and cards do not
        // pile up under the next shot.
        kit.layer().removeChildren(0, -1, display::Dispose::Yes);
        auto modal = s.make();
        // The local pointer stays valid, as a copy is handed over; the checks below still need the
        // dialog.
        showDialog(modal);
        expectNothingClipped(*modal);
        platform::Bitmap shot = shoot(s.name);
        // The card in the middle is the dialog colour; the backdrop dims the photo.
        Rectangle card = modal->foreground()->childAt(0)->bounds(&kit.stage());
        // Looks 30 points in from the card's left edge at half its height. The sum of three
        // channels must exceed 600, an average of more than 200 each.
        const std::uint8_t* centre = shot.pixel(int(card.x + 30) * 2, int(card.y + card.height / 2) * 2);
        EXPECT_GT(centre[0] + centre[1] + centre[2], 3 * 200) << "the card is light";
        // Half a point is allowed because the card's edges lie on whole points: one 300 wide would
        // start at 37.5, is moved to 38 and then has its middle at 188 instead of 187.5.
        EXPECT_NEAR(card.x + card.width / 2, kWidth / 2, 0.5);
        EXPECT_EQ(card.x, std::round(card.x)) << "edges on whole points";
        EXPECT_EQ(card.y, std::round(card.y)) << "edges on whole points";
    }
}

TEST_F(KitLookTest, TriumphDialog)
{
    auto dialog = std::make_shared<game::TriumphDialog>(Config::getText("modeBonus"), 6);
    // Runs three times as long as the other dialogs, so the picture is taken 1.5 s after the
    // dialog was shown.
    showDialog(dialog, 1.5);
    expectNothingClipped(*dialog);
    shoot("triumph");
}

TEST_F(KitLookTest, ShopInfoDialog)
{
    auto dialog = std::make_shared<game::ShopInfoDialog>(100);
    showDialog(dialog);
    expectNothingClipped(*dialog);
    shoot("shop-info");
}

TEST_F(KitLookTest, InputDialog)
{
    auto dialog = std::make_shared<game::InputDialog>(Config::getText("enterYourName"), "Player");
    showDialog(dialog, 0.45);
    // The input has to exist by now, 0.45 s after showing; an assertion, because typing makes no
    // sense without it.
    ASSERT_NE(dialog->textInput(), nullptr);
    // Goes in through the framework, as typed text from the platform would, and not straight to
    // the field. The frame after it lets the new text be laid out before it is checked for
    // clipping.
    kit.framework().dispatchTextInput(" Anna");
    kit.frame();
    expectNothingClipped(*dialog);
    shoot("input");
}

TEST_F(KitLookTest, AFoldableQuadMasksWhatItCovers)
{
    auto page = put(KitHelpers::createQuad(200, 100, 0xFF0000), 100, 100);
    // Used only as a mask and not added to the layer. It keeps its position at 0, 0 and has the
    // page's size, so it covers the page exactly.
    auto fold = std::make_shared<game::FoldableQuad>(200, 100);
    // The visible part's upper edge now runs from the top left (100, 100) to the bottom right
    // (300, 200), so at a given x it lies at y = 100 + (x - 100) / 2.
    fold->setRightHeight(0);  // the right corner folded down to the bottom
    page->setMask(fold);
    platform::Bitmap shot = kit.shot();
    auto red = [&](double x, double y) {
        const std::uint8_t* p = shot.pixel(int(x * 2), int(y * 2));
        return p[0] > 200 && p[1] < 50 && p[2] < 50;
    };
    EXPECT_TRUE(red(105, 105));   // top left: still there
    // The edge is at 197.5 for x = 295, so this point lies just half a point inside the part that
    // remains.
    EXPECT_TRUE(red(295, 198));   // bottom right: still there
    EXPECT_FALSE(red(295, 105));  // top right: folded away
    // At x = 200 the edge is at 150. The points at 145 and 155 lie on either side of it, which
    // tells a slanted edge from a straight cut.
    EXPECT_FALSE(red(200, 145));  // above the diagonal
    EXPECT_TRUE(red(200, 155));   // below it
}
