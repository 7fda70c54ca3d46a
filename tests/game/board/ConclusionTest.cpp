// Concluding a session on the pause board: the local leaderboard and its unveiling,
// the name dialog, skipping the count with a touch, and the lock.

#include "BoardTest.h"

#include "game/board/LeaderboardBox.h"
#include "game/board/RingCounter.h"
#include "game/data/Config.h"
#include "game/data/GameKit.h"
#include "game/data/LeaderboardEntry.h"
#include "game/kit/BackButton.h"
#include "game/kit/DirectionalButton.h"
#include "platform/display/text/TextField.h"
#include "platform/runtime/Device.h"
#include "support/ScriptedGameServices.h"

using game::Config;
using game::GameMode;
using game::LeaderboardBox;
using game::PauseBoard;

namespace {

// Long enough for any count (2.7 s) and the leaderboard's entrance (0.75 s).
constexpr double kConclusionTime = 4;

// A conclusion runs in order: concludeSession locks the board, the rings are counted, the list
// moves in, and the lock opens when it is in place. A touch can bring the list in before the count
// ends. The tests pick their advance() times to stop inside one of these steps or past them.
class ConclusionTest : public testsupport::BoardTest {
protected:
    // The default board's best is 10000: more is rank 0.
    static constexpr int kTopScore = 20000;

    // For use once the list shows: the expectation reports a missing box but does not end the
    // call.
    const LeaderboardBox& box() const
    {
        EXPECT_NE(board->leaderboardBox(), nullptr);
        return *board->leaderboardBox();
    }
    // Taps the middle of the box's edit area.
    void tapEditArea()
    {
        // editArea is in the box's own coordinates, while the stage takes taps in its own, so the
        // middle is converted first.
        display::Rectangle area = box().editArea();
        display::Point p = box().localToGlobal({area.x + area.width / 2, area.y + area.height / 2});
        stage().tap(p.x, p.y);
    }
};

TEST_F(ConclusionTest, ScoreZeroAddsNothingShowsTheTopWithoutHighlightAndSoundsBad)
{
    PauseBoard& b = makeBoard(GameMode::classic());
    int before = GameMode::classic().localLeaderboard().numEntries();
    b.concludeSession(0, 0);
    EXPECT_TRUE(b.positionLocked());
    advance(kConclusionTime);
    EXPECT_FALSE(b.positionLocked());
    EXPECT_EQ(GameMode::classic().localLeaderboard().numEntries(), before);
    // A score of zero gets no rank: -1 stands for no line of the player's, and the list then opens
    // at its top. The player's line is otherwise set in bold, hence the search for the tag.
    EXPECT_EQ(box().highlightedRank(), -1);
    EXPECT_EQ(box().firstVisibleIndex(), 0);
    EXPECT_EQ(box().namesField().text().find("<b>"), std::string::npos);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(soundCount("rank-bad"), 1);
    EXPECT_FALSE(stage().log().contains("submit"));
}

TEST_F(ConclusionTest, RankSoundsFollowTheRankOnceTheListIsUnveiled)
{
    stage();
    Config::setLastPlayerName("Ann");
    struct Case {
        int score;
        const char* sound;
    };
    // 10000 is the best default entry, 1000 the lowest of ten; 500 still makes the list.
    for (const Case& c : {Case{20000, "rank-top"}, Case{9500, "rank-good"}, Case{8500, "rank-good"},
                          Case{7500, nullptr}}) {
        SCOPED_TRACE(c.score);
        // Each case needs the list anew, or the 20000 entered by the first would push the later
        // scores down a rank and could change their sounds.
        game::LocalLeaderboard::resetStore();
        GameMode::classic().localLeaderboard().clear();
        PauseBoard& b = makeBoard(GameMode::classic());
        stage().clearSounds();
        b.concludeSession(c.score, 0);
        // With no rings to count the list sets off at once. At 0.5 s it is still short of its 0.75
        // s entrance, so nothing may have sounded.
        advance(0.5);
        EXPECT_TRUE(stage().sounds().empty());
        advance(kConclusionTime);
        std::vector<std::string> rankSounds;
        for (const std::string& s : stage().sounds())
            if (s.rfind("rank-", 0) == 0)
                rankSounds.push_back(s);
        EXPECT_EQ(rankSounds, c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
        EXPECT_EQ(b.leaderboardBox()->namesField().text().find("Ann") != std::string::npos, true);
        // makeBoard only replaces the fixture's pointer, so the old board has to leave the stage
        // here or it would stay there beside the next one.
        board->removeFromParent(display::Dispose::Yes);
        board.reset();
    }
}

TEST_F(ConclusionTest, ANewTopRankWithoutAStoredNameAsksForItWithTheServicesName)
{
    PauseBoard& b = makeBoard(GameMode::classic());
    b.setDefaultPlayerName("Alice");
    b.concludeSession(kTopScore, 0);
    advance(0.1);
    // Nothing to count: the list shows and the dialog opens at once.
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->text(), "Alice");
    EXPECT_EQ(dialog()->buttonNames(), (std::vector<std::string>{"cancel", "ok"}));
    // The score takes rank 0 before its name is known; the line stays nameless until the dialog is
    // answered.
    EXPECT_EQ(box().highlightedRank(), 0);
    EXPECT_EQ(box().highlightedName(), "");

    // The game stood still under the dialog; the entrance goes on after it.
    answerDialog("ok", std::string("  Bob "));
    // The answer is trimmed, then kept in three places: as the last player name, in the
    // leaderboard entry and in the box's text.
    EXPECT_EQ(Config::lastPlayerName(), std::optional<std::string>("Bob"));
    EXPECT_EQ(GameMode::classic().localLeaderboard().getEntry(0)->playerName, "Bob");
    EXPECT_NE(box().namesField().text().find("<b>1. Bob</b>"), std::string::npos);
    // answerDialog moves the stage's frames but not the board's clock, so no more than 0.1 s of
    // the entrance has run. The next second covers the rest and brings the sound, once.
    EXPECT_TRUE(b.positionLocked());
    advance(1);
    EXPECT_FALSE(b.positionLocked());
    EXPECT_EQ(soundCount("rank-top"), 1);
}

TEST_F(ConclusionTest, WithoutAServicesNameOnlyOkAndABlankAnswerAsksAgain)
{
    PauseBoard& b = makeBoard(GameMode::classic());
    b.concludeSession(kTopScore, 0);
    advance(0.1);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->buttonNames(), std::vector<std::string>{"ok"});
    answerDialog("ok", std::string("   "));
    // Three spaces trim to nothing, which counts as no answer. The first dialog has faded by now,
    // so this is a new one, and still without a cancel button as there is no name to fall back on.
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->buttonNames(), std::vector<std::string>{"ok"});
    EXPECT_FALSE(Config::lastPlayerName().has_value());
    answerDialog("ok", std::string("Cy"));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(box().highlightedName(), "Cy");
    (void)b;
}

