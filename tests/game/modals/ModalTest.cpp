/*
 * Shows each kind of modal on a simulated stage, advances its frames and checks the scene, the
 * closing events and the modal the host holds. A typical round shows a modal, runs 0.4 s of
 * fade-in, taps a button or presses the back key, and runs another 0.4 s and a little more before
 * it reads the result. Closing data gathers in the fixture's list, which has to be cleared between
 * rounds of one test. Tests that vary the stage width build their own stage, and the input
 * dialog's fixture adds typing, the Enter key and a reset of a static counter.
 */
#include "game/base/Helpers.h"
#include "game/data/Config.h"
#include "game/kit/BackButton.h"
#include "game/kit/TextButton.h"
#include "game/modals/ConfirmDialog.h"
#include "game/modals/InputDialog.h"
#include "game/modals/MessageBox.h"
#include "game/modals/ModalHost.h"
#include "game/modals/PickerDialog.h"
#include "game/modals/ShopInfoDialog.h"
#include "game/modals/TriumphDialog.h"
#include "game/modals/WaitModal.h"

#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/particles/ParticleSystem.h"
#include "platform/display/scene/Image.h"
#include "platform/display/text/TextField.h"
#include "platform/ui/TextInput.h"
#include "support/kit/KitStage.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using display::Event;
using display::EventData;
using game::Modal;
using testsupport::KitStage;

namespace {

// The first descendant of a kind (and, if given, of a name), depth first.
template <typename T>
std::shared_ptr<T> find(const display::DisplayObject& object, const std::string& name = {})
{
    // A leaf has no children, so the search ends there. The object passed in is not itself a
    // candidate, only what lies below it.
    auto* container = dynamic_cast<const display::Container*>(&object);
    if (!container)
        return nullptr;
    for (const auto& child : container->children()) {
        // A child is tried before its own descendants, and its whole subtree before the next
        // sibling. Several tests rely on this order when they take the first text field as the
        // title or the body.
        if (auto hit = std::dynamic_pointer_cast<T>(child); hit && (name.empty() || child->name() == name))
            return hit;
        if (auto below = find<T>(*child, name))
            return below;
    }
    return nullptr;
}

// Each test gets a new fixture, so the list of closings starts empty and the stage starts without
// a modal.
class ModalTest : public ::testing::Test {
protected:
    // Shows the modal and records its closing events.
    template <typename T>
    std::shared_ptr<T> show(std::shared_ptr<T> modal)
    {
        // The listener goes on before the modal is shown, so no closing can be missed. It holds
        // the fixture and not the modal, and so does not keep the modal alive.
        modal->addEventListener(Modal::CLOSED, [this](Event& e) { closed.push_back(e.data()); });
        game::ModalHost::showModal(modal);
        return modal;
    }
    void tapButton(const Modal& modal, const std::string& name)
    {
        auto button = find<game::TextButton>(modal, name);
        // The assertion leaves only this helper, not the calling test, so the message names the
        // button that was not found.
        ASSERT_NE(button, nullptr) << name;
        // The bounds are taken in stage coordinates because taps are given in them. They include
        // the card's present scale and position, so the tap meets the button in the middle of a
        // fade as well.
        display::Rectangle r = button->bounds(&kit.stage());
        kit.tap(r.x + r.width / 2, r.y + r.height / 2);
    }
    // The card's frame: content width plus the padding on both sides.
    static double frameWidth(const Modal& modal) { return modal.foreground()->childAt(0)->width(); }

    KitStage kit;
    std::vector<EventData> closed;
};

} // namespace

