#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Which panel the menu makes for a name. It starts empty: the game's own panels come
// from above (GamePanels::registerAll, called by the root); tests add panels of their
// own. registerPanel adds a name or replaces one.
//
// Class-level; loop thread only.

namespace game {

class Panel;
class Player;

class PanelRegistry {
public:
    using Factory = std::function<std::shared_ptr<Panel>(Player* player)>;

    PanelRegistry() = delete;

    // Null for a name without a panel.
    static std::shared_ptr<Panel> create(const std::string& name, Player* player);
    static void registerPanel(const std::string& name, Factory factory);
    // Every name with a panel, in alphabetical order.
    static std::vector<std::string> names();
};

} // namespace game
