// The leaderboard panel in the menu on a kit stage, for a guest and for a player signed
// in to scripted game services: its size and tabs, the local list, the online list with
// the player's entry, the scopes and their requests, and answers that come too late or
// not at all.

#include "game/board/LeaderboardBox.h"
#include "game/data/Config.h"
#include "game/data/GameKit.h"
#include "game/data/GameMode.h"
#include "game/data/LeaderboardEntry.h"
#include "game/data/Player.h"
#include "game/kit/ProgressIndicator.h"
#include "game/kit/RoundButton.h"
#include "game/kit/TabBar.h"
#include "game/kit/TextButton.h"
#include "game/menu/AccentGlass.h"
#include "game/menu/Logo.h"
#include "game/menu/Menu.h"
#include "game/modals/PickerDialog.h"
#include "game/panels/LeaderboardPanel.h"
#include "platform/display/text/TextField.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ScrollContainer.h"
#include "support/ScriptedGameServices.h"
#include "support/menu/MenuStage.h"

#include <gtest/gtest.h>

using game::Config;
using game::GameMode;
using game::LeaderboardPanel;
using platform::LeaderboardCollection;
using platform::LeaderboardTimeSpan;
using testsupport::MenuStage;
using testsupport::ScriptedGameServices;
using Op = ScriptedGameServices::Op;

namespace {

// The menu's move plus one frame, after which an opened panel is in place or a closed one is gone.
const double kTransition = game::Menu::MOVE_TIME + testsupport::KitStage::FRAME;

// Game Center's board names are fixed, so the two boards of a mode differ.
std::shared_ptr<ScriptedGameServices> gameCenter()
{
    // Tests call this before they build the stage, then change the returned object to script
    // failures or extra scores. The pointer is shared, so the requests can still be read from it
    // while the stage uses it.
    auto services = std::make_shared<ScriptedGameServices>();
    services->gameCenter = true;
    services->googlePlay = false;
    services->signedIn = true;
    services->player = {"me", "Me"};
    // Gives ranks 1 to 3 the scores 4999, 4998 and 4997. Rank 2 carries the player's ID "me" but
    // the name "Player 2", not the player's own "Me", so a highlighted line can only have been
    // matched by ID.
    for (int rank = 1; rank <= 3; ++rank)
        services->scores.push_back({rank == 2 ? "me" : "other-" + std::to_string(rank), "Player " + std::to_string(rank),
                                    double(5000 - rank), rank, "1"});
    // The service is a static setting of GameMode, not part of the scripted object, and the board
    // IDs the tests compare come from the modes.
    GameMode::setLeaderboardService(game::LeaderboardService::GameCenter);
    return services;
}

// Waits for the transition but not for the services: a signed-in player's lists are still loading
// on return. Tests use that moment to look at the spinner or to overtake an answer, and call
// settle() when they want the answers in.
LeaderboardPanel& openLeaderboard(MenuStage& stage)
{
    stage.start();
    stage.navigateTo("Leaderboard");
    stage.frames(kTransition);
    auto* panel = dynamic_cast<LeaderboardPanel*>(stage.menu().currentPanel());
    if (!panel)
        throw std::logic_error("LeaderboardPanelTest: the leaderboard panel did not open");
    return *panel;
}

// Depth-first search that tests the object itself before its children and returns the first match,
// or null when no name fits.
display::DisplayObject* findNamed(display::DisplayObject& object, const std::string& name)
{
    if (object.name() == name)
        return &object;
    if (auto* container = dynamic_cast<display::Container*>(&object))
        for (const auto& child : container->children())
            if (display::DisplayObject* found = findNamed(*child, name))
                return found;
    return nullptr;
}

// Opens the scope's picker with its button and chooses the option of that index.
void choose(MenuStage& stage, game::RoundButton& scopeButton, int option)
{
    // Half a second is run after each tap so that the picker has opened, and later closed, before
    // the next check. The ASSERTs here only leave this helper; the calling test carries on after a
    // failure.
    stage.tapOn(scopeButton);
    stage.frames(0.5);
    auto* picker = dynamic_cast<game::PickerDialog*>(stage.kit().modals().modal());
    ASSERT_NE(picker, nullptr);
    // The picker's rows are named by their index, so option 1 is the object called "1".
    display::DisplayObject* row = findNamed(*picker, std::to_string(option));
    ASSERT_NE(row, nullptr);
    stage.tapOn(*row);
    stage.frames(0.5);
    ASSERT_EQ(stage.kit().modals().modal(), nullptr);
}

// The services' watchdogs wait 10 s: the main loop runs on the virtual clock here.
class LeaderboardPanelTest : public ::testing::Test {
protected:
    // Has to happen before a test body builds its stage. On the virtual clock a 10 second timeout
    // passes without real waiting. TearDown puts the default loop back for the tests that follow.
    void SetUp() override { platform::RunLoop::resetMain({platform::TimeMode::Virtual}); }
    void TearDown() override { platform::RunLoop::resetMain(); }
};

// Returns the tabs' internal names, such as "modeClassic", from left to right, not the labels
// shown.
std::vector<std::string> tabsOf(const LeaderboardPanel& panel)
{
    std::vector<std::string> tabs;
    for (int i = 0; i < panel.tabBar().numTabs(); ++i)
        tabs.push_back(panel.tabBar().getTabName(i));
    return tabs;
}

} // namespace

