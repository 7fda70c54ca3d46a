// The pause board's layout and buttons.

#include "BoardTest.h"

#include "game/components/RingCounter.h"
#include "game/components/SummaryBox.h"
#include "game/utils/BackButton.h"
#include "game/utils/DirectionalButton.h"
#include "game/utils/TextFieldEx.h"
#include "platform/display/Stage.h"

using game::GameMode;
using game::PauseBoard;

namespace {

class PauseBoardTest : public testsupport::BoardTest {};

TEST_F(PauseBoardTest, ButtonsAndCounterSitAtTheEdgesAndTheContentsBetweenThem)
{
    PauseBoard& b = makeBoard(GameMode::classic(), 300, 480);
    EXPECT_EQ(b.exitButton().x(), 7.5);
    EXPECT_EQ(b.exitButton().y(), 15);
    EXPECT_EQ(b.exitButton().text(), "exit to menu");
    EXPECT_EQ(b.continueButton().text(), "continue game");
    EXPECT_EQ(b.continueButton().direction(), game::DirectionalButton::RIGHT);
    EXPECT_DOUBLE_EQ(b.continueButton().x() + b.continueButton().width(), 300 - 30);
    EXPECT_DOUBLE_EQ(b.continueButton().y() + b.continueButton().height(), 480 - 15);
    EXPECT_DOUBLE_EQ(b.ringCounter().x() + b.ringCounter().rightWidth(), 300 - 15);
    EXPECT_EQ(b.ringCounter().numRings(), 5);
    EXPECT_FALSE(b.ringCounter().touchable());
    EXPECT_EQ(b.contents().x(), 30);

    // A longer text keeps the button's right edge in place.
    b.setContinueButtonText("play again, and again");
    EXPECT_DOUBLE_EQ(b.continueButton().x() + b.continueButton().width(), 300 - 30);
    EXPECT_EQ(b.continueButtonText(), "play again, and again");
}

TEST_F(PauseBoardTest, TitleLevelScoreAndRingsShowInTheSummary)
{
    PauseBoard& b = makeBoard(GameMode::classic());
    b.setTitle("Pause");
    b.setLevel(3);
    b.setScore(1234);
    b.setNumFoundRings(7);
    EXPECT_EQ(b.title(), "Pause");
    EXPECT_EQ(b.level(), 3);
    EXPECT_EQ(b.summaryBox().levelField().text(), "3");
    EXPECT_EQ(b.summaryBox().scoreField().text(), "1234");
    EXPECT_EQ(b.summaryBox().ringsField().text(), "7");
    EXPECT_EQ(b.numFoundRings(), 7);
    EXPECT_TRUE(b.summaryBox().scoreField().visible());

    // Zen has no levels to lose and no scores: the rings row comes first, the score row
    // is hidden.
    auto zen = std::make_shared<game::SummaryBox>(200, GameMode::zen().canFail(), GameMode::zen().hasScores());
    EXPECT_EQ(zen->ringsField().y(), 0);
    EXPECT_FALSE(zen->scoreField().visible());
    EXPECT_EQ(zen->scoreField().y(), game::SummaryBox::ROW_SPACING);
}

TEST_F(PauseBoardTest, ButtonsAndTheBackKeyFireTheirEvents)
{
    PauseBoard& b = makeBoard(GameMode::classic());
    tapOn(b.continueButton());
    tapOn(b.exitButton());
    EXPECT_TRUE(stage().back());
    EXPECT_EQ(events, (std::vector<std::string>{"continue", "exit", "exit"}));

    // A hidden board does not leave; a cancelled press fires nothing.
    events.clear();
    b.setVisible(false);
    stage().back();
    b.setVisible(true);
    display::Point p = centreOf(b.continueButton());
    stage().down(p.x, p.y);
    EXPECT_TRUE(b.continueButton().isDown());
    b.cancelAllButtons();
    stage().up(p.x, p.y);
    EXPECT_TRUE(events.empty());
}

} // namespace
