// The start panel in the menu on a kit stage: its rows, where its buttons lead, the
// mode text and the Bonus bubble each time it is shown, and the app-rating question.

#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/kit/TextButton.h"
#include "game/menu/Menu.h"
#include "game/menu/PanelRegistry.h"
#include "game/modals/AppRatingDialog.h"
#include "game/panels/album/AlbumPanel.h"
#include "game/panels/GameModePanel.h"
#include "game/panels/StartPanel.h"
#include "platform/display/scene/Image.h"
#include "platform/services/AppRatingService.h"
#include "support/TempDir.h"
#include "support/menu/MenuStage.h"

#include <gtest/gtest.h>

#include <typeinfo>

using game::Config;
using game::Menu;
using game::StartPanel;
using testsupport::MenuStage;

namespace {

const double kTransition = Menu::MOVE_TIME + testsupport::KitStage::FRAME;

StartPanel& startPanel(MenuStage& stage)
{
    return *dynamic_cast<StartPanel*>(stage.menu().panels().front().get());
}

// The panel's text buttons, top to bottom.
std::vector<game::TextButton*> textButtons(game::Panel& panel)
{
    std::vector<game::TextButton*> buttons;
    for (const auto& child : panel.children())
        if (auto* button = dynamic_cast<game::TextButton*>(child.get()))
            buttons.push_back(button);
    return buttons;
}

} // namespace

TEST(StartPanel, RowsFromTheStartButtonOnItsBandToTheTwoIcons)
{
    MenuStage stage;
    stage.start();
    StartPanel& panel = startPanel(stage);
    std::vector<game::TextButton*> buttons = textButtons(panel);
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[0]->text(), "Start Game");
    EXPECT_EQ(buttons[0]->format().font, Config::FONT_REGULAR);
    EXPECT_EQ(buttons[0]->format().size, 28);
    EXPECT_EQ(buttons[0]->format().color, Config::LOGO_COLOR);
    EXPECT_EQ(buttons[0]->y(), StartPanel::FIRST_ROW_Y);
    EXPECT_EQ(buttons[1]->text(), "Mode: Classic");
    EXPECT_EQ(buttons[1]->format().size, 20);
    EXPECT_EQ(buttons[1]->format().color, StartPanel::MODE_COLOR);
    EXPECT_EQ(buttons[2]->text(), "My Images");
    EXPECT_EQ(buttons[3]->text(), "Leaderboard");
    for (game::TextButton* button : buttons) {
        EXPECT_EQ(button->x(), game::Panel::OUTER_MARGIN);
        EXPECT_EQ(button->width(), 260 - 2 * game::Panel::OUTER_MARGIN);
    }
    // 5 points after every row, and the spaces between them.
    EXPECT_EQ(buttons[1]->y(), 7 + 36 + 5 + 5);
    EXPECT_EQ(buttons[2]->y(), buttons[1]->y() + 36 + 5 + 14);
    EXPECT_EQ(buttons[3]->y(), buttons[2]->y() + 36 + 5);

    // The white band behind the start button, from the panel's corner.
    auto* band = dynamic_cast<display::Image*>(panel.childAt(0).get());
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->boundsInParent(), display::Rectangle(0, 0, 260, 50));
    EXPECT_DOUBLE_EQ(band->alpha(), 0.3);

    // The icons at the margins, 25 points below the last button; the panel ends 5 + 5
    // points below them.
    auto icons = std::dynamic_pointer_cast<display::Container>(panel.childAt(-1));
    ASSERT_NE(icons, nullptr);
    display::Rectangle row = icons->boundsInParent();
    EXPECT_EQ(row.y, buttons[3]->y() + 36 + 5 + 25);
    EXPECT_EQ(icons->childAt(0)->boundsInParent().x + row.x, game::Panel::OUTER_MARGIN);
    EXPECT_EQ(icons->childAt(1)->boundsInParent().right() + row.x, 260 - game::Panel::OUTER_MARGIN);
    EXPECT_EQ(panel.height(), row.bottom() + 5 + 5);
}

TEST(StartPanel, ButtonsStartTheGameOrLeadToTheirPanels)
{
    MenuStage stage;
    stage.start();
    StartPanel& panel = startPanel(stage);
    int startGame = 0;
    stage.kit().layer().addEventListener(Menu::START_GAME, [&](display::Event&) { ++startGame; });
    std::vector<game::TextButton*> buttons = textButtons(panel);
    stage.tapOn(*buttons[0]);
    EXPECT_EQ(startGame, 1);

    // Each leads to the registry's panel of its name and back.
    auto icons = std::dynamic_pointer_cast<display::Container>(panel.childAt(-1));
    const std::pair<const display::DisplayObject*, const char*> leads[] = {
        {buttons[3], "Leaderboard"}, {icons->childAt(0).get(), "Settings"}, {icons->childAt(1).get(), "Info"}};
    for (const auto& [button, name] : leads) {
        stage.tapOn(*button);
        stage.frames(kTransition);
        std::shared_ptr<game::Panel> expected = game::PanelRegistry::create(name, &stage.player());
        ASSERT_NE(stage.menu().currentPanel(), nullptr);
        EXPECT_EQ(typeid(*stage.menu().currentPanel()), typeid(*expected)) << name;
        stage.navigateBack();
        stage.frames(kTransition);
    }
    stage.tapOn(*buttons[1]);
    stage.frames(kTransition);
    EXPECT_NE(dynamic_cast<game::GameModePanel*>(stage.menu().currentPanel()), nullptr);
    EXPECT_EQ(startGame, 1);

    // "My Images" leads to the album (last: on the stage's fake album it asks to retry).
    stage.navigateBack();
    stage.frames(kTransition);
    stage.tapOn(*buttons[2]);
    stage.frames(game::Menu::FADE_TIME);
    EXPECT_NE(dynamic_cast<game::AlbumPanel*>(stage.menu().currentPanel()), nullptr);
}

