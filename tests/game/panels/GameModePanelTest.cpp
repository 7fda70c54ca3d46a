// The mode panel in the menu on a kit stage: which boxes it shows, what showing the
// Bonus box records, and what a tap on a box changes.

#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/kit/TextButton.h"
#include "game/menu/Menu.h"
#include "game/panels/GameModePanel.h"
#include "game/panels/ModeBox.h"
#include "game/panels/StartPanel.h"
#include "platform/display/text/TextField.h"
#include "platform/fs/FileSystem.h"
#include "support/menu/MenuStage.h"

#include <gtest/gtest.h>

using game::Config;
using game::GameMode;
using game::GameModePanel;
using testsupport::MenuStage;

namespace {

// The time a panel takes to move in or out, and one frame more so that the move has ended before
// anything is read or tapped.
const double kTransition = game::Menu::MOVE_TIME + testsupport::KitStage::FRAME;

// The menu has to be started before it can navigate, and the transition has to run before the
// panel is used. Anything the stage should own must be set up before this call.
GameModePanel& openModePanel(MenuStage& stage)
{
    stage.start();
    stage.navigateTo("GameMode");
    stage.frames(kTransition);
    return *dynamic_cast<GameModePanel*>(stage.menu().currentPanel());
}

// Modes are compared by address, since each is a single shared object. The order of the boxes is
// part of the result.
std::vector<GameMode*> modesOf(const GameModePanel& panel)
{
    std::vector<GameMode*> modes;
    for (const auto& box : panel.modeBoxes())
        modes.push_back(&box->mode());
    return modes;
}

// One flag for each box, in their order, so a comparison also shows that no second box is
// selected.
std::vector<bool> selection(const GameModePanel& panel)
{
    std::vector<bool> selected;
    for (const auto& box : panel.modeBoxes())
        selected.push_back(box->isSelected());
    return selected;
}

} // namespace

TEST(GameModePanel, WithoutABonusImageTwoBoxesAndTheBonusModeStaysUnseen)
{
    MenuStage stage;
    GameModePanel& panel = openModePanel(stage);
    EXPECT_EQ(modesOf(panel), (std::vector<GameMode*>{&GameMode::classic(), &GameMode::zen()}));
    EXPECT_EQ(selection(panel), (std::vector<bool>{true, false}));
    EXPECT_FALSE(Config::hasSeenBonusGameMode());

    // Each box across the panel: the name over the description on its band.
    const game::ModeBox& box = *panel.modeBoxes()[0];
    EXPECT_EQ(box.width(), panel.width());
    EXPECT_EQ(box.nameField().text(), "Classic");
    // The name starts 5 points down, is 34 high and takes the full panel width of 260.
    EXPECT_EQ(box.nameField().boundsInParent(), display::Rectangle(0, 5, 260, 34));
    const display::TextField& description = box.descriptionField();
    EXPECT_EQ(description.text(), "Find all differences before the time runs out.");
    EXPECT_EQ(description.x(), 15);
    EXPECT_EQ(description.width(), 260 - 30);
    // The description begins 5 points below the name, at 44, with 15 points free on either side,
    // which leaves it 230.
    EXPECT_EQ(description.y(), 5 + 34 + 5);
    // Its height follows the wrapped text, with 5 points to spare below.
    EXPECT_NEAR(description.height(), description.textBounds().bottom() + 5, 1e-9);
    EXPECT_NEAR(box.height(), description.y() + description.height() + 5, 1e-9);
    EXPECT_TRUE(box.isTouchGroup());
}

TEST(GameModePanel, ShowingTheBonusBoxCountsAsSeeingTheBonusMode)
{
    MenuStage stage;
    // The image must be owned before the panel opens, since the third box depends on it.
    stage.ownBonusImage();
    GameModePanel& panel = openModePanel(stage);
    EXPECT_EQ(modesOf(panel), (std::vector<GameMode*>{&GameMode::classic(), &GameMode::zen(), &GameMode::bonus()}));
    EXPECT_TRUE(Config::hasSeenBonusGameMode());
    EXPECT_EQ(Config::gameMode().id(), "modeClassic") << "seeing is not choosing";
}

TEST(GameModePanel, ATapOnAnotherModeStoresItAndOneOnTheSelectedModeChangesNothing)
{
    MenuStage stage;
    GameModePanel& panel = openModePanel(stage);
    const auto& boxes = panel.modeBoxes();
    // The whole settings file is kept as text, so that any change written to it shows.
    std::string settings = platform::FileSystem::readTextFile(Config::settingsFile());
    // Getting to the panel may have made sounds of its own, which must not count for the taps
    // below.
    stage.kit().clearSounds();

    stage.tapOn(*boxes[0]);
    EXPECT_TRUE(stage.kit().sounds().empty());
    EXPECT_EQ(platform::FileSystem::readTextFile(Config::settingsFile()), settings) << "nothing saved";
    EXPECT_EQ(selection(panel), (std::vector<bool>{true, false}));

    stage.tapOn(*boxes[1]);
    EXPECT_EQ(stage.kit().sounds(), std::vector<std::string>{"toggle"});
    EXPECT_EQ(&Config::gameMode(), &GameMode::zen());
    EXPECT_NE(platform::FileSystem::readTextFile(Config::settingsFile()), settings);
    EXPECT_EQ(selection(panel), (std::vector<bool>{false, true}));

    // A touch counts for the box it began on, wherever it ends.
    display::Rectangle classic = boxes[0]->bounds(&stage.kit().stage());
    display::Rectangle zen = boxes[1]->bounds(&stage.kit().stage());
    // Zen is selected at this point. The touch begins on Classic and ends on Zen, so if the end
    // decided, nothing would change and the check below would fail.
    stage.kit().down(classic.x + 20, classic.y + 10);
    stage.kit().move(zen.x + 20, zen.y + 10);
    stage.kit().up(zen.x + 20, zen.y + 10);
    EXPECT_EQ(&Config::gameMode(), &GameMode::classic());
    EXPECT_EQ(selection(panel), (std::vector<bool>{true, false}));
}

TEST(GameModePanel, TheChoiceStaysWhenThePanelIsLeftAndTheStartPanelShowsIt)
{
    MenuStage stage;
    GameModePanel& panel = openModePanel(stage);
    stage.tapOn(*panel.modeBoxes()[1]);
    stage.kit().back();
    stage.frames(kTransition);
    // Only the start panel is left, so the choice it shows comes from the stored mode and not from
    // the panel that was closed.
    ASSERT_EQ(stage.menu().panels().size(), 1u);
    auto& start = dynamic_cast<game::StartPanel&>(*stage.menu().currentPanel());
    EXPECT_EQ(start.modeButton().text(), "Mode: Zen");
    EXPECT_EQ(Config::gameMode().id(), "modeZen");
}
