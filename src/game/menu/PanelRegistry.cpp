#include "game/menu/PanelRegistry.h"

#include "game/panels/GameModePanel.h"
#include "game/panels/StartPanel.h"

#include <map>

namespace game {

namespace {
template <typename PanelClass>
PanelRegistry::Factory factory()
{
    return [](Player* player) { return std::make_shared<PanelClass>(player); };
}

std::map<std::string, PanelRegistry::Factory, std::less<>>& table()
{
    static std::map<std::string, PanelRegistry::Factory, std::less<>> panels = {
        {"Start", factory<StartPanel>()},
        {"GameMode", factory<GameModePanel>()},
    };
    return panels;
}
} // namespace

std::shared_ptr<Panel> PanelRegistry::create(const std::string& name, Player* player)
{
    auto found = table().find(name);
    return found == table().end() ? nullptr : found->second(player);
}

void PanelRegistry::registerPanel(const std::string& name, Factory factory)
{
    table()[name] = std::move(factory);
}

} // namespace game
