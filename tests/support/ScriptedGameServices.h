#pragma once

#include "platform/runtime/Lifetime.h"
#include "platform/services/GameServicePlatform.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Game services whose every answer a test chooses: each request answers after a delay on
// the loop clock with success, a chosen failure, or never (to run into the bridge's
// 10-second watchdogs). Standing answers apply to every call of an operation; queued
// ones (next) are used up first, one per call. Successful answers come from the fields
// below (the stored saved games, the player, the scores), which the test may change at
// any time. Every request is recorded with its loop time.
//
// Answers are timers on the main loop, dropped when the object goes. Loop thread only.

namespace testsupport {

class ScriptedGameServices final : public platform::GameServicePlatform {
public:
    enum class Op {
        Initialize,
        SignIn,
        LoadPlayer,
        ListSavedGames,
        OpenSavedGame,
        CreateSavedGame,
        SaveSavedGame,
        DeleteSavedGame,
        ResolveConflict,
        SubmitScore,
        LoadTopScores,
        LoadPlayerCenteredScores,
    };

    struct Answer {
        enum class Kind { Success, Failure, Never, Empty };  // Empty: opened without a saved game
        Kind kind = Kind::Success;
        double delayMs = 0;
        std::string message;

        static Answer success(double delayMs = 0) { return {Kind::Success, delayMs, {}}; }
        static Answer failure(std::string message, double delayMs = 0) { return {Kind::Failure, delayMs, std::move(message)}; }
        static Answer never() { return {Kind::Never, 0, {}}; }
        static Answer empty(double delayMs = 0) { return {Kind::Empty, delayMs, {}}; }
    };

    struct Call {
        Op op;
        std::string name;  // saved-game name, board ID or conflict ID; empty otherwise
        double atMs;       // loop clock at the request
    };

    // Stored state that successful answers read and write.
    bool gameServices = true;
    bool gameCenter = false;
    bool googlePlay = true;
    bool leaderboards = true;
    bool signedIn = false;
    platform::GameServicePlayer player{"native-1", "Alice"};
    std::map<std::string, platform::Bytes> savedGames;
    std::vector<platform::LeaderboardScore> scores;
    // The page around the player; none: the same scores as the top.
    std::optional<std::vector<platform::LeaderboardScore>> playerCenteredScores;

    void answerAlways(Op op, Answer answer) { standing_[op] = std::move(answer); }
    void answerNext(Op op, Answer answer) { queued_[op].push_back(std::move(answer)); }

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Op> ops() const;
    int count(Op op) const;

    // Raises the conflict notification on the loop, as a service does whenever it finds one.
    void raiseConflict(platform::SavedGameConflict conflict);
    // The resolutions asked for, in order.
    const std::vector<std::pair<std::string, platform::SavedGame>>& resolutions() const { return resolutions_; }
    // (board ID, score, tag) of every successful submission.
    struct Submission {
        std::string leaderboardID;
        std::int64_t score;
        std::string tag;
    };
    const std::vector<Submission>& submissions() const { return submissions_; }
    // Every page of scores asked for, in order.
    struct ScoreRequest {
        Op op;
        std::string leaderboardID;
        int maxResults;
        platform::LeaderboardTimeSpan timeSpan;
        platform::LeaderboardCollection collection;
    };
    const std::vector<ScoreRequest>& scoreRequests() const { return scoreRequests_; }

    bool hasGameServices() const override { return gameServices; }
    bool isAvailable(platform::GameServiceKind kind) const override;
    void initialize(platform::GameServiceKind kind, const std::string& applicationID, Done onInitialized) override;

    bool isSignedIn() const override { return signedIn; }
    void signIn(Done onSignedIn, ErrorCallback onError) override;
    void loadPlayer(std::function<void(platform::GameServicePlayer)> onLoaded, ErrorCallback onError) override;

    void listSavedGames(std::function<void(std::vector<platform::SavedGame>)> onListed, ErrorCallback onError) override;
    void openSavedGame(const std::string& name, std::function<void(std::optional<platform::SavedGame>)> onOpened,
                       ErrorCallback onError) override;
    void createSavedGame(const std::string& name, std::function<void(platform::SavedGame)> onCreated,
                         ErrorCallback onError) override;
    void saveSavedGame(const platform::SavedGame& game, Done onSaved, ErrorCallback onError) override;
    void deleteSavedGame(const std::string& name, Done onDeleted, ErrorCallback onError) override;
    void setConflictListener(std::function<void(const platform::SavedGameConflict&)> listener) override;
    void resolveConflict(const std::string& conflictID, const platform::SavedGame& chosen, Done onResolved,
                         ErrorCallback onError) override;

    bool areLeaderboardsAvailable() const override { return leaderboards; }
    void submitScore(const std::string& leaderboardID, std::int64_t score, const std::string& tag, Done onSubmitted,
                     ErrorCallback onError) override;
    void loadTopScores(const std::string& leaderboardID, int maxResults, platform::LeaderboardTimeSpan timeSpan,
                       platform::LeaderboardCollection collection,
                       std::function<void(std::vector<platform::LeaderboardScore>)> onLoaded, ErrorCallback onError) override;
    void loadPlayerCenteredScores(const std::string& leaderboardID, int maxResults, platform::LeaderboardTimeSpan timeSpan,
                                  platform::LeaderboardCollection collection,
                                  std::function<void(std::vector<platform::LeaderboardScore>)> onLoaded,
                                  ErrorCallback onError) override;

    bool hasConflictListener() const { return bool(conflictListener_); }

private:
    // Records the call and schedules its answer: onSuccess() for a success (and for an
    // empty opening, told by `empty`), onError(message) for a failure.
    void answer(Op op, const std::string& name, std::function<void(bool empty)> onSuccess, ErrorCallback onError);

    std::map<Op, Answer> standing_;
    std::map<Op, std::deque<Answer>> queued_;
    std::vector<Call> calls_;
    std::function<void(const platform::SavedGameConflict&)> conflictListener_;
    std::vector<std::pair<std::string, platform::SavedGame>> resolutions_;
    std::vector<Submission> submissions_;
    std::vector<ScoreRequest> scoreRequests_;
    platform::Lifetime lifetime_;
};

} // namespace testsupport