TEST_F(ModalTest, FadesInAndOutAndReportsClosingOnlyAfterTheFadeOut)
{
    auto dialog = show(std::make_shared<game::ConfirmDialog>("Reset the album?", std::vector<std::string>{"cancel", "ok"}));
    auto card = dialog->foreground();
    // No frame has run yet, so these are the starting values of the fade-in: enlarged by a quarter
    // and invisible.
    EXPECT_EQ(card->scale(), 1.25);
    EXPECT_EQ(card->alpha(), 0);
    EXPECT_EQ(dialog->background()->alpha(), 0);
    // The stage is 375 by 667 points, so the centre is at 187.5 and 333.5. Half a point of
    // tolerance allows for a card placed on whole points.
    EXPECT_NEAR(card->x(), 375 / 2.0, 0.5);  // centred, pivot at its centre
    EXPECT_NEAR(card->y(), 667 / 2.0, 0.5);
    EXPECT_DOUBLE_EQ(card->pivotX(), frameWidth(*dialog) / 2);

    kit.frames(0.2);
    // Half of the 0.4 s has passed, so the linear fade stands at half of its final 0.66.
    EXPECT_NEAR(dialog->background()->alpha(), 0.33, 1e-9);  // linear
    EXPECT_GT(card->alpha(), 0.5);                           // ease-out
    kit.frames(0.2);
    EXPECT_NEAR(dialog->background()->alpha(), 0.66, 1e-9);
    EXPECT_EQ(card->alpha(), 1);
    EXPECT_EQ(card->scale(), 1);

    tapButton(*dialog, "ok");  // the frame of the lift starts the fade-out
    EXPECT_FALSE(dialog->touchable());
    // Stopping four frames early leaves room for the second tap, so that the checks after it still
    // fall before the end of the fade-out.
    kit.frames(0.4 - 4 * KitStage::FRAME);
    tapButton(*dialog, "cancel");  // during the fade-out: untouchable
    EXPECT_TRUE(closed.empty());   // a frame before the end of the fade-out
    EXPECT_NE(dialog->parent(), nullptr);
    kit.frames(2 * KitStage::FRAME);
    // One event with the name of the first button shows that the tap on the other one during the
    // fade-out was ignored.
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].toString(), "ok");
    EXPECT_EQ(dialog->parent(), nullptr);  // removed and disposed by its host
    EXPECT_EQ(kit.modals().modal(), nullptr);
    // Another second of frames would bring out a closing that is reported twice.
    kit.frames(1);
    EXPECT_EQ(closed.size(), 1u);
}

TEST_F(ModalTest, TheBackKeyPressesTheOnlyButtonAndReachesNothingBehindAModal)
{
    struct Case {
        const char* name;
        // A function and not a finished modal, so that each one is built in its own round, after
        // the one before it has gone.
        std::function<std::shared_ptr<Modal>()> make;
        // The name of the only button, which the closing event must carry. Without a value the key
        // has to leave the modal open, as it does with two buttons or with none.
        std::optional<std::string> closesWith;
    } cases[] = {
        {"confirm with retry", [] { return std::make_shared<game::ConfirmDialog>("Offline", std::vector<std::string>{"retry"}); }, "retry"},
        {"confirm with cancel and retry",
         [] { return std::make_shared<game::ConfirmDialog>("Offline", std::vector<std::string>{"cancel", "retry"}); }, std::nullopt},
        {"message box", [] { return std::make_shared<game::MessageBox>("Done."); }, "ok"},
        {"shop information", [] { return std::make_shared<game::ShopInfoDialog>(100); }, "ok"},
        {"picker", [] { return std::make_shared<game::PickerDialog>(std::vector<std::string>{"a", "b"}); }, std::nullopt},
        {"wait", [] { return std::make_shared<game::WaitModal>("Download in progress ..."); }, std::nullopt},
    };
    // A panel's back button and the game session's listener, both at priority 0.
    auto backButton = kit.layer().addChild(std::make_shared<game::BackButton>("back"));
    // Both listeners add to the same counter, so zero means that neither of them heard the key.
    int behind = 0;
    backButton->addEventListener(Event::TRIGGERED, [&](Event&) { ++behind; });
    kit.stage().addEventListener(Event::KEY_DOWN, [&](Event&) { ++behind; });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closed.clear();
        auto modal = show(c.make());
        kit.frames(0.4);
        EXPECT_TRUE(kit.back()) << "the platform's default is prevented";
        // The first press may have started the fade-out already. The modal must go on swallowing
        // the key until it is gone, or a quick double press would reach the panel behind it.
        EXPECT_TRUE(kit.back()) << "a second press while closing is consumed too";
        kit.frames(0.4 + KitStage::FRAME);
        EXPECT_EQ(behind, 0);
        if (c.closesWith) {
            ASSERT_EQ(closed.size(), 1u);
            EXPECT_EQ(closed[0].toString(), *c.closesWith);
        } else {
            EXPECT_TRUE(closed.empty());
            // The modal that ignored the key is still the host's current one. It is dismissed here
            // so that the next round, and the last check after the loop, begin without a modal.
            EXPECT_EQ(kit.modals().modal(), modal.get());
            modal->dismiss();
            kit.frames(0.4 + KitStage::FRAME);
        }
        EXPECT_EQ(kit.modals().modal(), nullptr);
    }
    // The control for the zeros above: the same key now reaches both listeners and adds one for
    // each, which makes two.
    kit.back();
    EXPECT_EQ(behind, 2) << "with no modal the back button and the game hear the key";
}

