// The debug panel in the menu on a kit stage: its switches follow and change what they
// name, the resets and the rings do what they say with their notices and questions,
// with and without game services (scripted ones), and the full-screen switch drives
// the window (a fake that records it).

#include "game/data/AlbumStats.h"
#include "game/data/Config.h"
#include "game/data/GameKit.h"
#include "game/data/GameMode.h"
#include "game/data/Player.h"
#include "game/kit/RoundButton.h"
#include "game/kit/ToggleSwitch.h"
#include "game/menu/Menu.h"
#include "game/modals/ConfirmDialog.h"
#include "game/panels/DebugPanel.h"
#include "platform/display/framework/FakeWindow.h"
#include "platform/display/framework/Framework.h"
#include "support/ScriptedGameServices.h"
#include "support/menu/MenuStage.h"

#include <gtest/gtest.h>

using game::Config;
using game::DebugPanel;
using game::GameMode;
using testsupport::MenuStage;
using testsupport::ScriptedGameServices;

namespace {

const double kTransition = game::Menu::MOVE_TIME + testsupport::KitStage::FRAME;
// A dialog's fade in or out, and a little more.
const double kFade = 0.5;

DebugPanel& openDebug(MenuStage& stage)
{
    stage.start();
    stage.navigateTo("Debug");
    stage.frames(kTransition);
    auto* panel = dynamic_cast<DebugPanel*>(stage.menu().currentPanel());
    if (!panel)
        throw std::logic_error("DebugPanelTest: the debug panel did not open");
    return *panel;
}

void flip(MenuStage& stage, game::ToggleSwitch& toggle)
{
    stage.tapOn(toggle);
    stage.frames(game::ToggleSwitch::ANIM_TIME);
}

// The dialog on screen once what is under way has answered, faded in; null without one.
game::ConfirmDialog* dialog(MenuStage& stage)
{
    stage.settle();
    stage.frames(kFade);
    return dynamic_cast<game::ConfirmDialog*>(stage.kit().modals().modal());
}

// Presses a button of the dialog on screen and lets it go.
void answer(MenuStage& stage, const std::string& button)
{
    game::ConfirmDialog* open = dialog(stage);
    ASSERT_NE(open, nullptr);
    open->pressButton(button);
    stage.frames(kFade);
}

std::shared_ptr<ScriptedGameServices> signedInServices()
{
    auto services = std::make_shared<ScriptedGameServices>();
    services->signedIn = true;
    return services;
}

} // namespace

TEST(DebugPanel, SwitchesStartInTheirStateAndChangeIt)
{
    MenuStage stage;
    Config::setHighlightDiffs(true);
    DebugPanel& panel = openDebug(stage);
    display::Framework& framework = stage.kit().framework();
    EXPECT_FALSE(panel.statsSwitch().isOn());
    EXPECT_TRUE(panel.highlightSwitch().isOn());
    EXPECT_FALSE(panel.fullScreenSwitch().isOn()) << "no window";

    flip(stage, panel.statsSwitch());
    EXPECT_TRUE(framework.showsStats());
    flip(stage, panel.highlightSwitch());
    EXPECT_FALSE(Config::highlightDiffs());
    flip(stage, panel.statsSwitch());
    EXPECT_FALSE(framework.showsStats());

    // Reset tutorials: the three hints show again; 100 rings more, saved.
    Config::setHasSwipedToPause(true);
    Config::setHasSwipedToSkip(true);
    Config::setHasUsedWildcard(true);
    stage.tapOn(panel.resetTutorialsButton());
    EXPECT_FALSE(Config::hasSwipedToPause());
    EXPECT_FALSE(Config::hasSwipedToSkip());
    EXPECT_FALSE(Config::hasUsedWildcard());
    int rings = stage.player().albumStats()->numRings();
    stage.tapOn(panel.addRingsButton());
    EXPECT_EQ(stage.player().albumStats()->numRings(), rings + 100);
    EXPECT_EQ(stage.kit().modals().modal(), nullptr) << "neither tells anything";
}

