#pragma once

#include "platform/display/events/EventDispatcher.h"
#include "platform/display/geom/Rectangle.h"
#include "platform/display/scene/Container.h"
#include "platform/runtime/Lifetime.h"

#include <memory>
#include <optional>

// A single level straight away, for development (`quibly --play-level IMAGE_INDEX`):
// the first level of a session in a mode, over the image's downloaded data, prepared
// and started the way the game session does it (LevelPreparation), shown in the
// screen's safe area and advanced every frame. What the level earns counts as in a
// session: its rings and its statistics go to the player's album statistics, which are
// saved at the decision. The level's events are logged.
//
// When the image's data is not on the device yet, it is downloaded first. When the
// level completes (or there is no such image) the level goes and "complete" is
// dispatched; the root then removes this view and the screen is empty again.
//
// Owned by the root; loop thread only. The player must outlive it.

namespace game {

class GameMode;
class ImageData;
class Level;
class Player;

class PlayLevel : public display::Container {
public:
    struct Request {
        int imageIndex = 0;
        // The chosen mode of the settings when null.
        GameMode* mode = nullptr;
    };

    // The command line's request, taken by the root once the album is activated.
    static void request(const Request& request);
    static std::optional<Request> takeRequest();

    PlayLevel(const Request& request, Player& player, const display::Rectangle& safeArea);
    ~PlayLevel() override;

    // The screen changed size: the level is laid out for the new safe area.
    void setSafeArea(const display::Rectangle& safeArea);

    void advanceTime(double passedSeconds);
    // Null while the image's data loads, and once the level is over.
    Level* level() const { return level_.get(); }
    void dispose() override;

private:
    void loadImage();
    void startLevel(std::shared_ptr<ImageData> data);
    void placeLevel();
    void listenToLevel();
    void finish();

    Request request_;
    GameMode& mode_;
    Player& player_;
    display::Rectangle area_;
    std::shared_ptr<ImageData> loading_;
    std::shared_ptr<Level> level_;
    display::ScopedListener downloads_;
    display::ListenerGroup levelListeners_;
    platform::Lifetime lifetime_;
};

} // namespace game
