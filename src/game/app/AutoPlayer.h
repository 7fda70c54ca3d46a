#pragma once

#include "platform/display/geom/Point.h"
#include "platform/runtime/Lifetime.h"
#include "platform/runtime/RunLoop.h"

#include <random>

namespace display {
class DisplayObject;
class Framework;
}

// A test player (`quibly --autoplay[=SKILL]`): it plays whole games the way a person
// does, through the same touch queue as a finger (and the script runner), so every
// path it takes is the player's. From the start panel it starts a game; in a level it
// lifts the cover, taps the differences (read from the level's image, as only a test
// player may), misses now and then, uses a wildcard sometimes, hurries the rings at
// the end; after a game over it leaves to the menu and starts the next game. A new top
// score's name dialog is answered by typing a name. Other dialogs get their
// "later"/"cancel"/"ok" button.
//
// Between games, while its rings reach a pack's price and standard images are missing,
// it trades: "My Images", "Add Images", "Get Image Pack", a look at the cards, and
// "Continue" until the rings run short; now and then it opens an image of the album in
// the viewer before it goes back to play. Each trade is logged with its images.
//
// SKILL 1 (the default) is a good player: about 1.5 s per difference and one miss in
// ten taps, so a Classic game ends by itself within a few minutes of game time. Lower
// skills take longer and miss more; higher ones are quicker. In a mode that cannot be
// lost it leaves after a few levels. Its draws come from a fixed seed, so a run on the
// virtual clock repeats itself.
//
// Looks at the game every 100 ms on the loop clock. Loop thread only; the framework
// must outlive it.

namespace game {

class AlbumPanel;
class Game;
class Menu;
class Modal;
class Player;
class TradePage;

class AutoPlayer {
public:
    static constexpr double MIN_SKILL = 0.1;
    static constexpr double MAX_SKILL = 3;
    static constexpr double DEFAULT_SKILL = 1;
    // A good player's time per difference, in seconds.
    static constexpr double SECONDS_PER_DIFFERENCE = 1.5;
    static constexpr int LEVELS_IN_AN_ENDLESS_GAME = 8;
    static constexpr const char* PLAYER_NAME = "Autoplayer";

    AutoPlayer(display::Framework& framework, platform::RunLoop& loop, double skill = DEFAULT_SKILL);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    int gamesStarted() const { return gamesStarted_; }
    int gamesFinished() const { return gamesFinished_; }

private:
    void step();
    void answerDialog(Modal& modal);
    void useMenu(Menu& menu, Player* player);
    void useAlbum(AlbumPanel& panel, Player& player);
    void useShop(TradePage& page, Player& player);
    void lookAtAnImage(AlbumPanel& panel, Player& player);
    // The rings reach a pack's price and a standard image is missing.
    static bool wantsPack(const Player& player);
    void pressBack();
    void playGame(Game& game);
    void playLevel(Game& game);

    void tap(const display::Point& stagePoint);
    void tapOn(const display::DisplayObject& object);
    void waitFor(double seconds);
    double humanDelay(double seconds);
    bool chance(double probability);

    display::Framework& framework_;
    platform::RunLoop& loop_;
    double skill_;
    std::mt19937 random_{20261223};
    platform::TimerId timer_ = 0;
    double busyUntilMs_ = 0;
    int nextFinger_ = 900;

    int gamesStarted_ = 0;
    int gamesFinished_ = 0;
    bool lookedAtBoard_ = false;
    const void* levelSeen_ = nullptr;
    // The cards on show have been logged.
    bool tradeLogged_ = false;
    bool lookedAtImage_ = false;
    int levelsInGame_ = 0;
    platform::Lifetime lifetime_;
};

} // namespace game
