#pragma once

#include "game/menu/Panel.h"

#include <memory>

namespace display {
class Image;
}

// The bottom of the menu's stack and the hub of the game: "Start Game" (raises
// "startGame" for the root), the selected mode (leads to the mode panel), the album,
// the leaderboards, and the settings and info icons. It has no back button: the
// device's back key keeps its platform action here.
//
// Each time it is put on the display it shows the mode selected now (so it is current
// when the player comes back from the mode panel; a stored mode the player cannot play
// falls back to Classic, here and at the start) and, while the player owns a Bonus
// image but has not seen the Bonus mode in the mode list, a bubble beside the mode;
// the bubble goes when the panel leaves the display. Each time it has finished
// appearing it asks the app-rating service whether to ask the player for a rating.
//
// Lives as long as the menu.

namespace game {

class GameMode;
class TextButton;

class StartPanel : public Panel {
public:
    static constexpr double FIRST_ROW_Y = 7;
    static constexpr display::Rgb MODE_COLOR = 0x750000;
    static constexpr double BAND_EXTRA_HEIGHT = 14;
    static constexpr double BAND_ALPHA = 0.3;
    static constexpr double BUBBLE_OFFSET = 5;

    explicit StartPanel(Player* player);

    void onFadedIn() override;

    const TextButton& startButton() const { return *startButton_; }
    const TextButton& modeButton() const { return *modeButton_; }
    // Null while no bubble shows.
    const display::Image* modeBubble() const { return modeBubble_.get(); }

private:
    void navigate(const char* panelName);
    // The stored mode, or Classic (stored too) when the player owns no image of it.
    GameMode& playableMode();
    void onShown();
    void showModeBubble();
    void removeModeBubble();

    std::shared_ptr<TextButton> startButton_;
    std::shared_ptr<TextButton> modeButton_;
    std::shared_ptr<display::Image> modeBubble_;
};

} // namespace game
