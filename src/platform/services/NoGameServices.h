#pragma once

#include "platform/runtime/Lifetime.h"
#include "platform/services/GameServicePlatform.h"

// A device without game services ("none"): nothing is available, so the bridge never
// signs anybody in and the game plays as guest on its local cache. Requests that reach
// it anyway fail, later on the loop, with one message.

namespace platform {

class NoGameServices final : public GameServicePlatform {
public:
    // A string literal lives as long as the program, so a posted task can use it without keeping a
    // copy.
    static constexpr const char* kUnavailable = "Game services are not available on this device";

    bool hasGameServices() const override { return false; }
    // False for both kinds, in line with hasGameServices().
    bool isAvailable(GameServiceKind) const override { return false; }
    void initialize(GameServiceKind kind, const std::string& applicationID, Done onInitialized) override;

    // Can stay constant because signIn() never succeeds.
    bool isSignedIn() const override { return false; }
    void signIn(Done onSignedIn, ErrorCallback onError) override;
    void loadPlayer(std::function<void(GameServicePlayer)> onLoaded, ErrorCallback onError) override;

    void listSavedGames(std::function<void(std::vector<SavedGame>)> onListed, ErrorCallback onError) override;
    void openSavedGame(const std::string& name, std::function<void(std::optional<SavedGame>)> onOpened,
                       ErrorCallback onError) override;
    void createSavedGame(const std::string& name, std::function<void(SavedGame)> onCreated, ErrorCallback onError) override;
    void saveSavedGame(const SavedGame& game, Done onSaved, ErrorCallback onError) override;
    void deleteSavedGame(const std::string& name, Done onDeleted, ErrorCallback onError) override;
    // The listener is dropped rather than stored: no save succeeds here, so no conflict can arise.
    // Setting it is not a request, so no answer is owed either.
    void setConflictListener(std::function<void(const SavedGameConflict&)>) override {}
    void resolveConflict(const std::string& conflictID, const SavedGame& chosen, Done onResolved,
                         ErrorCallback onError) override;

    // Agrees with the three score requests below, which all fail.
    bool areLeaderboardsAvailable() const override { return false; }
    void submitScore(const std::string& leaderboardID, std::int64_t score, const std::string& tag, Done onSubmitted,
                     ErrorCallback onError) override;
    void loadTopScores(const std::string& leaderboardID, int maxResults, LeaderboardTimeSpan timeSpan,
                       LeaderboardCollection collection, std::function<void(std::vector<LeaderboardScore>)> onLoaded,
                       ErrorCallback onError) override;
    void loadPlayerCenteredScores(const std::string& leaderboardID, int maxResults, LeaderboardTimeSpan timeSpan,
                                  LeaderboardCollection collection, std::function<void(std::vector<LeaderboardScore>)> onLoaded,
                                  ErrorCallback onError) override;

private:
    // The shared path of the failing requests. It takes the callback by value so that it can be
    // moved on into the posted task.
    void fail(ErrorCallback onError);

    // Guards each posted answer, those of fail() and of initialize() alike; a new request that
    // posts has to go through it too.
    Lifetime lifetime_;
};

} // namespace platform