TEST_F(LeaderboardPanelTest, ASizeForTheScreenAndTabsForTheModesWithScoresAndOwnedImages)
{
    {
        // Zen has no scores: the panel opens on Classic, the only tab, which takes no tap.
        MenuStage stage;
        // Set before the panel opens, because the tab shown first follows from the mode chosen at
        // that time.
        Config::setGameMode(GameMode::zen());
        LeaderboardPanel& panel = openLeaderboard(stage);
        EXPECT_EQ(panel.width(), LeaderboardPanel::WIDE_WIDTH);
        // The default stage is 667 points high, so the space under the logo, less 20, is at most
        // 647 and the cap of 750 does not come into play.
        double limit = std::min(750.0, 667 - stage.menu().logoHeight() - 20);
        EXPECT_NEAR(panel.height(), limit, 1e-9) << "the scroll container takes what the rows leave";
        EXPECT_EQ(tabsOf(panel), std::vector<std::string>{"modeClassic"});
        EXPECT_EQ(&panel.activeMode(), &GameMode::classic());
        stage.tapOn(panel.tabBar());
        EXPECT_EQ(&panel.activeMode(), &GameMode::classic());

        const ui::ScrollContainer& scroll = panel.scrollContainer();
        EXPECT_EQ(scroll.x(), game::Panel::OUTER_MARGIN);
        // The viewport is 9 points wider than the space between the margins: with a margin of 15
        // that gives 335 - 30 + 9 = 314.
        EXPECT_EQ(scroll.viewportWidth(), 335 - 2 * game::Panel::OUTER_MARGIN + 9);
    }
    {
        // A narrow screen, a Bonus image, the Bonus mode chosen.
        MenuStage stage({.width = 320, .height = 480});
        // Owning an image of the mode is what adds the Bonus tab; the first block has none and
        // sees Classic alone.
        stage.ownBonusImage();
        Config::setGameMode(GameMode::bonus());
        LeaderboardPanel& panel = openLeaderboard(stage);
        EXPECT_EQ(panel.width(), LeaderboardPanel::NARROW_WIDTH);
        EXPECT_EQ(tabsOf(panel), (std::vector<std::string>{"modeClassic", "modeBonus"}));
        EXPECT_EQ(panel.tabBar().activeTabName(), "modeBonus");
        EXPECT_EQ(&panel.activeMode(), &GameMode::bonus());
        EXPECT_EQ(panel.localList().numVisibleLines(), 10);
        // The field holds the scores of all lines in one text, so its first four characters are
        // the top score.
        EXPECT_EQ(panel.localList().scoresField().text().substr(0, 4), "5000") << "the Bonus board's best";
    }
}

TEST_F(LeaderboardPanelTest, AGuestSeesTenLocalScoresAndTheHintInsteadOfTheWorld)
{
    MenuStage stage;
    LeaderboardPanel& panel = openLeaderboard(stage);
    EXPECT_EQ(panel.localList().numVisibleLines(), LeaderboardPanel::NUM_LOCAL_SCORES_GUEST);
    EXPECT_FALSE(panel.localList().hasHighlightedEntry());
    // For a guest nothing is loading: the hint stands there at once, without a settle().
    EXPECT_EQ(panel.spinner(), nullptr);
    ASSERT_NE(panel.onlineText(), nullptr);
    EXPECT_EQ(panel.onlineText()->text(), "For global leaderboards, please install the 'Google Play Games' app!");
    EXPECT_EQ(panel.socialScopeButton().text(), "All Players");
    EXPECT_EQ(panel.timeScopeButton().text(), "All Time");
}

