#pragma once

#include "game/panels/album/AlbumPanel.h"
#include "platform/display/geom/Point.h"

#include "support/menu/MenuStage.h"

#include <memory>
#include <vector>

namespace game {
class ImageGrid;
class ImageViewer;
}

// The album panel's tests' stage: the menu over a served numbered album of kStandard
// standard and kBonus bonus images (the guest owns 20 standard ones), the panel
// reached from the start panel as the player reaches it, and the fingers to work it.
// Touches go through the framework's queue, one frame each; the loop delivers what the
// workers (downloads, files) post between frames.

namespace testsupport {

class AlbumStage {
public:
    static constexpr int kStandard = 24;
    static constexpr int kBonus = 3;

    explicit AlbumStage(MenuStage::Options options = {});

    MenuStage& menu() { return *menu_; }
    KitStage& kit() { return menu_->kit(); }
    game::Player& player() { return menu_->player(); }

    // From the start panel; returns when the grid is there (or the wait is over).
    game::AlbumPanel& open();
    game::AlbumPanel& panel();
    game::ImageGrid& grid();
    game::ImageViewer* viewer();

    std::vector<int> owned() const;
    std::vector<int> missingStandard() const;
    // The image's cell on the stage, as scrolled now.
    display::Point cellCentre(int imageIndex);
    // Every image's data file on the device.
    void downloadAll();

    void frames(double seconds) { menu_->frames(seconds); }
    bool framesUntil(const std::function<bool()>& done, double seconds = 30) { return menu_->framesUntil(done, seconds); }
    // Two fingers about a centre, from one distance to another, in frames; lifted at the
    // end unless told not to. Returns the two fingers.
    enum class Lift { Yes, No };
    std::pair<int, int> pinch(display::Point centre, double fromDistance, double toDistance, int frames,
                              Lift lift = Lift::Yes);

private:
    std::unique_ptr<MenuStage> menu_;
    int nextFinger_ = 10;
};

} // namespace testsupport
