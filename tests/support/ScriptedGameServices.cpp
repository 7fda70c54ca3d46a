/*
 * Each service method wraps its success work in a lambda and hands it to answer(), which records
 * the call, picks the scripted answer and sets a main-loop timer that runs either the success
 * lambda or the error callback. The lambdas read and change the public fields when the timer
 * fires, not when the request is made. Conflicts take a separate path: raiseConflict() posts to
 * the loop and reaches whatever listener is set by then.
 */
#include "support/ScriptedGameServices.h"

#include "platform/runtime/RunLoop.h"

#include <algorithm>

namespace testsupport {

using platform::Bytes;
using platform::GameServicePlayer;
using platform::LeaderboardScore;
using platform::RunLoop;
using platform::SavedGame;

std::vector<ScriptedGameServices::Op> ScriptedGameServices::ops() const
{
    std::vector<Op> out;
    for (const Call& call : calls_)
        out.push_back(call.op);
    return out;
}

int ScriptedGameServices::count(Op op) const
{
    return int(std::count_if(calls_.begin(), calls_.end(), [op](const Call& call) { return call.op == op; }));
}

void ScriptedGameServices::answer(Op op, const std::string& name, std::function<void(bool)> onSuccess, ErrorCallback onError)
{
    calls_.push_back({op, name, RunLoop::main().nowMs()});
    // The standing answer is copied, so it stays in place for later calls.
    Answer chosen = standing_.count(op) ? standing_[op] : Answer::success();
    // Queued answers win over the standing one. With a standing never() and a failure and a
    // success queued, the first call fails, the second succeeds and the third goes unanswered.
    if (auto& queue = queued_[op]; !queue.empty()) {
        chosen = std::move(queue.front());
        queue.pop_front();
    }
    // The call is already recorded at this point, but neither callback will ever run.
    if (chosen.kind == Answer::Kind::Never)
        return;
    // The answer is fixed at the request and captured by value, so changing the script later does
    // not affect a call in flight. The guard ties the timer to this object, whose fields the
    // success lambdas use through `this`.
    RunLoop::main().setTimeout(chosen.delayMs, lifetime_.guard([chosen, onSuccess = std::move(onSuccess),
                                                                onError = std::move(onError)] {
        if (chosen.kind == Answer::Kind::Failure) {
            if (onError)
                onError(chosen.message);
        } else if (onSuccess) {
            // Empty counts as a success here. Only openSavedGame() looks at the flag; for other
            // operations Empty behaves like Success.
            onSuccess(chosen.kind == Answer::Kind::Empty);
        }
    }));
}

bool ScriptedGameServices::isAvailable(platform::GameServiceKind kind) const
{
    // Every kind other than GameCenter reports the googlePlay flag.
    return kind == platform::GameServiceKind::GameCenter ? gameCenter : googlePlay;
}

void ScriptedGameServices::initialize(platform::GameServiceKind, const std::string&, Done onInitialized)
{
    // With no error callback to pass on, a scripted failure looks to the caller the same as
    // never().
    answer(Op::Initialize, {}, [onInitialized = std::move(onInitialized)](bool) { onInitialized(); }, nullptr);
}

void ScriptedGameServices::signIn(Done onSignedIn, ErrorCallback onError)
{
    answer(
        Op::SignIn, {},
        [this, onSignedIn = std::move(onSignedIn)](bool) {
            // Set before the callback, so that code run from onSignedIn already sees isSignedIn()
            // as true. A failed sign-in leaves the flag as it was.
            signedIn = true;
            onSignedIn();
        },
        std::move(onError));
}

void ScriptedGameServices::loadPlayer(std::function<void(GameServicePlayer)> onLoaded, ErrorCallback onError)
{
    answer(Op::LoadPlayer, {}, [this, onLoaded = std::move(onLoaded)](bool) { onLoaded(player); }, std::move(onError));
}

void ScriptedGameServices::listSavedGames(std::function<void(std::vector<SavedGame>)> onListed, ErrorCallback onError)
{
    answer(
        Op::ListSavedGames, {},
        [this, onListed = std::move(onListed)](bool) {
            std::vector<SavedGame> games;
            // Listed games come in name order and carry no data; the stored bytes are only handed
            // out by openSavedGame().
            for (const auto& [name, data] : savedGames)
                games.push_back({name, {}, "listed"});
            onListed(std::move(games));
        },
        std::move(onError));
}

void ScriptedGameServices::openSavedGame(const std::string& name, std::function<void(std::optional<SavedGame>)> onOpened,
                                         ErrorCallback onError)
{
    // onError is copied into the lambda as well as passed on, because a successful answer can
    // still end in an error when the game is not stored.
    answer(
        Op::OpenSavedGame, name,
        [this, name, onOpened = std::move(onOpened), onError](bool empty) {
            // An Empty answer wins over the store: it gives nullopt even when a game of that name
            // exists.
            if (empty)
                return onOpened(std::nullopt);
            auto stored = savedGames.find(name);
            if (stored == savedGames.end())
                return onError("Saved game not found: " + name);
            onOpened(SavedGame{name, stored->second, "opened"});
        },
        onError);
}

void ScriptedGameServices::createSavedGame(const std::string& name, std::function<void(SavedGame)> onCreated,
                                           ErrorCallback onError)
{
    // Nothing is stored here. The name stays unknown to openSavedGame() and listSavedGames() until
    // saveSavedGame() succeeds.
    answer(Op::CreateSavedGame, name, [name, onCreated = std::move(onCreated)](bool) { onCreated(SavedGame{name, {}, ""}); },
           std::move(onError));
}

void ScriptedGameServices::saveSavedGame(const SavedGame& game, Done onSaved, ErrorCallback onError)
{
    answer(
        Op::SaveSavedGame, game.uniqueName,
        [this, game, onSaved = std::move(onSaved)](bool) {
            // The store changes only when a successful answer arrives, so a failed or unanswered
            // save keeps the previous data.
            savedGames[game.uniqueName] = game.data;
            onSaved();
        },
        std::move(onError));
}

void ScriptedGameServices::deleteSavedGame(const std::string& name, Done onDeleted, ErrorCallback onError)
{
    answer(
        Op::DeleteSavedGame, name,
        [this, name, onDeleted = std::move(onDeleted)](bool) {
            // Erasing a name that is not stored does nothing, and the deletion still succeeds.
            savedGames.erase(name);
            onDeleted();
        },
        std::move(onError));
}

void ScriptedGameServices::setConflictListener(std::function<void(const platform::SavedGameConflict&)> listener)
{
    conflictListener_ = std::move(listener);
}

void ScriptedGameServices::raiseConflict(platform::SavedGameConflict conflict)
{
    // The listener is looked up when the task runs, so one set after raiseConflict() but before
    // that still gets the conflict. With no listener the conflict is dropped.
    RunLoop::main().post(lifetime_.guard([this, conflict = std::move(conflict)] {
        if (conflictListener_)
            conflictListener_(conflict);
    }));
}

void ScriptedGameServices::resolveConflict(const std::string& conflictID, const SavedGame& chosen, Done onResolved,
                                           ErrorCallback onError)
{
    answer(
        Op::ResolveConflict, conflictID,
        [this, conflictID, chosen, onResolved = std::move(onResolved)](bool) {
            // Recorded only on success; a failed attempt shows up in calls() alone. The chosen
            // game then replaces the stored one under its own name.
            resolutions_.emplace_back(conflictID, chosen);
            savedGames[chosen.uniqueName] = chosen.data;
            onResolved();
        },
        std::move(onError));
}

void ScriptedGameServices::submitScore(const std::string& leaderboardID, std::int64_t score, const std::string& tag,
                                       Done onSubmitted, ErrorCallback onError)
{
    answer(
        Op::SubmitScore, leaderboardID,
        [this, leaderboardID, score, tag, onSubmitted = std::move(onSubmitted)](bool) {
            submissions_.push_back({leaderboardID, score, tag});
            onSubmitted();
        },
        std::move(onError));
}

void ScriptedGameServices::loadTopScores(const std::string& leaderboardID, int maxResults,
                                         platform::LeaderboardTimeSpan timeSpan,
                                         platform::LeaderboardCollection collection,
                                         std::function<void(std::vector<LeaderboardScore>)> onLoaded, ErrorCallback onError)
{
    // Recorded at the request, whatever the answer, unlike submissions. maxResults is only noted:
    // the answer hands over all of `scores`, uncut.
    scoreRequests_.push_back({Op::LoadTopScores, leaderboardID, maxResults, timeSpan, collection});
    answer(Op::LoadTopScores, leaderboardID, [this, onLoaded = std::move(onLoaded)](bool) { onLoaded(scores); },
           std::move(onError));
}

void ScriptedGameServices::loadPlayerCenteredScores(const std::string& leaderboardID, int maxResults,
                                                    platform::LeaderboardTimeSpan timeSpan,
                                                    platform::LeaderboardCollection collection,
                                                    std::function<void(std::vector<LeaderboardScore>)> onLoaded,
                                                    ErrorCallback onError)
{
    scoreRequests_.push_back({Op::LoadPlayerCenteredScores, leaderboardID, maxResults, timeSpan, collection});
    // An empty playerCenteredScores vector is still a value and gives an empty page; only nullopt
    // falls back to `scores`.
    answer(
        Op::LoadPlayerCenteredScores, leaderboardID,
        [this, onLoaded = std::move(onLoaded)](bool) { onLoaded(playerCenteredScores.value_or(scores)); },
        std::move(onError));
}

} // namespace testsupport
