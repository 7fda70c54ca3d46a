#pragma once

#include "platform/runtime/Lifetime.h"
#include "platform/services/GameServicePlatform.h"

#include <filesystem>
#include <map>
#include <optional>

// Game services kept in a folder that a player's devices share ("folder:DIR"): a synced
// folder in real use, one folder for several device roots in tests. It stands in for
// Game Center (fixed leaderboard names). The layout is fixed, so that tools and tests
// can read and write it:
//   DIR/players/<ID>/profile.json         {"alias": ..., "friends": [IDs]}
//   DIR/players/<ID>/savedgames/<name>    the saved game's bytes, exactly
//   DIR/leaderboards/<boardID>.json       every score submitted (see FolderLeaderboard)
// Hidden files beside them (".lock", temporaries of atomic writes) are ours.
//
// The player who signs in is the native player the device was given (--player); without
// one, sign-in fails and the game plays as guest. Player IDs, saved-game names and board
// IDs become parts of paths: only safe file names pass (isSafeFileName), anything else
// fails the request with a message.
//
// Concurrency between devices: every change takes an exclusive flock (the player's
// ".lock" for saved games and profile, the board's for a board) and replaces files
// atomically; reads never see half a file. A saved game remembers the version it was
// listed, opened or created from (its revision: inode, size and modification time); a
// save that finds another version stored raises the conflict notification with both
// and stores nothing until the conflict is resolved.
//
// The folder missing, or the device put offline (setOnline), makes every request fail
// as an unreachable service does; the device stays signed in, and the player who signed
// in is still known, as phones do offline.
//
// File work runs on the shared file worker (AsyncFileSystem::run); answers come on the
// loop and are dropped once the object is gone. Loop thread only.

namespace platform {

class FolderGameServices final : public GameServicePlatform {
public:
    FolderGameServices(std::filesystem::path folder, std::optional<GameServicePlayer> player);

    // Simulates the device's connection to the shared folder.
    void setOnline(bool online) { online_ = online; }
    bool isOnline() const { return online_; }
    const std::filesystem::path& folder() const { return folder_; }

    bool hasGameServices() const override { return true; }
    bool isAvailable(GameServiceKind kind) const override { return kind == GameServiceKind::GameCenter; }
    void initialize(GameServiceKind kind, const std::string& applicationID, Done onInitialized) override;

    bool isSignedIn() const override { return signedIn_; }
    void signIn(Done onSignedIn, ErrorCallback onError) override;
    void loadPlayer(std::function<void(GameServicePlayer)> onLoaded, ErrorCallback onError) override;

    void listSavedGames(std::function<void(std::vector<SavedGame>)> onListed, ErrorCallback onError) override;
    void openSavedGame(const std::string& name, std::function<void(std::optional<SavedGame>)> onOpened,
                       ErrorCallback onError) override;
    void createSavedGame(const std::string& name, std::function<void(SavedGame)> onCreated, ErrorCallback onError) override;
    void saveSavedGame(const SavedGame& game, Done onSaved, ErrorCallback onError) override;
    void deleteSavedGame(const std::string& name, Done onDeleted, ErrorCallback onError) override;
    void setConflictListener(std::function<void(const SavedGameConflict&)> listener) override;
    void resolveConflict(const std::string& conflictID, const SavedGame& chosen, Done onResolved,
                         ErrorCallback onError) override;

    bool areLeaderboardsAvailable() const override { return true; }
    void submitScore(const std::string& leaderboardID, std::int64_t score, const std::string& tag, Done onSubmitted,
                     ErrorCallback onError) override;
    void loadTopScores(const std::string& leaderboardID, int maxResults, LeaderboardTimeSpan timeSpan,
                       LeaderboardCollection collection, std::function<void(std::vector<LeaderboardScore>)> onLoaded,
                       ErrorCallback onError) override;
    void loadPlayerCenteredScores(const std::string& leaderboardID, int maxResults, LeaderboardTimeSpan timeSpan,
                                  LeaderboardCollection collection, std::function<void(std::vector<LeaderboardScore>)> onLoaded,
                                  ErrorCallback onError) override;

private:
    struct Paths;
    enum class Page { Top, AroundPlayer };

    // Runs work() on the file worker once the request passed the checks of `needs`;
    // answers the outcome on the loop unless this object is gone by then.
    enum class Needs { Folder, SignedIn };
    template <typename Result>
    void perform(Needs needs, std::function<Result(const Paths& paths)> work, std::function<void(Result)> onDone,
                 ErrorCallback onError);
    void answerError(ErrorCallback onError, std::string message);
    // An empty text when the name is safe, else the message to fail with.
    static std::string checkName(const char* what, const std::string& name);
    void loadScores(Page page, const std::string& leaderboardID, int maxResults, LeaderboardTimeSpan timeSpan,
                    LeaderboardCollection collection, std::function<void(std::vector<LeaderboardScore>)> onLoaded,
                    ErrorCallback onError);

    std::filesystem::path folder_;
    std::optional<GameServicePlayer> player_;
    bool online_ = true;
    bool signedIn_ = false;
    std::function<void(const SavedGameConflict&)> conflictListener_;
    std::map<std::string, std::string> conflicts_;  // conflict ID -> saved-game name
    int nextConflict_ = 1;
    Lifetime lifetime_;
};

} // namespace platform