// The limit is inclusive: 200 characters keep size 20, and the 201st brings it down to 12.
TEST_F(ModalTest, ConfirmTextsOfMoreThan200CharactersAreSetSmaller)
{
    struct Case {
        std::string text;
        double size;
    } cases[] = {
        {std::string(200, 'x'), 20},
        {std::string(201, 'x'), 12},
        {[] {
             std::string greek;
             for (int i = 0; i < 200; ++i)
                 greek += "\xCE\xB1";  // alpha: 200 characters, 400 bytes
             return greek;
         }(),
         20},
    };
    // The dialogs are not closed between rounds; showing the next one replaces the one before.
    for (const Case& c : cases) {
        auto dialog = show(std::make_shared<game::ConfirmDialog>(c.text, std::vector<std::string>{"ok"}));
        auto text = find<display::TextField>(*dialog);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), c.text);
        EXPECT_EQ(text->format().size, c.size) << c.text.size() << " bytes";
        EXPECT_EQ(text->format().font, "Ubuntu-L");
    }
}

// The content takes the smaller of 360 and the stage width less 80: 320 gives 240, 375 gives 295,
// 440 just reaches 360, and 768 would give 688 but is held at 360.
TEST(ModalContentWidth, AtMost360PointsAnd80NarrowerThanTheStage)
{
    struct Case {
        double stageWidth, contentWidth;
    } cases[] = {{320, 240}, {375, 295}, {440, 360}, {768, 360}};
    for (const Case& c : cases) {
        // The width is fixed when the stage is built, so each round needs its own. It must exist
        // before the dialog is shown, as the call names no stage.
        KitStage kit(c.stageWidth, 600);
        auto dialog = std::make_shared<game::MessageBox>("Body", "Title");
        game::ModalHost::showModal(dialog);
        // The frame is wider than the content by the padding, 20 points on each side. A stage of
        // 320 therefore has a frame of 280.
        EXPECT_EQ(dialog->foreground()->childAt(0)->width(), c.contentWidth + 40) << c.stageWidth;
        auto title = find<display::TextField>(*dialog);
        EXPECT_EQ(title->width(), c.contentWidth) << c.stageWidth;
    }
}

