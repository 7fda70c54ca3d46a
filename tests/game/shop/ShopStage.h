#pragma once

#include "platform/display/geom/Point.h"
#include "platform/runtime/RunLoop.h"
#include "platform/services/GameServicePlatform.h"

#include "support/kit/KitStage.h"
#include "support/menu/MenuStage.h"

#include <functional>
#include <memory>
#include <vector>

namespace display {
class DisplayObject;
class TextureAtlas;
}
namespace game {
class Album;
class AlbumStats;
class Player;
class SalesArea;
class ShopScreen;
class TradePage;
}

// The shop as the album panel shows it, over a menu stage (MenuStage: the kit's stage of
// a fresh virtual-time loop with the game's assets, English texts and sound log, and a
// numbered album built by the album tool and served on loopback, activated for the
// player of the given game services, or the guest without them, who owns the 20 initial
// images); the album's thumbnail atlas loaded (thumbnails of 64 points, as on a phone).
// open() makes the shop screen at the album panel's content place and advances it with
// every frame while no dialog is open, as the panel does; close() takes it away as the
// panel does.
//
// Time moves as the loop turns (frames of 1/60 s, and whatever I/O completes between
// them); touches go through the framework's queue, one frame each. One at a time, on
// the main run loop.

namespace testsupport {

class ShopStage {
public:
    static constexpr double kFrame = 1.0 / 60;

    struct Options {
        double width = 375;
        double height = 667;
        KitStage::Screen screen = KitStage::Screen::None;
        int standardImages = 30;
        int bonusImages = 3;
        // Their player signs in and plays.
        std::shared_ptr<platform::GameServicePlatform> services;
    };

    explicit ShopStage(Options options);
    ~ShopStage();
    ShopStage(const ShopStage&) = delete;
    ShopStage& operator=(const ShopStage&) = delete;

    KitStage& kit() { return menu_->kit(); }
    game::Player& player() { return menu_->player(); }
    game::AlbumStats& stats();
    game::Album& album();
    const std::shared_ptr<display::TextureAtlas>& atlas() const { return atlas_; }

    // The shop in the content area of an album panel of the stage's width; returns once
    // the pack has dropped in.
    game::ShopScreen& open();
    void close();
    // Null while closed.
    game::ShopScreen* shop() const { return shop_.get(); }
    game::TradePage& page();
    game::SalesArea& salesArea();

    void run(double seconds);
    void frame() { run(kFrame); }
    bool runUntil(const std::function<bool()>& done, double seconds = 30);
    void tap(display::Point at);
    void tapOn(const display::DisplayObject& object);
    void down(display::Point at);
    void move(display::Point at);
    void up(display::Point at);
    // A tap on the trade page's action button.
    void pressAction();
    // The open dialog's button of that name, pressed once the dialog has faded in.
    void pressDialogButton(const std::string& name);

    // Runs until no I/O is in flight and the game services are idle.
    void settle() { menu_->settle(); }

private:
    std::unique_ptr<MenuStage> menu_;
    std::shared_ptr<display::TextureAtlas> atlas_;
    std::shared_ptr<game::ShopScreen> shop_;
    display::ScopedListener frameListener_;
};

} // namespace testsupport