TEST_F(LeaderboardPanelTest, ASignedInPlayerSeesFiveLocalScoresAndTheWorldWithTheirOwnEntryInBold)
{
    auto services = gameCenter();
    // Ranks 40 and 41 do not join up with the top three, which forces the gap line. Neither ID is
    // the player's, so the highlighted line has to come from the top scores.
    services->playerCenteredScores = std::vector<platform::LeaderboardScore>{
        {"other-40", "Far", 10, 40, ""}, {"other-41", "Further", 9, 41, ""}};
    MenuStage stage({.services = services, .signIn = true});
    LeaderboardPanel& panel = openLeaderboard(stage);
    EXPECT_EQ(panel.localList().numVisibleLines(), LeaderboardPanel::NUM_LOCAL_SCORES_SIGNED_IN);
    ASSERT_NE(panel.spinner(), nullptr) << "loading";
    // Noted now because the spinner no longer exists once the answers are in.
    const double spinnerY = panel.spinner()->y();
    stage.settle();

    ASSERT_NE(panel.onlineList(), nullptr);
    EXPECT_EQ(panel.spinner(), nullptr);
    EXPECT_EQ(panel.onlineList()->y(), spinnerY) << "in the spinner's place";
    // Ranks 0 to 2, a gap, 39 and 40; the player's own line in bold, without an edit mark.
    EXPECT_EQ(panel.onlineList()->numVisibleLines(), 6);
    // Ranks in the list count from zero: the service's rank 2 is 1 here, and is written as "2." in
    // the text. The six lines above are three top scores, one gap and two scores around the
    // player.
    EXPECT_EQ(panel.onlineList()->highlightedRank(), 1);
    EXPECT_EQ(panel.onlineList()->highlightedName(), "Player 2");
    EXPECT_NE(panel.onlineList()->namesField().text().find("<b>2. Player 2</b>"), std::string::npos);
    EXPECT_NE(panel.onlineList()->namesField().text().find("  ..."), std::string::npos);
    EXPECT_TRUE(panel.onlineList()->editArea().isEmpty());
    // The scrollable content must have grown with the list, or its last lines could not be
    // scrolled into view.
    EXPECT_GE(panel.scrollContainer().contentHeight(), panel.onlineList()->bounds(&panel.scrollContainer().content()).bottom());

    // The top 25, then 5 around the player, from the mode's board of all players, all time.
    const auto& requests = services->scoreRequests();
    // Fatal, because the lines below index into the requests.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].op, Op::LoadTopScores);
    EXPECT_EQ(requests[0].maxResults, 25);
    EXPECT_EQ(requests[1].op, Op::LoadPlayerCenteredScores);
    EXPECT_EQ(requests[1].maxResults, 5);
    for (const auto& request : requests) {
        EXPECT_EQ(request.leaderboardID, GameMode::classic().globalLeaderboardID());
        EXPECT_EQ(request.timeSpan, LeaderboardTimeSpan::AllTime);
        EXPECT_EQ(request.collection, LeaderboardCollection::Public);
    }
}

TEST_F(LeaderboardPanelTest, ScopesArePickedStoredAndRequestedAndTheCurrentOneRequestsNothing)
{
    auto services = gameCenter();
    MenuStage stage({.services = services, .signIn = true});
    // Stored before the panel opens, so the panel has to take its first scope from the
    // configuration.
    Config::setLastLeaderboardSocialScope("club");
    LeaderboardPanel& panel = openLeaderboard(stage);
    stage.settle();
    EXPECT_EQ(panel.socialScopeButton().text(), "Club Members");
    // The members' board is the mode's second board, read as all its players.
    ASSERT_EQ(services->scoreRequests().size(), 2u);
    for (const auto& request : services->scoreRequests()) {
        EXPECT_EQ(request.leaderboardID, GameMode::classic().clubLeaderboardID());
        EXPECT_EQ(request.collection, LeaderboardCollection::Public);
    }

    // Option 1 is "social". A change of scope loads both pages again, so the total goes from 2 to
    // 4 and the new requests are at indexes 2 and 3.
    choose(stage, panel.socialScopeButton(), 1);
    stage.settle();
    EXPECT_EQ(panel.socialScope(), "social");
    EXPECT_EQ(Config::lastLeaderboardSocialScope(), "social");
    EXPECT_EQ(panel.socialScopeButton().text(), "Friends");
    ASSERT_EQ(services->scoreRequests().size(), 4u);
    EXPECT_EQ(services->scoreRequests()[2].leaderboardID, GameMode::classic().globalLeaderboardID());
    EXPECT_EQ(services->scoreRequests()[3].collection, LeaderboardCollection::Social);

    // Friends again: nothing changes, nothing is asked.
    choose(stage, panel.socialScopeButton(), 1);
    stage.settle();
    EXPECT_EQ(services->scoreRequests().size(), 4u);
    ASSERT_NE(panel.onlineList(), nullptr);

    // Option 2 of the time scope is "daily". The social scope has to survive this change, which is
    // why the last request is checked for both.
    choose(stage, panel.timeScopeButton(), 2);
    stage.settle();
    EXPECT_EQ(Config::lastLeaderboardTimeScope(), "daily");
    EXPECT_EQ(panel.timeScopeButton().text(), "Today");
    ASSERT_EQ(services->scoreRequests().size(), 6u);
    EXPECT_EQ(services->scoreRequests()[5].timeSpan, LeaderboardTimeSpan::Daily);
    EXPECT_EQ(services->scoreRequests()[5].collection, LeaderboardCollection::Social);

    // Both are read back at the next start.
    Config::reset();
    Config::init();
    EXPECT_EQ(Config::lastLeaderboardSocialScope(), "social");
    EXPECT_EQ(Config::lastLeaderboardTimeScope(), "daily");
}