TEST_F(ModalTest, ThePickerBandsEveryOtherRowAndReturnsTheIndex)
{
    auto picker = show(std::make_shared<game::PickerDialog>(std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(find<display::Image>(*picker, "line1.5pt"), nullptr);
    // The card's first child is its frame and the second is the content, here the list of rows.
    auto list = std::dynamic_pointer_cast<display::Container>(picker->foreground()->childAt(1));
    ASSERT_NE(list, nullptr);
    std::vector<double> bandTops;
    // Whatever in the list is not a button has to be a band, so a child of another kind would fail
    // the checks below.
    for (const auto& child : list->children())
        if (!std::dynamic_pointer_cast<game::TextButton>(child)) {
            bandTops.push_back(child->y());
            EXPECT_EQ(child->alpha(), 0.5);
            EXPECT_EQ(child->height(), 34);
            EXPECT_EQ(child->width(), 295);
        }
    // Rows are 34 points high, so their tops lie at 0, 34 and 68, and the middle one has no band.
    EXPECT_EQ(bandTops, (std::vector<double>{0, 68}));  // the first and the third row
    // The row buttons are named by their index from zero, so the third entry is found as "2".
    auto c = find<game::TextButton>(*picker, "2");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->text(), "c");
    EXPECT_EQ(c->format().color, game::Config::LINK_COLOR);

    kit.frames(0.4);
    tapButton(*picker, "2");
    kit.frames(0.4 + KitStage::FRAME);
    ASSERT_EQ(closed.size(), 1u);
    // The picker closes with a number, unlike the dialogs that close with a button's name as text.
    // Callers can use it as an index directly.
    EXPECT_TRUE(closed[0].isNumber());
    EXPECT_EQ(closed[0].toInt(), 2);
}

// Three rows of 34 points cover 0 to 102. A tap at 32.5 is still in the first and one at 35 in the
// second; -4 and 106 lie just outside the list and go to the nearest row.
TEST_F(ModalTest, APickerTapNearARowsEdgeChoosesThatRow)
{
    struct Case {
        double intoRow;  // points from the first row's top
        int index;
    } cases[] = {{1, 0}, {32.5, 0}, {35, 1}, {67, 1}, {69, 2}, {-4, 0}, {106, 2}};
    for (const Case& c : cases) {
        closed.clear();
        auto picker = show(std::make_shared<game::PickerDialog>(std::vector<std::string>{"a", "b", "c"}));
        kit.frames(0.4);
        // Measured only after the fade-in, because the card starts enlarged and the rows would lie
        // elsewhere by the time of the tap.
        display::Rectangle first = find<game::TextButton>(*picker, "0")->bounds(&kit.stage());
        kit.tap(first.x + 20, first.y + c.intoRow);
        kit.frames(0.4 + KitStage::FRAME);
        ASSERT_EQ(closed.size(), 1u) << c.intoRow;
        EXPECT_EQ(closed[0].toInt(), c.index) << c.intoRow;
    }
}

TEST_F(ModalTest, AClosedHandlerMayShowTheNextModalAtOnce)
{
    auto first = std::make_shared<game::MessageBox>("First");
    std::shared_ptr<game::MessageBox> second;
    // The handler runs while the host is still closing the first modal, so the host must not clear
    // the new one when it finishes with the old.
    first->addEventListener(Modal::CLOSED, [&](Event&) {
        second = std::make_shared<game::MessageBox>("Second");
        game::ModalHost::showModal(second);
    });
    game::ModalHost::showModal(first);
    kit.frames(0.4);
    tapButton(*first, "ok");
    kit.frames(0.4 + KitStage::FRAME);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->parent(), nullptr);
    // The second modal is current and on the stage although it was shown from within the first
    // one's closing.
    EXPECT_EQ(kit.modals().modal(), second.get());
    EXPECT_NE(second->parent(), nullptr);
    kit.frames(0.4);
    EXPECT_EQ(second->foreground()->alpha(), 1);  // it fades in on its own clock
    EXPECT_TRUE(second->touchable());
}

// Replacing differs from closing: the old modal leaves at once, without a fade-out and without an
// event.
TEST_F(ModalTest, AReplacedModalIsDisposedWithoutClosingAndOnlyTheShownOneMoves)
{
    // The pointer kept here lets the test look at the modal after the host has given it up.
    auto first = show(std::make_shared<game::MessageBox>("First"));
    kit.frames(0.2);
    auto second = show(std::make_shared<game::MessageBox>("Second"));
    EXPECT_EQ(first->parent(), nullptr);
    // Caught halfway through the fade-in. If the host still advanced the replaced modal, a second
    // of frames would take this value to 1.
    double firstAlpha = first->foreground()->alpha();
    kit.frames(1);
    EXPECT_EQ(first->foreground()->alpha(), firstAlpha);
    // Both modals report into the same list, so an empty one shows that neither of them closed.
    EXPECT_TRUE(closed.empty());
    EXPECT_EQ(kit.modals().modal(), second.get());
}