TEST_F(ConclusionTest, AStoredNameNeedsNoDialogAndTheEditMarkReopensIt)
{
    PauseBoard& b = makeBoard(GameMode::classic());
    Config::setLastPlayerName("Dora");
    b.setDefaultPlayerName("Alice");
    b.concludeSession(kTopScore, 3);
    advance(kConclusionTime);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(box().highlightedName(), "Dora");
    EXPECT_NE(box().namesField().text().find("edit</font>"), std::string::npos);
    ASSERT_FALSE(box().editArea().isEmpty());

    tapEditArea();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->text(), "Dora");
    // Cancel is offered as there is a name to go back to; the Eve typed before it must reach
    // neither the list nor the settings.
    EXPECT_EQ(dialog()->buttonNames(), (std::vector<std::string>{"cancel", "ok"}));
    answerDialog("cancel", std::string("Eve"));
    EXPECT_EQ(box().highlightedName(), "Dora");
    EXPECT_EQ(Config::lastPlayerName(), std::optional<std::string>("Dora"));

    // A swipe that began on the line forgets it.
    display::Rectangle area = box().editArea();
    display::Point p = box().localToGlobal({area.x + 5, area.y + area.height / 2});
    stage().down(p.x, p.y);
    // Drops the touch between press and lift, so lifting on the same spot no longer counts as a
    // tap.
    b.cancelAllButtons();
    stage().up(p.x, p.y);
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(ConclusionTest, ATouchDuringTheCountShowsTheListAtOnceWhileTheCountGoesOn)
{
    PauseBoard& b = makeBoard(GameMode::classic(), 300, 480, 10, 0);
    Config::setLastPlayerName("Ann");
    b.concludeSession(500, 200);
    advance(0.3);
    EXPECT_EQ(b.leaderboardBox(), nullptr);
    // Anywhere on the board, not only on a button.
    stage().tap(150, 250);
    EXPECT_NE(b.leaderboardBox(), nullptr);
    // Past the 0.75 s entrance but inside the count: the lock follows the list, not the counter.
    advance(0.8);
    EXPECT_FALSE(b.positionLocked());
    EXPECT_GT(b.ringCounter().numRings(), 0);
    EXPECT_LT(b.ringCounter().numRings(), 200);
    advance(2);
    EXPECT_EQ(b.ringCounter().numRings(), 200);
    // Counting's end does not show the list a second time.
    EXPECT_EQ(soundCount("rank-good") + soundCount("rank-top") + soundCount("rank-bad"), 0);
    EXPECT_EQ(box().highlightedRank(), 10);
}

