#pragma once

#include "platform/runtime/Bytes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The platform's game services as the game's bridge (GameKit) sees them: sign-in and
// the signed-in player, saved games with conflict notifications, and leaderboards.
// On a phone this is Game Center or Google Play game services; here it is one of the
// implementations chosen at start-up (create): "none" for a device without game
// services, and "folder:DIR" for a folder shared by a player's devices.
//
// Every request answers exactly once, later, on the loop thread: never inside the
// call. A request may also never answer (a service that hangs); the bridge guards each
// one with a watchdog and ignores late answers. Implementations are owned by the bridge
// and drop their pending answers when they are destroyed.
//
// Loop thread only.

namespace platform {

// Which of the two mobile services an implementation stands in for. The bridge picks
// the leaderboard IDs and the application ID by it.
enum class GameServiceKind { GameCenter, GooglePlay };

enum class LeaderboardTimeSpan { AllTime, Weekly, Daily };
// Public: every player's scores; Social: the player's and the player's friends'.
enum class LeaderboardCollection { Public, Social };

struct GameServicePlayer {
    std::string id;  // the service's own ID of the player, not yet wrapped by the game
    std::string alias;
};

// One saved game of the signed-in player. `revision` is the implementation's mark of the
// stored version this handle was listed, opened or created from; a save whose stored
// version has moved on since raises a conflict instead of overwriting it.
struct SavedGame {
    std::string uniqueName;
    Bytes data;  // empty in listings; the stored bytes when opened
    std::string revision;
};

// Two versions of one saved game that cannot both be kept: `first` is the version this
// device tried to save, `second` the one stored meanwhile by another device.
struct SavedGameConflict {
    std::string conflictID;
    SavedGame first;
    SavedGame second;
};

struct LeaderboardScore {
    std::string playerID;  // the service's own ID
    std::string alias;
    double rawScore = 0;
    int rank = 0;  // from 1, in the service's order
    std::string tag;
};

class GameServicePlatform {
public:
    using Done = std::function<void()>;
    using ErrorCallback = std::function<void(const std::string& message)>;

    virtual ~GameServicePlatform() = default;

    // "none", or "folder:DIR" with the native player that signs in there (nothing: sign-in
    // fails and the game plays as guest). Null, with the reason in `error`, for any
    // other text.
    static std::unique_ptr<GameServicePlatform> create(std::string_view choice, const std::optional<GameServicePlayer>& player,
                                                       std::string& error);
    // The native player of the command line, "ID" or "ID:ALIAS" (no alias: the one the
    // service knows, else the ID).
    static GameServicePlayer playerFromArgument(std::string_view argument);

    // Whether the device has game services at all, and which of them can be used.
    virtual bool hasGameServices() const = 0;
    virtual bool isAvailable(GameServiceKind kind) const = 0;

    // The application ID is the one the service issued to the game (Google Play's);
    // Game Center needs none.
    virtual void initialize(GameServiceKind kind, const std::string& applicationID, Done onInitialized) = 0;

    virtual bool isSignedIn() const = 0;
    virtual void signIn(Done onSignedIn, ErrorCallback onError) = 0;
    virtual void loadPlayer(std::function<void(GameServicePlayer player)> onLoaded, ErrorCallback onError) = 0;

    virtual void listSavedGames(std::function<void(std::vector<SavedGame> games)> onListed, ErrorCallback onError) = 0;
    // Opened without a saved game (none) is a success the caller has to cope with.
    virtual void openSavedGame(const std::string& name, std::function<void(std::optional<SavedGame> game)> onOpened,
                               ErrorCallback onError) = 0;
    // A new saved game of that name, not stored until it is saved.
    virtual void createSavedGame(const std::string& name, std::function<void(SavedGame game)> onCreated,
                                 ErrorCallback onError) = 0;
    // Stores game.data as the saved game's bytes, unless the stored version is no longer
    // game.revision: then the conflict listener hears of both versions and the save
    // fails.
    virtual void saveSavedGame(const SavedGame& game, Done onSaved, ErrorCallback onError) = 0;
    virtual void deleteSavedGame(const std::string& name, Done onDeleted, ErrorCallback onError) = 0;

    // At most one listener; an empty one removes it. Conflicts come whenever they arise.
    virtual void setConflictListener(std::function<void(const SavedGameConflict& conflict)> listener) = 0;
    // Keeps `chosen` (its data) as the saved game of the conflict.
    virtual void resolveConflict(const std::string& conflictID, const SavedGame& chosen, Done onResolved,
                                 ErrorCallback onError) = 0;

    virtual bool areLeaderboardsAvailable() const = 0;
    virtual void submitScore(const std::string& leaderboardID, std::int64_t score, const std::string& tag, Done onSubmitted,
                             ErrorCallback onError) = 0;
    // Best first, one score per player.
    virtual void loadTopScores(const std::string& leaderboardID, int maxResults, LeaderboardTimeSpan timeSpan,
                               LeaderboardCollection collection, std::function<void(std::vector<LeaderboardScore> scores)> onLoaded,
                               ErrorCallback onError) = 0;
    // The page of maxResults scores around the signed-in player's; empty when the player
    // has none in that span and collection.
    virtual void loadPlayerCenteredScores(const std::string& leaderboardID, int maxResults, LeaderboardTimeSpan timeSpan,
                                          LeaderboardCollection collection,
                                          std::function<void(std::vector<LeaderboardScore> scores)> onLoaded,
                                          ErrorCallback onError) = 0;
};

} // namespace platform