TEST_F(ModalTest, DismissClosesWithoutDataAndThenCallsBack)
{
    auto wait = show(std::make_shared<game::WaitModal>("Download in progress ..."));
    kit.frames(0.1);  // still fading in
    bool calledBack = false;
    // The callback is called at the end of the fade-out, not by this call, so what it captures has
    // to live until then.
    wait->dismiss([&] {
        calledBack = true;
        EXPECT_EQ(closed.size(), 1u);  // the event came first
    });
    // The fade-out takes its full 0.4 s even though the fade-in was cut short at 0.1 s: nothing is
    // called a frame before that, and two frames later it has been.
    kit.frames(0.4 - KitStage::FRAME);
    EXPECT_FALSE(calledBack);
    kit.frames(2 * KitStage::FRAME);
    EXPECT_TRUE(calledBack);
    ASSERT_EQ(closed.size(), 1u);
    // A closing without data lets a listener tell a dismissal from a pressed button, which gives
    // its name.
    EXPECT_TRUE(closed[0].isNone());
}

TEST_F(ModalTest, MessageBoxTitleBodyAndSimpleHtml)
{
    auto plain = show(std::make_shared<game::MessageBox>("Local leaderboards were reset.", "Done"));
    auto title = find<display::TextField>(*plain);
    EXPECT_EQ(title->format().font, "Ubuntu-R");
    EXPECT_EQ(title->format().size, 20);
    // With a title, the title and the body share one container in this order. Without one, the
    // body comes first and starts at the top.
    auto area = std::dynamic_pointer_cast<display::Container>(title->parent()->self());
    auto body = std::dynamic_pointer_cast<display::TextField>(area->childAt(1));
    EXPECT_DOUBLE_EQ(body->y(), title->height() + 25);
    EXPECT_EQ(body->format().font, "Ubuntu-L");
    EXPECT_EQ(body->format().size, 16);
    EXPECT_EQ(body->format().horizontalAlign, display::HorizontalAlign::Left);
    EXPECT_FALSE(body->isHtmlText());

    auto html = show(std::make_shared<game::MessageBox>("Price: <b>100</b> rings"));
    body = find<display::TextField>(*html);
    EXPECT_EQ(body->y(), 0);
    // Tags in the text switch the field to HTML and to another font, while the plain body above
    // keeps "Ubuntu-L".
    EXPECT_TRUE(body->isHtmlText());
    EXPECT_EQ(body->format().font, "Ubuntu-TTF");
    EXPECT_NE(find<game::TextButton>(*html, "ok"), nullptr);
}