TEST_F(ConclusionTest, ButtonsLinkAndBackKeyDoNothingUntilTheListIsInPlace)
{
    PauseBoard& b = makeBoard(GameMode::classic());
    Config::setLastPlayerName("Ann");
    b.setShowTradeInfo(true);
    b.concludeSession(kTopScore, 20);
    advance(0.2);
    tapOn(b.continueButton());
    tapOn(b.exitButton());
    tapOn(albumLink());
    stage().back();
    EXPECT_TRUE(events.empty());
    // The taps ended the count: the list moves in and the board unlocks at its end.
    ASSERT_NE(b.leaderboardBox(), nullptr);
    // 0.7 s stops just short of the 0.75 s entrance and the 0.1 s further down passes it, so the
    // lock is tried on both sides of its end.
    advance(0.7);
    EXPECT_TRUE(b.positionLocked());
    stage().back();
    EXPECT_TRUE(events.empty());
    advance(0.1);
    EXPECT_FALSE(b.positionLocked());
    tapOn(b.continueButton());
    stage().back();
    EXPECT_EQ(events, (std::vector<std::string>{"continue", "exit"}));
}

TEST_F(ConclusionTest, TheScoreGoesToBothOnlineBoardsTaggedOne)
{
    auto services = std::make_shared<testsupport::ScriptedGameServices>();
    services->signedIn = true;
    services->gameCenter = true;
    // GameKit's state is static and outlives a test, so it is cleared here and again at the end.
    game::GameKit::reset();
    game::GameKit::usePlatform(services);
    game::GameKit::init(nullptr);
    game::GameKit::authenticate(nullptr);
    auto& loop = platform::RunLoop::main();
    loop.runUntil([] { return game::GameKit::isIdle(); }, 60000);

    PauseBoard& b = makeBoard(GameMode::bonus());
    b.concludeSession(1234, 0);
    // Being idle is not enough, as it may hold before the sending has begun; the count of two is
    // waited for as well. If it is not reached, the assert below stops before the indexing.
    loop.runUntil([&] { return game::GameKit::isIdle() && services->submissions().size() >= 2; }, 60000);
    ASSERT_EQ(services->submissions().size(), 2u);
    EXPECT_EQ(services->submissions()[0].leaderboardID, GameMode::bonus().globalLeaderboardID());
    EXPECT_EQ(services->submissions()[1].leaderboardID, GameMode::bonus().clubLeaderboardID());
    for (const auto& s : services->submissions()) {
        EXPECT_EQ(s.score, 1234);
        EXPECT_EQ(s.tag, "1");
    }
    EXPECT_EQ(GameMode::bonus().localLeaderboard().getEntry(8)->score, 1234);
    game::GameKit::reset();
}

TEST_F(ConclusionTest, TheListSitsLowerByHalfTheTradeHintEvenWhenTheHintCameDuringTheMove)
{
    PauseBoard& b = makeBoard(GameMode::classic());
    b.setShowScoreInfo(false);
    b.concludeSession(0, 0);
    advance(kConclusionTime);
    double withoutHint = b.contents().y();
    b.setShowTradeInfo(true);
    double hintHeight = b.tradeInfo()->childAt(0)->height();  // the band
    EXPECT_NEAR(b.contents().y(), withoutHint + hintHeight / 2, 1e-9);
    b.setShowTradeInfo(false);

    b.removeLeaderboard();
    // removeLeaderboard has brought the score info back; it is hidden again so that the heights
    // compare with the first run.
    b.setShowScoreInfo(false);
    b.concludeSession(0, 0);
    advance(0.3);
    // Comes 0.3 s into the 0.75 s entrance: the list must still end at the height it gets when the
    // hint comes afterwards.
    b.setShowTradeInfo(true);
    advance(1);
    EXPECT_NEAR(b.contents().y(), withoutHint + hintHeight / 2, 1e-9);
}

// A phone's game over with a full list stands the contents as high as they go: the
// title still starts below the trade hint's band, which begins 20 points below the
// counter's number (the counter is as high as its number, not its ring).
struct PhoneInLanguage {
    const char* language;
    double width, height;  // the stages of 750 x 1334 and 640 x 1136 pixels at 326 dpi
    double boardWidth;     // the session's board on them
};

