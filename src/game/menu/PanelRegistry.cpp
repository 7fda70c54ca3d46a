/*
 * Maps names to factories and makes a new panel on each create by running the factory found, with
 * the player passed straight through.
 */
#include "game/menu/PanelRegistry.h"

#include <map>

namespace game {

namespace {
std::map<std::string, PanelRegistry::Factory, std::less<>>& table()
{
    // Built on first use, so registering works even during static initialisation.
    static std::map<std::string, PanelRegistry::Factory, std::less<>> panels;
    return panels;
}
} // namespace

std::shared_ptr<Panel> PanelRegistry::create(const std::string& name, Player* player)
{
    auto found = table().find(name);
    return found == table().end() ? nullptr : found->second(player);
}

std::vector<std::string> PanelRegistry::names()
{
    std::vector<std::string> names;
    for (const auto& entry : table())
        names.push_back(entry.first);
    return names;
}

void PanelRegistry::registerPanel(const std::string& name, Factory factory)
{
    table()[name] = std::move(factory);
}

} // namespace game