TEST(ShopInfoDialog, ExplainsThePacksWithTheirPriceInSmallerTextOnNarrowStages)
{
    // The larger text starts at a stage width of exactly 360; 359 still gets the small one.
    struct Case {
        double stageWidth, textSize;
    } cases[] = {{320, 12}, {359, 12}, {360, 14}, {768, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stageWidth);
        KitStage kit(c.stageWidth, 600);
        auto dialog = std::make_shared<game::ShopInfoDialog>(150);
        game::ModalHost::showModal(dialog);
        // The parts are reached through the parent of the first text field. Their positions are
        // relative to this container, so its right edge lies at the content width.
        auto top = std::dynamic_pointer_cast<display::Container>(find<display::TextField>(*dialog)->parent()->self());
        // The parts are read by index below, so a different number of children has to end the test
        // here.
        ASSERT_EQ(top->numChildren(), 5);
        auto ring = std::dynamic_pointer_cast<display::Image>(top->childAt(0));
        auto title = std::dynamic_pointer_cast<display::TextField>(top->childAt(1));
        auto first = std::dynamic_pointer_cast<display::TextField>(top->childAt(2));
        auto second = std::dynamic_pointer_cast<display::TextField>(top->childAt(3));
        auto picture = std::dynamic_pointer_cast<display::Image>(top->childAt(4));
        // The same rule as for other modals: a stage of 320 leaves 240 points, one of 360 leaves
        // 280.
        const double width = game::Modal::MAX_CONTENT_WIDTH < c.stageWidth - 80 ? game::Modal::MAX_CONTENT_WIDTH : c.stageWidth - 80;

        // The flying ring top right, the title beside it in bold, scaled to fit.
        EXPECT_DOUBLE_EQ(ring->x() + ring->width(), width);
        EXPECT_EQ(ring->y(), 0);
        EXPECT_EQ(title->text(), "Image Packs");
        EXPECT_EQ(title->format().font, "Ubuntu-B");
        EXPECT_TRUE(title->autoScale());
        EXPECT_LE(title->x() + title->width(), ring->x());
        // Two paragraphs of simple HTML, 12 points below the title and 8 apart.
        EXPECT_EQ(first->text(), "On this screen, you can exchange your rings for <b>image packs</b>.");
        // The price in the text is the number given to the constructor.
        EXPECT_EQ(second->text(), "Each pack contains 5 random images and costs 150 rings.");
        for (const auto& paragraph : {first, second}) {
            EXPECT_TRUE(paragraph->isHtmlText());
            EXPECT_EQ(paragraph->format().font, "Ubuntu-TTF");
            EXPECT_EQ(paragraph->format().size, c.textSize);
            EXPECT_EQ(paragraph->format().horizontalAlign, display::HorizontalAlign::Left);
        }
        EXPECT_DOUBLE_EQ(first->y(), title->y() + title->height() + game::ShopInfoDialog::TITLE_GAP);
        EXPECT_DOUBLE_EQ(second->y(), first->y() + first->height() + game::ShopInfoDialog::PARAGRAPH_GAP);
        // The bursting pack centred below them.
        EXPECT_NEAR(picture->x() + picture->width() / 2, width / 2, 0.5);
        EXPECT_GT(picture->y(), second->y() + second->height());
        EXPECT_EQ(dialog->buttonNames(), std::vector<std::string>{"ok"});
    }
}

TEST_F(ModalTest, TriumphDialogCelebratesOnItsOwnClock)
{
    auto dialog = show(std::make_shared<game::TriumphDialog>("Lost Levels", 6));
    std::vector<std::string> texts;
    // A function object is needed because the lambda calls itself and has to capture its own name.
    // Texts are gathered parent first and in the order of the children, which the expected list
    // follows.
    std::function<void(const display::DisplayObject&)> collect = [&](const display::DisplayObject& o) {
        if (auto* text = dynamic_cast<const display::TextField*>(&o))
            texts.push_back(text->text());
        if (auto* c = dynamic_cast<const display::Container*>(&o))
            for (const auto& child : c->children())
                collect(*child);
    };
    collect(*dialog->foreground());
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Album completed!", "You've earned yourself a reward!",
                         "Check out the new Lost Levels game mode - it contains 6 additional images we considered too "
                         "tricky for the main game.",
                         "Are you up for this challenge?", "OK"}));

    // Confetti behind the card, flashes in front of it.
    auto backdrop = std::dynamic_pointer_cast<display::Container>(dialog->background());
    ASSERT_NE(backdrop, nullptr);
    auto confetti = std::dynamic_pointer_cast<display::ParticleSystem>(backdrop->childAt(1));
    // An index of -1 counts from the end, so this is the last child, drawn in front of the card.
    auto flashes = std::dynamic_pointer_cast<display::ParticleSystem>(dialog->childAt(-1));
    ASSERT_NE(confetti, nullptr);
    ASSERT_NE(flashes, nullptr);
    EXPECT_EQ(confetti->emitterX(), 375 / 2.0);
    EXPECT_EQ(confetti->emitterY(), -4);  // half the confetti texture's height above the top
    // Half the stage width to either side of an emitter in the middle spreads the confetti from 0
    // to 375, the whole width.
    EXPECT_EQ(confetti->config().sourcePositionVariance.x, 375 / 2.0);
    EXPECT_EQ(flashes->config().sourcePositionVariance.y, 667 / 2.0);
    EXPECT_EQ(confetti->numParticles(), 0);

    // The frame's colour goes once round the colour circle every 2 s.
    auto frame = std::dynamic_pointer_cast<display::Image>(dialog->foreground()->childAt(0));
    kit.frames(0.5);
    // After 0.5 s of 2 s the hue has gone a quarter of the way round, which is 0.25.
    EXPECT_EQ(frame->color(), display::Color::fromHsv(0.25, 0.1, 0.95));
    EXPECT_GT(confetti->numParticles(), 0);
    EXPECT_GT(flashes->numParticles(), 0);
    kit.frames(1.5);
    // The fanfare: the music fades out for 0.5 s, then "album-full" plays.
    EXPECT_EQ(kit.sounds(), std::vector<std::string>{"album-full"});
    // Two seconds have now run and the hue is back at its start. The sum of many frame times need
    // not hit it exactly, so the red part may differ by one step.
    EXPECT_NEAR(double(display::Color::red(frame->color())), display::Color::red(display::Color::fromHsv(0, 0.1, 0.95)), 1);

    // A modal not advanced stands still.
    int particles = confetti->numParticles();
    kit.modals().show(std::make_shared<game::WaitModal>());
    EXPECT_EQ(confetti->numParticles(), particles);
}

