#pragma once

#include <functional>
#include <memory>
#include <string>

// Which panel the menu makes for a name. The game's own panels are rows of one table
// (PanelRegistry.cpp): "Start" and "GameMode" now; "Settings", "Info", "Debug",
// "Leaderboard" and "Album" join it as they are built. registerPanel adds a name at
// run time (tests use it for panels of their own) or replaces one.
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
};

} // namespace game
