/*
 * Fills the panel registry with one factory per panel name, so that panels can be made by name
 * without the caller knowing their classes.
 */
#include "game/panels/GamePanels.h"

#include "game/menu/PanelRegistry.h"
#include "game/panels/DebugPanel.h"
#include "game/panels/GameModePanel.h"
#include "game/panels/InfoPanel.h"
#include "game/panels/LeaderboardPanel.h"
#include "game/panels/SettingsPanel.h"
#include "game/panels/StartPanel.h"
#include "game/panels/album/AlbumPanel.h"

#include <memory>

namespace game {

namespace {
// Turns a panel class into a registry factory. Registering constructs no panel; each call of the
// factory makes a new one for the player it is given. PanelClass needs a constructor that takes a
// Player pointer.
template <typename PanelClass>
PanelRegistry::Factory factory()
{
    return [](Player* player) { return std::make_shared<PanelClass>(player); };
}
} // namespace

void GamePanels::registerAll()
{
    PanelRegistry::registerPanel("Start", factory<StartPanel>());
    PanelRegistry::registerPanel("GameMode", factory<GameModePanel>());
    PanelRegistry::registerPanel("Settings", factory<SettingsPanel>());
    PanelRegistry::registerPanel("Info", factory<InfoPanel>());
    PanelRegistry::registerPanel("Debug", factory<DebugPanel>());
    PanelRegistry::registerPanel("Leaderboard", factory<LeaderboardPanel>());
    PanelRegistry::registerPanel("Album", factory<AlbumPanel>());
}

} // namespace game
