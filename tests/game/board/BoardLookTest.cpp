// The pause board as the player sees it, drawn by the real renderer on llvmpipe over
// the blurred title photo, on a phone (320 x 480) and a tablet (768 x 1024) at the
// session's board width: at pause, and after a lost level's conclusion with the
// leaderboard and the trade hint. The test binary has one screen, the tablet's; the
// phone is its top left corner, clipped, and its shot is cut from the frame. With
// QUIBLY_KIT_SHOTS=DIR the frames are written there as PNG (docs/screenshots/board
// holds the ones looked at).

#include "BoardTest.h"

#include "game/board/LeaderboardBox.h"
#include "game/board/RingCounter.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/base/Helpers.h"
#include "game/kit/BackButton.h"
#include "game/kit/DirectionalButton.h"
#include "game/kit/KitHelpers.h"
#include "platform/display/scene/Image.h"
#include "platform/display/text/TextField.h"

using display::Rectangle;
using game::Config;
using game::GameMode;
using game::PauseBoard;

namespace {

struct Screen {
    const char* name;
    double width;
    double height;
};

class BoardLookTest : public testsupport::BoardTest, public ::testing::WithParamInterface<Screen> {
protected:
    // The session's rule: a tenth of the width as margin, the board 300 to 450 wide.
    static double boardWidth(double width)
    {
        double w = width - 0.1 * width;
        return w < 300 ? std::min(width, 300.0) : std::min(w, 450.0);
    }

    static constexpr double kStageWidth = 768;
    static constexpr double kStageHeight = 1024;

    PauseBoard& show()
    {
        const Screen& s = GetParam();
        auto& kit = stage(kStageWidth, kStageHeight, testsupport::KitStage::Screen::Headless);
        auto screen = std::make_shared<display::Container>();
        screen->setMask(game::KitHelpers::createQuad(s.width, s.height));
        kit.layer().addChild(screen);
        auto backdrop = std::make_shared<display::Image>(game::Assets::getTexture("title-blurred"));
        backdrop->setHeight(s.height);
        backdrop->setScaleX(backdrop->scaleY());
        backdrop->setX((s.width - backdrop->width()) / 2);
        screen->addChild(backdrop);
        double w = boardWidth(s.width);
        PauseBoard& b = makeBoard(GameMode::classic(), w, s.height, 42, 1250);
        b.setX(s.width - w);
        screen->addChild(board);
        return b;
    }

    // The screen's part of the frame, kept when asked for.
    void shoot(const std::string& name)
    {
        platform::Bitmap frame = stage().shot();
        ASSERT_EQ(frame.width, int(2 * kStageWidth));
        int w = int(2 * GetParam().width);
        int h = int(2 * GetParam().height);
        platform::Bitmap shot(w, h);
        for (int y = 0; y < h; ++y)
            std::copy_n(frame.pixel(0, y), 4 * w, shot.pixel(0, y));
        testsupport::KitStage::keep(shot, name + "-" + GetParam().name);
    }

    // Every text that shows lies inside the screen and inside its own box.
    void expectTextsOnScreen(const display::DisplayObject& object)
    {
        if (!object.visible())
            return;
        if (auto* field = dynamic_cast<const display::TextField*>(&object); field && !field->text().empty()) {
            Rectangle r = field->bounds(nullptr);
            Rectangle text = field->textBounds();
            EXPECT_GE(r.x, -0.5) << field->text();
            EXPECT_LE(r.x + r.width, GetParam().width + 0.5) << field->text();
            EXPECT_LE(text.width, field->boxWidth() + 0.5) << field->text();
        }
        if (auto* container = dynamic_cast<const display::Container*>(&object))
            for (const auto& child : container->children())
                expectTextsOnScreen(*child);
    }

    double continueTop() const { return board->continueButton().bounds(nullptr).y; }
};

TEST_P(BoardLookTest, AtPauseWithTheTradeHint)
{
    PauseBoard& b = show();
    b.setTitle(Config::getText("pause"));
    b.setLevel(3);
    b.setScore(1240);
    b.setNumFoundRings(7);
    Rectangle contents = b.contents().bounds(nullptr);
    EXPECT_GE(contents.y, b.exitButton().bounds(nullptr).y + b.exitButton().height());
    EXPECT_LE(contents.y + contents.height, continueTop());
    expectTextsOnScreen(b);
    shoot("board-pause");
}

TEST_P(BoardLookTest, AfterAConclusionWithTheLeaderboard)
{
    PauseBoard& b = show();
    Config::setLastPlayerName("Ann <&> Co");
    auto board2 = GameMode::classic().localLeaderboard();
    board2.addEntry(std::string("Maximiliane-Alexandra"), 6800);
    b.setTitle(Config::getText("gameOver"));
    b.setContinueButtonText(Config::getText("playAgain"));
    b.setShowScoreInfo(false);
    b.setShowTradeInfo(true);
    b.setLevel(5);
    b.setScore(7350);
    b.concludeSession(7350, 12);
    advance(4.3);  // the icon is in the air
    ASSERT_NE(b.leaderboardBox(), nullptr);
    Rectangle list = b.leaderboardBox()->bounds(nullptr);
    Rectangle trade = b.tradeInfo()->bounds(nullptr);
    EXPECT_LE(list.y + list.height, continueTop());
    EXPECT_GE(b.contents().bounds(nullptr).y, trade.y + trade.height - 20);
    expectTextsOnScreen(b);
    shoot("board-gameover");
}

// Rings in flight show only above the title line, where the mask lets them. Without
// the score info the title sits low enough that even a phone shows the whole arc.
TEST_P(BoardLookTest, RingsFlyAboveTheTitleLineOnly)
{
    PauseBoard& b = show();
    b.setTitle(Config::getText("gameOver"));
    b.setShowScoreInfo(false);
    double lineY = b.ringLayer().localToGlobal({0, 0}).y;
    Rectangle above{b.x(), 0, b.boardWidth(), lineY - 2};
    Rectangle below{b.x(), lineY + 3, b.boardWidth(), 100};
    auto goldPixels = [](const platform::Bitmap& frame, const Rectangle& r) {
        int count = 0;
        for (int y = int(2 * r.y); y < int(2 * (r.y + r.height)); ++y)
            for (int x = int(2 * r.x); x < int(2 * (r.x + r.width)); ++x) {
                const std::uint8_t* p = frame.pixel(x, y);
                count += p[0] > 200 && p[1] > 150 && p[1] < 225 && p[2] < 80;
            }
        return count;
    };
    platform::Bitmap still = stage().shot();  // only the counter's ring is gold
    b.setNumRingsAnimated(40);
    advance(0.5);
    ASSERT_GT(b.ringLayer().numChildren(), 3);
    platform::Bitmap flying = stage().shot();
    EXPECT_GT(goldPixels(flying, above), goldPixels(still, above) + 100);
    EXPECT_EQ(goldPixels(flying, below), 0);
    shoot("board-rings");
}

INSTANTIATE_TEST_SUITE_P(Screens, BoardLookTest,
                         ::testing::Values(Screen{"phone", 320, 480}, Screen{"tablet", 768, 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