TEST_F(LeaderboardPanelTest, AnswersForListsThatWereRebuiltOrClosedAreDropped)
{
    // Late answers are provoked by acting between openLeaderboard(), which leaves a request open,
    // and settle(), which delivers what is due.
    auto services = gameCenter();
    MenuStage stage({.services = services, .signIn = true});
    stage.ownBonusImage();
    LeaderboardPanel& panel = openLeaderboard(stage);
    // Classic's load fails, but only after the player went on to the Bonus tab.
    services->answerNext(Op::LoadTopScores, ScriptedGameServices::Answer::failure("late"));
    // Tapped before settle(), so Classic's answer is still on its way when the lists are rebuilt
    // for Bonus.
    stage.tapOn(*panel.tabBar().childByName("modeBonus"));
    EXPECT_EQ(&panel.activeMode(), &GameMode::bonus());
    stage.settle();
    ASSERT_NE(panel.onlineList(), nullptr);
    EXPECT_EQ(panel.onlineText(), nullptr);
    EXPECT_FALSE(stage.kit().log().contains("Could not load remote scores"));
    // A top list that arrives in time is followed by a request for the scores around the player.
    // Classic's was dropped, so it adds one request and Bonus adds two.
    ASSERT_EQ(services->scoreRequests().size(), 3u) << "Classic's top, then Bonus's two pages";
    EXPECT_EQ(services->scoreRequests()[2].leaderboardID, GameMode::bonus().globalLeaderboardID());

    // The panel goes before its answers come: the top is asked for, the rest not.
    stage.tapOn(*panel.tabBar().childByName("modeClassic"));
    // Goes back without settling first, so the new request for Classic is still open when the
    // panel closes.
    stage.kit().back();
    stage.frames(kTransition);
    stage.settle();
    // From here on only the menu and the services are asked; the panel reference must not be used
    // once its panel has been closed.
    EXPECT_EQ(stage.menu().panels().size(), 1u);
    // The three from before plus Classic's top list. A fifth would mean that the closed panel had
    // still handled its answer.
    EXPECT_EQ(services->scoreRequests().size(), 4u);
}

TEST_F(LeaderboardPanelTest, ServicesThatDoNotAnswerShowUnableToConnect)
{
    {
        auto services = gameCenter();
        // The request is accepted but gets no answer, so only the watchdog can end the loading;
        // settle() runs the virtual clock far enough for it to fire.
        services->answerAlways(Op::LoadTopScores, ScriptedGameServices::Answer::never());
        MenuStage stage({.services = services, .signIn = true});
        LeaderboardPanel& panel = openLeaderboard(stage);
        stage.settle();
        ASSERT_NE(panel.onlineText(), nullptr);
        EXPECT_EQ(panel.onlineText()->text(), "Unable to connect to server.");
        EXPECT_TRUE(stage.kit().log().contains("[Info] Could not load remote scores: loadTopScores timed out"));
        EXPECT_EQ(panel.onlineList(), nullptr);
    }
    {
        // Services whose player did not sign in: the hint names them.
        auto services = gameCenter();
        // Both changes come before the stage is built, so the sign-in it attempts fails and the
        // player stays a guest. The hint then depends on the service: GameCenter here, Google Play
        // Games in the guest test above.
        services->signedIn = false;
        services->answerAlways(Op::SignIn, ScriptedGameServices::Answer::failure("cancelled"));
        MenuStage stage({.services = services, .signIn = true});
        ASSERT_TRUE(stage.player().isGuest());
        LeaderboardPanel& panel = openLeaderboard(stage);
        ASSERT_NE(panel.onlineText(), nullptr);
        EXPECT_EQ(panel.onlineText()->text(), "For global leaderboards, please enable 'GameCenter' in the iOS settings!");
    }
}

