#pragma once

// The game's own panels under the names the menu asks for: "Start", "GameMode",
// "Settings", "Info", "Debug", "Leaderboard" and "Album" (the table in GamePanels.cpp).
// The menu knows panels only through the PanelRegistry; the root
// fills it with these before it makes the menu (a test stage does the same), so the
// menu never depends on a concrete panel.
//
// Class-level; loop thread only.

namespace game {

class GamePanels {
public:
    GamePanels() = delete;

    // Registers every panel of the table, replacing what was registered under its name.
    static void registerAll();
};

} // namespace game