class TradeHintOnPhonesTest : public ConclusionTest, public ::testing::WithParamInterface<PhoneInLanguage> {};

TEST_P(TradeHintOnPhonesTest, TheBandEndsAboveTheGameOverTitle)
{
    const PhoneInLanguage& p = GetParam();
    // Sets the size for the whole test: makeBoard calls stage() with the defaults, but by then
    // gets this one back.
    stage(p.width, p.height);
    // The kit speaks English: the settings again, in the language asked for.
    platform::Device::setPreferredLanguages({p.language});
    Config::reset();
    Config::init();
    ASSERT_EQ(Config::activeLanguage(), p.language);
    game::LocalLeaderboard list = GameMode::classic().localLeaderboard();
    for (int i = 0; i < game::LocalLeaderboard::MAX_NUM_ENTRIES; ++i)
        list.addEntry(std::string("Player"), 1000 * (i + 1));

    PauseBoard& b = makeBoard(GameMode::classic(), p.boardWidth, p.height, 20, 150);
    b.setX(p.width - p.boardWidth);
    EXPECT_EQ(b.ringCounter().height(), 20);
    EXPECT_EQ(b.ringCounter().bounds(&b).y, 15);
    b.setTitle(Config::getText("gameOver"));
    b.setShowScoreInfo(false);
    b.setShowTradeInfo(true);
    // The counter's top at 15, its height of 20 and a gap of 20 put the hint at 55.
    EXPECT_EQ(b.tradeInfo()->y(), 15 + 20 + 20);
    b.concludeSession(500, 3);
    advance(kConclusionTime);
    ASSERT_FALSE(b.positionLocked());
    auto* title = dynamic_cast<const display::TextField*>(b.contents().childAt(0).get());
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->text(), Config::getText("gameOver"));
    // textBounds is measured within the field, whose box may begin above its letters, so both are
    // added to get the top of the visible text.
    double titleTop = title->bounds(nullptr).y + title->textBounds().y;
    EXPECT_LE(b.tradeInfo()->childAt(0)->bounds(nullptr).bottom(), titleTop);
}

INSTANTIATE_TEST_SUITE_P(Phones, TradeHintOnPhonesTest,
                         ::testing::Values(PhoneInLanguage{"en", 375, 667, 337.5}, PhoneInLanguage{"de", 375, 667, 337.5},
                                           PhoneInLanguage{"el", 375, 667, 337.5}, PhoneInLanguage{"en", 320, 568, 300},
                                           PhoneInLanguage{"de", 320, 568, 300}, PhoneInLanguage{"el", 320, 568, 300}),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores here, so the
                             // height loses its fraction: de_667.
                             return std::string(info.param.language) + "_" + std::to_string(int(info.param.height));
                         });

TEST_F(ConclusionTest, TheNextLevelTakesTheListAwayAndBringsTheScoreInfoBack)
{
    PauseBoard& b = makeBoard(GameMode::classic());
    b.setShowScoreInfo(false);
    double pauseY = b.contents().y();
    b.concludeSession(0, 0);
    advance(kConclusionTime);
    EXPECT_NE(b.contents().y(), pauseY);
    b.removeLeaderboard();
    EXPECT_EQ(b.leaderboardBox(), nullptr);
    EXPECT_TRUE(b.showScoreInfo());
    EXPECT_TRUE(b.scoreInfo().visible());
    b.setShowScoreInfo(false);
    EXPECT_DOUBLE_EQ(b.contents().y(), pauseY);

    // Two conclusions with no level between them: the list stays, the board unlocks.
    b.concludeSession(0, 0);
    advance(kConclusionTime);
    // With the list already in place there is no second entrance to wait for, so 0.1 s is enough.
    b.concludeSession(0, 0);
    advance(0.1);
    EXPECT_FALSE(b.positionLocked());
    b.removeLeaderboard();
    b.setShowScoreInfo(false);

    // Even in the middle of the entrance, the board ends unlocked.
    b.concludeSession(0, 0);
    advance(0.3);
    EXPECT_TRUE(b.positionLocked());
    b.removeLeaderboard();
    // One long step runs out whatever the entrance cut short at 0.3 s has left: the lock must open
    // and the list must not return.
    b.advanceTime(5);
    EXPECT_FALSE(b.positionLocked());
    EXPECT_EQ(b.leaderboardBox(), nullptr);
}

} // namespace