TEST(DebugPanel, ResetLeaderboardsRefillsClassicAndZenAndLeavesBonusAlone)
{
    MenuStage stage;
    for (GameMode* mode : GameMode::allModes())
        mode->localLeaderboard().addEntry("Ann", 99999);
    DebugPanel& panel = openDebug(stage);
    stage.tapOn(panel.resetLeaderboardsButton());
    game::ConfirmDialog* notice = dialog(stage);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), "Local leaderboards were reset to standard entries.");
    EXPECT_EQ(notice->buttonNames(), std::vector<std::string>{"ok"});

    for (GameMode* mode : {&GameMode::classic(), &GameMode::zen()}) {
        EXPECT_EQ(mode->localLeaderboard().numEntries(), 10) << mode->id();
        EXPECT_EQ(mode->localLeaderboard().getEntry(0)->score, 10000) << mode->id();
    }
    EXPECT_EQ(GameMode::bonus().localLeaderboard().getEntry(0)->playerName, "Ann");
}

TEST(DebugPanel, ResetAlbumDataWithGameServicesCountsTheRecordsFirst)
{
    auto services = signedInServices();
    MenuStage stage({.services = services, .signIn = true});
    DebugPanel& panel = openDebug(stage);

    // No records stored: nothing is asked and nothing deleted.
    services->savedGames.clear();
    stage.tapOn(panel.resetAlbumDataButton());
    ASSERT_NE(dialog(stage), nullptr);
    EXPECT_EQ(dialog(stage)->text(), "No data found.");
    answer(stage, "ok");
    EXPECT_EQ(services->count(ScriptedGameServices::Op::DeleteSavedGame), 0);

    // Two records: asked with their number; Cancel keeps them, OK deletes them.
    services->savedGames = {{"albumStats_a", {1}}, {"albumStats_b", {2}}};
    stage.tapOn(panel.resetAlbumDataButton());
    ASSERT_NE(dialog(stage), nullptr);
    EXPECT_EQ(dialog(stage)->text(), "Do you want to delete the data from 2 device(s)?");
    EXPECT_EQ(dialog(stage)->buttonNames(), (std::vector<std::string>{"ok", "cancel"}));
    answer(stage, "cancel");
    EXPECT_EQ(services->savedGames.size(), 2u);
    EXPECT_EQ(stage.kit().modals().modal(), nullptr);

    stage.tapOn(panel.resetAlbumDataButton());
    answer(stage, "ok");
    stage.settle();
    EXPECT_EQ(services->count(ScriptedGameServices::Op::DeleteSavedGame), 2);
    ASSERT_NE(dialog(stage), nullptr);
    EXPECT_EQ(dialog(stage)->text(), "All data deleted.");
    EXPECT_EQ(stage.player().albumStats()->numOwnedImages(), Config::NUM_INITIAL_IMAGES) << "a new start";

    // A service that fails: its error text, as it is.
    answer(stage, "ok");
    services->answerNext(ScriptedGameServices::Op::ListSavedGames, ScriptedGameServices::Answer::failure("offline"));
    stage.tapOn(panel.resetAlbumDataButton());
    ASSERT_NE(dialog(stage), nullptr);
    EXPECT_EQ(dialog(stage)->text(), "offline");
}

TEST(DebugPanel, ResetAlbumDataWithoutGameServicesAsksAndReportsAllDeleted)
{
    MenuStage stage;
    DebugPanel& panel = openDebug(stage);
    stage.player().albumStats()->addRings(50);
    int rings = stage.player().albumStats()->numRings();
    ASSERT_GT(rings, 0);

    stage.tapOn(panel.resetAlbumDataButton());
    ASSERT_NE(dialog(stage), nullptr);
    EXPECT_EQ(dialog(stage)->text(), "Do you want to delete all local data?");
    answer(stage, "ok");
    ASSERT_NE(dialog(stage), nullptr);
    EXPECT_EQ(dialog(stage)->text(), "All data deleted.") << "though no service could delete anything";
    EXPECT_EQ(stage.player().albumStats()->numRings(), 0);
}

TEST(DebugPanel, TheFullscreenSwitchSwitchesTheWindow)
{
    testsupport::FakeWindow window;
    MenuStage stage({.window = &window});
    DebugPanel& panel = openDebug(stage);
    EXPECT_FALSE(panel.fullScreenSwitch().isOn());
    flip(stage, panel.fullScreenSwitch());
    EXPECT_TRUE(window.fullScreen);
    flip(stage, panel.fullScreenSwitch());
    EXPECT_FALSE(window.fullScreen);

    // Opened again while the window fills the screen, it says so.
    window.fullScreen = true;
    stage.kit().back();
    stage.frames(kTransition);
    stage.navigateTo("Debug");
    stage.frames(kTransition);
    EXPECT_TRUE(dynamic_cast<DebugPanel&>(*stage.menu().currentPanel()).fullScreenSwitch().isOn());
}