// Tablet to phone and back: a width it keeps keeps its lists and their answers (the
// one on its way too), a new width asks for them again; every size stands the panel
// on the glass inside the menu, under the logo.
TEST_F(LeaderboardPanelTest, AResizedMenuLaysItOutAgainWithinTheMenuBelowTheLogo)
{
    auto services = gameCenter();
    MenuStage stage({.width = 768, .height = 1024, .services = services, .signIn = true});
    LeaderboardPanel& panel = openLeaderboard(stage);
    ASSERT_NE(panel.spinner(), nullptr) << "loading";
    const game::Menu& menu = stage.menu();

    // The requests field is the running total after that size, not the number the resize itself
    // causes.
    struct Size {
        double width, height, panelWidth;
        std::size_t requests;
    };
    // Opening on the tablet accounts for 2 requests, both made for the wide panel. The two phone
    // sizes keep that width and stay at 2, the narrow one reloads to reach 4, and the return to
    // the tablet's width reloads again to reach 6.
    for (const Size& size : {Size{375, 667, LeaderboardPanel::WIDE_WIDTH, 2}, Size{375, 560, LeaderboardPanel::WIDE_WIDTH, 2},
                             Size{320, 480, LeaderboardPanel::NARROW_WIDTH, 4},
                             Size{768, 1024, LeaderboardPanel::WIDE_WIDTH, 6}}) {
        SCOPED_TRACE(std::to_string(int(size.width)) + " x " + std::to_string(int(size.height)));
        // Width and list are both read before the resize, since afterwards there is nothing left
        // to compare with. The list is null in the first pass, where loading has not finished.
        const bool sameWidth = panel.width() == size.panelWidth;
        const game::LeaderboardBox* shown = panel.onlineList();
        stage.resize(size.width, size.height);
        if (!sameWidth) {
            EXPECT_EQ(panel.onlineList(), nullptr) << "built anew for the new width";
        } else if (shown) {
            // Compares addresses: the same object has to be there still, not an equal one built in
            // its place.
            EXPECT_EQ(panel.onlineList(), shown) << "kept";
        } else {
            // Still loading: the spinner now fits the lower viewport.
            ASSERT_NE(panel.spinner(), nullptr);
            // Reached in the first pass only, because every pass ends with a loaded list. The
            // spinner was placed for a 1024 point high screen and must have moved up to remain
            // visible at 667.
            EXPECT_LE(panel.spinner()->bounds(&panel.scrollContainer()).bottom(),
                      panel.scrollContainer().viewportHeight());
        }
        stage.settle();
        // In the first pass this is the answer to a request made before the resize, so keeping the
        // width must not drop it.
        ASSERT_NE(panel.onlineList(), nullptr) << "the answer reached the lists shown";
        EXPECT_EQ(panel.onlineList()->highlightedName(), "Player 2");
        EXPECT_EQ(services->scoreRequests().size(), size.requests);

        EXPECT_EQ(panel.width(), size.panelWidth);
        EXPECT_EQ(panel.tabBar().width(), size.panelWidth - 2 * game::Panel::OUTER_MARGIN);
        // The 750 cap can only matter at 1024 points, where it applies if the logo is lower than
        // 254. At 480 the panel gets 460 less the logo's height.
        EXPECT_NEAR(panel.height(), std::min(750.0, size.height - menu.logoHeight() - 20), 1e-9);
        EXPECT_EQ(panel.x(), (size.width - panel.width()) / 2);
        // The panel stands on the bottom edge of the screen, so a change in height moves its top.
        EXPECT_EQ(panel.y() + panel.height(), size.height);
        EXPECT_GE(panel.y(), menu.logo().y() + menu.logoHeight()) << "below the logo";
        EXPECT_EQ(menu.glass()->width(), panel.width());
        EXPECT_EQ(menu.glass()->y(), panel.y());
        // A negative index counts from the end, so this is the panel's last child. It has to fit
        // between the end of the scroll viewport and the bottom of the panel.
        display::Rectangle back = panel.childAt(-1)->bounds(&panel);
        EXPECT_LE(back.bottom(), panel.height());
        EXPECT_GE(back.y, panel.scrollContainer().y() + panel.scrollContainer().viewportHeight());
    }
}
