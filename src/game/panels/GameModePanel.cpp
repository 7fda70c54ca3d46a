/*
 * Lists the playable modes as boxes and turns a tap on one into the stored choice. The constructor
 * filters the modes by the images the player owns; touches then reach one handler, which finds the
 * box hit and passes it to the selection.
 */
#include "game/panels/GameModePanel.h"

#include "game/data/AlbumStats.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/panels/ModeBox.h"
#include "platform/display/input/TouchEvent.h"

namespace game {

GameModePanel::GameModePanel(Player* player) : Panel(player)
{
    // Without album stats no mode qualifies, and only the back button is shown.
    AlbumStats* stats = albumStats();
    for (GameMode* mode : GameMode::allModes()) {
        if (!stats || !stats->ownsImageInRange(mode->imageRange()))
            continue;
        auto box = std::make_shared<ModeBox>(*mode, panelWidth());
        // Modes are compared by address, here and for the Bonus check below.
        box->setSelected(mode == &Config::gameMode());
        box->addEventListener(display::Event::TOUCH,
                              [this](display::Event& e) { onTouch(static_cast<display::TouchEvent&>(e)); });
        boxes_.push_back(box);
        addRow(box);
        if (mode == &GameMode::bonus())
            Config::setHasSeenBonusGameMode(true);
    }
    addBackButton();
}

void GameModePanel::onTouch(display::TouchEvent& event)
{
    for (const auto& box : boxes_) {
        display::Touch* touch = event.getTouch(box.get(), display::TouchPhase::Ended);
        // A cancelled touch also ends, but must not choose a mode.
        if (touch && !touch->cancelled() && !box->isSelected())
            return select(*box);
    }
}

void GameModePanel::select(ModeBox& chosen)
{
    for (const auto& box : boxes_)
        box->setSelected(box.get() == &chosen);
    Config::setGameMode(chosen.mode());
    Assets::playSound("toggle");
}

} // namespace game