TEST_F(ModalTest, TriumphDialogHeldOnlyByTheHostClosesCleanly)
{
    // Its fade-out ends on its own clock, where the host lets it go.
    kit.modals().show(std::make_shared<game::TriumphDialog>("Lost Levels", 6));
    kit.frames(game::Modal::ANIM_TIME);
    EXPECT_TRUE(kit.back()) << "its one button answers the key";
    kit.frames(game::Modal::ANIM_TIME + 0.1);
    EXPECT_EQ(kit.modals().modal(), nullptr);
}

namespace {
class InputDialogTest : public ModalTest {
protected:
    // The counter is static and outlives a dialog, and a dialog behaves differently when it is the
    // first one shown. Without the reset the tests would depend on the order in which they run.
    void SetUp() override { game::InputDialog::resetNumShown(); }

    std::shared_ptr<game::InputDialog> showInput(std::string defaultText = {}, bool allowCancel = true)
    {
        // The listener added to this dialog holds a plain pointer to it. A shared one would make
        // the dialog keep itself alive through its own listener.
        auto dialog = std::make_shared<game::InputDialog>(game::Config::getText("enterYourName"), std::move(defaultText),
                                                          allowCancel);
        // Before it is shown, as callers do: the host lets it go once it has closed.
        dialog->addEventListener(Modal::CLOSED, [this, d = dialog.get()](Event&) { textWhenClosed = d->text(); });
        return show(dialog);
    }
    // Text and keys enter through the framework and not through the dialog, so they reach an input
    // only while it has the focus.
    void type(const std::string& text) { kit.framework().dispatchTextInput(text); }
    void enter() { kit.framework().dispatchKey(Event::KEY_DOWN, display::Keyboard::ENTER); }

    // Stays without a value until a dialog closes, so closing with an empty text can be told from
    // not closing.
    std::optional<std::string> textWhenClosed;
};
} // namespace

