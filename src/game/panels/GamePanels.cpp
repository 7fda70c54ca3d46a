#include "game/panels/GamePanels.h"

#include "game/menu/PanelRegistry.h"
#include "game/panels/GameModePanel.h"
#include "game/panels/StartPanel.h"

#include <memory>

namespace game {

namespace {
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
}

} // namespace game
