#pragma once

#include "game/data/AlbumContent.h"
#include "game/data/AlbumStats.h"
#include "platform/display/events/EventDispatcher.h"
#include "platform/runtime/Lifetime.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The person playing: the wrapped game-service ID or "guest", the name shown, the album
// in use and the player's statistics in it. Made by logIn at start (the guest when
// sign-in is not possible), it activates album and statistics side by side, gives a new
// player the initial images (chosen by a generator seeded from the player ID, so every
// device of a player picks the same ones), and switches to another player at run time,
// carrying a guest's progress over to the player who signs in.
//
// Re-dispatches "changedNumRings" and "changedNumImages" of its current statistics, so
// its listeners keep hearing them across a change of player.
//
// The album is the album store (Album) unless a test installs another factory. Lives for
// the whole run; loop thread only.

namespace game {

class Album;

class Player : public display::EventDispatcher {
public:
    using ErrorCallback = std::function<void(const std::string& message)>;
    using AlbumFactory = std::function<std::unique_ptr<AlbumContent>(const std::string& albumName)>;

    // Empty: the album store again.
    static void setAlbumFactory(AlbumFactory factory);

    // The error text tells why the guest plays instead of a signed-in player.
    static void logIn(std::function<void(std::unique_ptr<Player> player, const std::optional<std::string>& error)> onComplete);

    // An album of that name with its init under way. What the album holds does not
    // depend on who plays, so the root starts it while the sign-in runs and gives it to
    // the player that comes out (useAlbum).
    static std::unique_ptr<AlbumContent> prepareAlbum(const std::string& albumName);

    Player(std::string id, std::string name);

    // The album the next activation of its name uses, rather than making one.
    void useAlbum(std::unique_ptr<AlbumContent> album);

    // Initialises what is not initialised yet of album and statistics, both at once;
    // the errors are joined by " - and - ".
    void activateAlbum(const std::string& albumName, std::function<void()> onComplete, ErrorCallback onError);
    void changeTo(const std::string& playerID, const std::string& name, std::function<void()> onComplete,
                  ErrorCallback onError);
    // Deletes all of the player's album data and starts again with a new initial set.
    void reset(std::function<void()> onComplete, ErrorCallback onError);

    void save(std::function<void()> onComplete, ErrorCallback onError);
    void saveEventually();
    void refreshEventually();

    const std::string& id() const { return id_; }
    const std::string& name() const { return name_; }
    bool isGuest() const;
    // Null before the first activation.
    AlbumContent* album() const { return album_.get(); }
    // The same album as the album store, for the parts that download and show its
    // files; null when a test installed an album of its own.
    Album* albumStore() const;
    AlbumStats* albumStats() const { return albumStats_.get(); }
    int numMissingStandardImages() const;
    int numGameOvers() const;

private:
    void setAlbumStats(std::unique_ptr<AlbumStats> stats);
    void addInitialImagesIfRequired();
    // The guest's change to a player who signed in, once `stats` hold that player's data.
    void finishGuestChange(const std::string& playerID, std::unique_ptr<AlbumStats> stats, std::function<void()> onComplete);
    static AlbumFactory& albumFactory();

    std::string id_;
    std::string name_;
    std::unique_ptr<AlbumContent> album_;
    std::unique_ptr<AlbumStats> albumStats_;
    display::ListenerGroup statsListeners_;
    platform::Lifetime lifetime_;
};

} // namespace game
