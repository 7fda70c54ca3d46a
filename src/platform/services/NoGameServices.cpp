/*
 * Answers every request on a device without game services. Each request that can fail passes its
 * error callback to fail(), which posts the answer to the main run loop, so no callback runs
 * inside the call. Success callbacks are discarded, except the one of initialize().
 */
#include "platform/services/NoGameServices.h"

#include "platform/runtime/RunLoop.h"

namespace platform {

// The callback is moved into the posted task because the request has returned by the time it runs.
// The guard ties the task to lifetime_, as pending answers must be dropped with this object. An
// empty callback is allowed and skipped.
void NoGameServices::fail(ErrorCallback onError)
{
    RunLoop::main().post(lifetime_.guard([onError = std::move(onError)] {
        if (onError)
            onError(kUnavailable);
    }));
}

// Nothing to initialise; the bridge does not ask a device without services, but an
// answer is owed all the same.
void NoGameServices::initialize(GameServiceKind, const std::string&, Done onInitialized)
{
    // There is no error callback to use here, so completion is the only possible answer; it is
    // posted for the same reasons as in fail().
    RunLoop::main().post(lifetime_.guard([onInitialized = std::move(onInitialized)] {
        if (onInitialized)
            onInitialized();
    }));
}

void NoGameServices::signIn(Done, ErrorCallback onError)
{
    fail(std::move(onError));
}

void NoGameServices::loadPlayer(std::function<void(GameServicePlayer)>, ErrorCallback onError)
{
    fail(std::move(onError));
}

void NoGameServices::listSavedGames(std::function<void(std::vector<SavedGame>)>, ErrorCallback onError)
{
    fail(std::move(onError));
}

void NoGameServices::openSavedGame(const std::string&, std::function<void(std::optional<SavedGame>)>, ErrorCallback onError)
{
    fail(std::move(onError));
}

void NoGameServices::createSavedGame(const std::string&, std::function<void(SavedGame)>, ErrorCallback onError)
{
    fail(std::move(onError));
}

void NoGameServices::saveSavedGame(const SavedGame&, Done, ErrorCallback onError)
{
    fail(std::move(onError));
}

void NoGameServices::deleteSavedGame(const std::string&, Done, ErrorCallback onError)
{
    fail(std::move(onError));
}

void NoGameServices::resolveConflict(const std::string&, const SavedGame&, Done, ErrorCallback onError)
{
    fail(std::move(onError));
}

void NoGameServices::submitScore(const std::string&, std::int64_t, const std::string&, Done, ErrorCallback onError)
{
    fail(std::move(onError));
}

// The answer is an error rather than an empty list, which would mean that nobody has a score.
void NoGameServices::loadTopScores(const std::string&, int, LeaderboardTimeSpan, LeaderboardCollection,
                                   std::function<void(std::vector<LeaderboardScore>)>, ErrorCallback onError)
{
    fail(std::move(onError));
}

void NoGameServices::loadPlayerCenteredScores(const std::string&, int, LeaderboardTimeSpan, LeaderboardCollection,
                                              std::function<void(std::vector<LeaderboardScore>)>, ErrorCallback onError)
{
    fail(std::move(onError));
}

} // namespace platform