TEST(StartPanel, TheModeTextAndTheBonusBubbleAreRenewedEachTimeThePanelIsShown)
{
    MenuStage stage;
    stage.start();
    StartPanel& panel = startPanel(stage);
    EXPECT_EQ(panel.modeBubble(), nullptr) << "no Bonus image owned";

    // A Bonus image arrives while the panel shows: the bubble waits for the next time.
    stage.ownBonusImage();
    EXPECT_EQ(panel.modeBubble(), nullptr);
    Config::setGameMode(game::GameMode::zen());
    stage.menu().moveOut();
    stage.frames(1);
    stage.menu().moveIn("Nowhere");  // no such panel: back onto the start panel
    stage.frames(1);
    EXPECT_EQ(panel.modeButton().text(), "Mode: Classic") << "it never left the display";

    stage.navigateTo("GameMode");
    stage.frames(kTransition);
    EXPECT_EQ(panel.parent(), nullptr);
    Config::setHasSeenBonusGameMode(false);  // as if the mode panel had not been shown
    stage.navigateBack();
    EXPECT_EQ(panel.modeButton().text(), "Mode: Zen");
    const display::Image* bubble = panel.modeBubble();
    ASSERT_NE(bubble, nullptr);
    display::Rectangle text = panel.modeButton().textBounds();
    EXPECT_NEAR(bubble->x(), panel.modeButton().x() + text.right() + 5, 1e-9);
    EXPECT_NEAR(bubble->y(), panel.modeButton().y() + text.y - 5, 1e-9);
    EXPECT_EQ(bubble->color(), StartPanel::MODE_COLOR);
    EXPECT_FALSE(bubble->touchable());

    // One visit of the mode panel, without choosing Bonus, and it is gone for good.
    stage.frames(kTransition);
    stage.navigateTo("GameMode");
    stage.frames(kTransition);
    EXPECT_EQ(panel.modeBubble(), nullptr) << "the panel left the display";
    stage.navigateBack();
    stage.frames(kTransition);
    EXPECT_EQ(panel.modeBubble(), nullptr);
    EXPECT_TRUE(Config::hasSeenBonusGameMode());
}

TEST(StartPanel, AStoredModeWithoutAnOwnedImageShowsAndStaysClassic)
{
    MenuStage stage;
    Config::setGameMode(game::GameMode::bonus());
    stage.start();
    StartPanel& panel = startPanel(stage);
    EXPECT_EQ(panel.modeButton().text(), "Mode: Classic");
    EXPECT_EQ(&Config::gameMode(), &game::GameMode::classic());

    // Once a Bonus image is owned, the choice stands.
    stage.ownBonusImage();
    Config::setGameMode(game::GameMode::bonus());
    stage.navigateTo("GameMode");
    stage.frames(kTransition);
    stage.navigateBack();
    EXPECT_EQ(panel.modeButton().text(), "Mode: Lost Levels");
    EXPECT_EQ(&Config::gameMode(), &game::GameMode::bonus());
}

TEST(StartPanel, AsksForARatingEachTimeItHasAppearedWhileTheServiceSaysSo)
{
    testsupport::TempDir storage;
    platform::AppRatingService::Config rating;
    rating.significantEventsUntilPrompt = 0;  // the moment has come at once
    platform::AppRatingService& service = platform::AppRatingService::initShared(rating, storage.path());
    MenuStage stage;
    stage.start();
    EXPECT_EQ(stage.kit().modals().modal(), nullptr) << "the first appearance is no transition";

    stage.navigateTo("GameMode");
    stage.frames(kTransition);
    EXPECT_EQ(stage.kit().modals().modal(), nullptr) << "only the start panel asks";
    stage.navigateBack();
    stage.frames(kTransition);
    auto* dialog = dynamic_cast<game::AppRatingDialog*>(stage.kit().modals().modal());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(), "Enjoying Quibly? Please take a moment to rate it. Thanks for your support!");
    EXPECT_EQ(dialog->buttonNames(), (std::vector<std::string>{"rateNever", "rateLater", "rateNow"}));

    stage.frames(0.5);
    dialog->pressButton(game::AppRatingDialog::BUTTON_LATER);
    stage.frames(0.5);
    EXPECT_EQ(stage.kit().modals().modal(), nullptr);
    EXPECT_FALSE(service.areConditionsMet());
    stage.menu().moveOut();
    stage.frames(1);
    stage.menu().moveIn();
    stage.frames(1);
    EXPECT_EQ(stage.kit().modals().modal(), nullptr);
}