TEST_F(InputDialogTest, TheInputComesAfterTheFirstFadeInAndAtOnceLater)
{
    auto first = showInput("Player");
    EXPECT_NEAR(first->foreground()->y(), 667 / 3.0, 0.5);  // a third down: room for the keyboard
    // One frame before the fade-in ends there is no input yet, and the dialog answers with its
    // default text instead.
    kit.frames(0.4 - KitStage::FRAME);
    EXPECT_EQ(first->textInput(), nullptr);
    EXPECT_EQ(first->text(), "Player");
    kit.frames(2 * KitStage::FRAME);
    ASSERT_NE(first->textInput(), nullptr);
    ui::TextInput& input = *first->textInput();
    EXPECT_TRUE(input.hasFocus());
    EXPECT_EQ(input.text(), "Player");
    EXPECT_EQ(input.maxChars(), 14u);
    EXPECT_EQ(input.textFormat().font, "Ubuntu-TTF");
    EXPECT_EQ(input.textFormat().size, 16);
    EXPECT_EQ(input.textFormat().horizontalAlign, display::HorizontalAlign::Left);
    EXPECT_EQ(input.boxWidth(), 295);
    EXPECT_EQ(input.boxHeight(), 30);
    first->dismiss();
    kit.frames(0.5);

    auto second = showInput();
    // From the second dialog on the input exists after a single frame, but it gets the focus only
    // once the fade-in is over.
    kit.frame();
    ASSERT_NE(second->textInput(), nullptr);
    EXPECT_FALSE(second->textInput()->hasFocus());
    kit.frames(0.4);
    EXPECT_TRUE(second->textInput()->hasFocus());
    EXPECT_EQ(game::InputDialog::numShown(), 2);
}

TEST_F(InputDialogTest, EnterNeedsAnAnswerOkTakesAnyAndFourteenCharactersAtMost)
{
    auto dialog = showInput();
    kit.frames(0.5);
    // The dialog's answer leaves out blanks at the edges, so three of them count as empty. Enter
    // refuses that, while the OK button accepts it and yields an empty text.
    type("   ");
    enter();
    kit.frames(0.5);
    EXPECT_TRUE(closed.empty()) << "enter with blanks leaves the dialog open";
    EXPECT_TRUE(dialog->textInput()->hasFocus());

    tapButton(*dialog, "ok");
    kit.frames(0.5);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].toString(), "ok");
    EXPECT_EQ(textWhenClosed, "");

    closed.clear();
    dialog = showInput();
    kit.frames(0.5);
    type("  Maximilian Alexander");
    // The two leading blanks count towards the 14 characters: 2 and the 12 of "Maximilian A". The
    // dialog's own text drops them afterwards.
    EXPECT_EQ(dialog->textInput()->text(), "  Maximilian A");
    enter();
    // The focus goes at once with Enter, before the fade-out has run.
    EXPECT_FALSE(dialog->textInput()->hasFocus());
    kit.frames(0.5);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].toString(), "ok");
    EXPECT_EQ(textWhenClosed, "Maximilian A");
}

TEST_F(InputDialogTest, CancelOrOkAloneAndTheBackKey)
{
    auto dialog = showInput("Anna");
    EXPECT_EQ(dialog->buttonNames(), (std::vector<std::string>{"cancel", "ok"}));
    kit.frames(0.5);
    kit.back();
    kit.frames(0.5);
    EXPECT_TRUE(closed.empty()) << "two buttons: the back key does nothing";
    tapButton(*dialog, "cancel");
    kit.frames(0.5);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].toString(), "cancel");
    // Cancelling leaves the text readable, so a caller has to look at the button's name and not at
    // the text.
    EXPECT_EQ(textWhenClosed, "Anna");

    closed.clear();
    // Without Cancel the dialog has one button, and the back key presses it as in other modals.
    dialog = showInput("Anna", false);
    EXPECT_EQ(dialog->buttonNames(), std::vector<std::string>{"ok"});
    kit.frames(0.5);
    kit.back();
    kit.frames(0.5);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].toString(), "ok");
}

TEST_F(ModalTest, ShowMessageBoxShowsOneThroughTheHost)
{
    game::MessageBox::show("Local leaderboards were reset to standard entries.");
    // The static call hands back no box here, so it is fetched from the host.
    auto* box = dynamic_cast<game::MessageBox*>(kit.modals().modal());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->buttonNames(), std::vector<std::string>{"ok"});
    EXPECT_NE(box->parent(), nullptr);
}
