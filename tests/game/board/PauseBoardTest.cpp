// The pause board's layout and buttons.

#include "BoardTest.h"

#include "game/board/RingCounter.h"
#include "game/board/ScoreInfo.h"
#include "game/board/SummaryBox.h"
#include "game/kit/BackButton.h"
#include "game/kit/DirectionalButton.h"
#include "game/kit/TextButton.h"
#include "game/kit/TextFieldEx.h"
#include "platform/display/scene/Image.h"
#include "platform/display/scene/Stage.h"
#include "platform/display/text/TextField.h"

using game::GameMode;
using game::PauseBoard;

namespace {

// Adds nothing to the shared board fixture; the separate type gives these tests a suite name of
// their own.
class PauseBoardTest : public testsupport::BoardTest {};

TEST_F(PauseBoardTest, ButtonsAndCounterSitAtTheEdgesAndTheContentsBetweenThem)
{
    // The returned reference points to a board that the fixture holds, so it stays good while that
    // board is there.
    PauseBoard& b = makeBoard(GameMode::classic(), 300, 480);
    EXPECT_EQ(b.exitButton().x(), 7.5);
    EXPECT_EQ(b.exitButton().y(), 15);
    EXPECT_EQ(b.exitButton().text(), "exit to menu");
    EXPECT_EQ(b.continueButton().text(), "continue game");
    EXPECT_EQ(b.continueButton().direction(), game::DirectionalButton::RIGHT);
    // The right edge is checked rather than x, since the width follows from the text. Here it has
    // to be at 270.
    EXPECT_DOUBLE_EQ(b.continueButton().x() + b.continueButton().width(), 300 - 30);
    EXPECT_DOUBLE_EQ(b.continueButton().y() + b.continueButton().height(), 480 - 15);
    // The counter's origin is not at its left edge: its number extends to the left and its ring to
    // the right, so the right edge is x plus rightWidth, here 285.
    EXPECT_DOUBLE_EQ(b.ringCounter().x() + b.ringCounter().rightWidth(), 300 - 15);
    EXPECT_EQ(b.ringCounter().numRings(), 5);
    EXPECT_FALSE(b.ringCounter().touchable());
    EXPECT_EQ(b.contents().x(), 30);

    // A longer text keeps the button's right edge in place.
    b.setContinueButtonText("play again, and again");
    // The button grows to the left: x has to shrink by as much as the width gains, or the text
    // would run towards the screen edge.
    EXPECT_DOUBLE_EQ(b.continueButton().x() + b.continueButton().width(), 300 - 30);
    EXPECT_EQ(b.continueButtonText(), "play again, and again");
}

TEST_F(PauseBoardTest, TitleLevelScoreAndRingsShowInTheSummary)
{
    PauseBoard& b = makeBoard(GameMode::classic());
    b.setTitle("Pause");
    b.setLevel(3);
    b.setScore(1234);
    // Unlike setNumRingsAnimated, this sets the number at once, so the summary can be read without
    // advancing time.
    b.setNumFoundRings(7);
    EXPECT_EQ(b.title(), "Pause");
    EXPECT_EQ(b.level(), 3);
    EXPECT_EQ(b.summaryBox().levelField().text(), "3");
    EXPECT_EQ(b.summaryBox().scoreField().text(), "1234");
    EXPECT_EQ(b.summaryBox().ringsField().text(), "7");
    EXPECT_EQ(b.numFoundRings(), 7);
    EXPECT_TRUE(b.summaryBox().scoreField().visible());

    // The score info's details button works where the board shows it.
    auto& info = dynamic_cast<const game::ScoreInfo&>(b.scoreInfo());
    ASSERT_NE(info.detailsButton(), nullptr);
    // A tap through the stage, not a call of toggleDetails: it also shows that nothing on the
    // board covers the button.
    tapOn(*info.detailsButton());
    EXPECT_TRUE(info.showsDetails());
    EXPECT_EQ(info.differenceValue().text(), "200 + 1 per image");

    // Zen has no levels to lose and no scores: the rings row comes first, the score row
    // is hidden.
    auto zen = std::make_shared<game::SummaryBox>(200, GameMode::zen().canFail(), GameMode::zen().hasScores());
    EXPECT_EQ(zen->ringsField().y(), 0);
    EXPECT_FALSE(zen->scoreField().visible());
    // The hidden score row still has its place, one row spacing below the rings.
    EXPECT_EQ(zen->scoreField().y(), game::SummaryBox::ROW_SPACING);
}

TEST_F(PauseBoardTest, ButtonsAndTheBackKeyFireTheirEvents)
{
    PauseBoard& b = makeBoard(GameMode::classic());
    tapOn(b.continueButton());
    tapOn(b.exitButton());
    // The back key counts as handled and fires the same event as the exit button, hence "exit"
    // twice in the list.
    EXPECT_TRUE(stage().back());
    EXPECT_EQ(events, (std::vector<std::string>{"continue", "exit", "exit"}));

    // A hidden board does not leave; a cancelled press fires nothing.
    events.clear();
    b.setVisible(false);
    stage().back();
    b.setVisible(true);
    // The album link is on the board just while the trade hint is shown, and the loop below needs
    // it there to press it.
    b.setShowTradeInfo(true);
    for (const display::DisplayObject* button :
         std::initializer_list<const display::DisplayObject*>{&b.continueButton(), &b.exitButton(), &albumLink()}) {
        display::Point p = centreOf(*button);
        stage().down(p.x, p.y);
        // Cancelled between press and release, so the release must not count as a tap. The single
        // check after the loop covers these presses and the hidden board's back key.
        b.cancelAllButtons();
        stage().up(p.x, p.y);
    }
    EXPECT_TRUE(events.empty());
}

TEST_F(PauseBoardTest, TheTradeHintSitsUnderTheCounterLinksToTheAlbumAndItsIconHops)
{
    PauseBoard& b = makeBoard(GameMode::zen(), 300, 480);
    // The hint exists from the start but has no parent until it is shown, so the accessor can be
    // used before that.
    EXPECT_EQ(b.tradeInfo()->parent(), nullptr);
    double centreWithout = b.contents().y();
    b.setShowTradeInfo(true);
    ASSERT_EQ(b.tradeInfo()->parent(), &b);
    EXPECT_DOUBLE_EQ(b.tradeInfo()->y(), b.ringCounter().y() + b.ringCounter().height() + 20);
    // The hint takes height under the counter, and the contents move down to sit in what is left.
    EXPECT_GT(b.contents().y(), centreWithout);

    EXPECT_EQ(albumLink().text(), "Go to 'My Images' ...");
    tapOn(albumLink());
    // The event names its target, which tells this exit from the plain one of the exit button.
    EXPECT_EQ(events, std::vector<std::string>{"exit:Album"});

    // One hop a second, 20 points high, squashed as it lands and takes off.
    const display::Image& icon = b.tradeIcon();
    double ground = icon.y();
    // The squash keeps the icon's area: 1.25 * 0.8 = 1.
    EXPECT_DOUBLE_EQ(icon.scaleX(), 1.25);
    EXPECT_DOUBLE_EQ(icon.scaleY(), 0.8);
    b.advanceTime(0.1);
    EXPECT_NEAR(icon.scaleX(), 1, 1e-9);
    b.advanceTime(0.4);
    // Half a second in, the icon is at the top of its hop. y grows downwards, so higher means
    // ground - 20.
    EXPECT_NEAR(icon.y(), ground - 20, 1e-6);
    b.advanceTime(0.5);
    EXPECT_NEAR(icon.y(), ground, 1e-6);
    EXPECT_DOUBLE_EQ(icon.scaleY(), 0.8);
    // At 1.5 s the second hop is at its top, which shows that the animation repeats.
    b.advanceTime(0.5);
    EXPECT_NEAR(icon.y(), ground - 20, 1e-6);

    b.setShowTradeInfo(false);
    EXPECT_DOUBLE_EQ(b.contents().y(), centreWithout);
}

} // namespace
