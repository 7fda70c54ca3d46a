#pragma once

#include "platform/display/geom/Point.h"
#include "platform/runtime/RunLoop.h"
#include "platform/services/GameServicePlatform.h"

#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"
#include "support/kit/KitStage.h"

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

// The shop as the album panel shows it, on a kit stage (the game's assets, English
// texts, the sound log) of a fresh virtual-time loop: a numbered album built by the
// album tool and served on loopback as the album server, activated for the player who
// logs in through the given game services (none: the guest), who owns the 20 initial
// images; its thumbnail atlas loaded (thumbnails of 64 points, as on a phone). open() makes the shop screen at the album
// panel's content place and advances it with every frame while no dialog is open, as
// the panel does; close() takes it away as the panel does.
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
        std::shared_ptr<platform::GameServicePlatform> services;
    };

    explicit ShopStage(Options options);
    ~ShopStage();
    ShopStage(const ShopStage&) = delete;
    ShopStage& operator=(const ShopStage&) = delete;

    KitStage& kit() { return *kit_; }
    game::Player& player() { return *player_; }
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
    // The open dialog's button of that name (a text ID), tapped.
    void pressDialogButton(const std::string& name);

    // Runs until no I/O is in flight and the game services are idle.
    static void settle();

private:
    std::unique_ptr<KitStage> kit_;
    TempDir site_;
    LoopbackHttpServer server_;
    std::unique_ptr<game::Player> player_;
    std::shared_ptr<display::TextureAtlas> atlas_;
    std::shared_ptr<game::ShopScreen> shop_;
    display::ScopedListener frameListener_;
};

} // namespace testsupport
