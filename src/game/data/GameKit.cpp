/*
 * Connects the game to the platform's game service for sign-in, saved games and leaderboards, and
 * keeps a copy of the saved games in a cache on the device. The methods share one State, and work
 * for the service runs as tasks of its queue. Each task has to call ready on every way out,
 * success or failure, or the tasks behind it would keep waiting. Inside a task, request puts a
 * time-out on a platform call and lets just one outcome through. init has to run before
 * authenticate, and authenticate before saved games can reach the service; until then these
 * operations end in an error or fall back on the cache.
 */
#include "game/data/GameKit.h"

#include "game/base/Helpers.h"
#include "game/base/JsonField.h"
#include "game/data/Config.h"
#include "game/data/SavedGameCache.h"
#include "game/data/SavedGameData.h"
#include "game/data/ServiceQueue.h"
#include "game/data/ServiceSettings.h"
#include "game/data/TimeoutGuard.h"
#include "platform/runtime/Device.h"
#include "platform/runtime/Lifetime.h"
#include "platform/runtime/RunLoop.h"
#include "platform/services/GameServicePlatform.h"
#include "platform/services/NoGameServices.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace game {

using platform::GameServicePlatform;
using platform::SavedGame;
using Ready = ServiceQueue::Ready;

namespace {

// How long authenticate waits before it reports the guest when no service is supported. The result
// then arrives later from the run loop, as a service's answer would, and the queue stays busy
// meanwhile.
constexpr double GUEST_RESULT_DELAY_MS = 500;

// What the static methods of GameKit share. init sets supported and kind, authenticate sets
// playerID and playerName together; until then the player is the guest.
struct State {
    std::shared_ptr<GameServicePlatform> platform = std::make_shared<platform::NoGameServices>();
    bool initialized = false;
    bool supported = false;
    std::optional<platform::GameServiceKind> kind;
    std::string playerID = GameKit::GUEST_PLAYER_ID;
    std::optional<std::string> playerName;  // none: the guest's localised name
    std::vector<GameKit::ConflictHandler> conflictHandlers;
    ServiceQueue queue;
    // Platform answers and timers of the bridge end with the state (reset).
    platform::Lifetime lifetime;
};

// Made at first use. The slot itself is handed out so that reset can exchange the whole state.
std::unique_ptr<State>& stateSlot()
{
    static std::unique_ptr<State> instance = std::make_unique<State>();
    return instance;
}

// The reference is good only until the next reset, so callbacks that run later call S() again
// instead of capturing it.
State& S()
{
    return *stateSlot();
}

// Ties a callback to the state that exists when it is wrapped, not to the one that exists when it
// is called. An answer meant for the state before a reset therefore cannot change the new one.
template <typename Fn>
auto guarded(Fn fn)
{
    return S().lifetime.guard(std::move(fn));
}

// One platform request under its watchdog: the first of answer and time-out ends the
// request, whatever comes after it is ignored.
template <typename... Values, typename Call>
void request(const char* name, Call call, std::type_identity_t<std::function<void(Values...)>> onAnswer,
             GameKit::ErrorCallback onError)
{
    // On the heap because the watchdog and both callbacks must see the same flag; a plain bool
    // would be copied into each lambda separately.
    auto ended = std::make_shared<bool>(false);
    TimeoutGuard guard(name, [ended] { *ended = true; }, guarded(onError));
    // Gives true to the first caller only. The callbacks passed to request usually end in ready,
    // so letting a late answer through after a time-out would release the queue a second time.
    auto end = [ended, guard]() mutable {
        if (*ended)
            return false;
        *ended = true;
        guard.abort();
        return true;
    };
    call(guarded([end, onAnswer](Values... values) mutable {
             if (end())
                 onAnswer(std::move(values)...);
         }),
         guarded([end, onError](const std::string& message) mutable {
             if (end())
                 onError(message);
         }));
}

// Why a saved-game operation cannot reach the service, if it cannot.
std::optional<std::string> unavailableReason()
{
    // Tested first, so that without a service the reason is NOT_SUPPORTED_ERROR and not a missing
    // sign-in.
    if (!S().supported)
        return GameKit::NOT_SUPPORTED_ERROR;
    // Both tests are needed: the platform may be signed in while authenticate has not stored a
    // player yet or could not load one, and a stored ID stays after the platform has signed out.
    if (S().playerID == GameKit::GUEST_PLAYER_ID || !S().platform->isSignedIn())
        return GameKit::NOT_SIGNED_IN_ERROR;
    return std::nullopt;
}

// The first step of every saved-game operation on the service: loading names, loading, saving and
// deleting all begin with the list.
void listSavedGames(std::function<void(std::vector<SavedGame>)> onListed, GameKit::ErrorCallback onError)
{
    // A shared copy, so that the request keeps its platform alive and unchanged even if
    // usePlatform replaces it meanwhile.
    auto platform = S().platform;
    // The answer types have to be named here: std::type_identity_t keeps the compiler from
    // deducing them from onAnswer.
    request<std::vector<SavedGame>>(
        "loadSavedGames", [platform](auto onAnswer, auto onFail) { platform->listSavedGames(onAnswer, onFail); },
        std::move(onListed), std::move(onError));
}

// Problems are only logged, since no caller waits for an error here; a version without a value
// makes onConflict use the other one.
std::optional<nlohmann::json> expandConflictVersion(const platform::Bytes& data)
{
    if (data.empty()) {
        Helpers::logWarning("Conflict data was empty!");
        return std::nullopt;
    }
    SavedGameData::Expanded expanded = SavedGameData::expand(data);
    if (expanded.failure == SavedGameData::Expanded::Failure::Uncompress)
        Helpers::logWarning("Could not uncompress data on conflict: " + expanded.reason);
    else if (expanded.failure == SavedGameData::Expanded::Failure::Parse)
        Helpers::logWarning("Could not parse data on conflict: " + expanded.reason);
    return expanded.object;
}

// The platform calls this through the listener set in init, not through the queue, so it can run
// while a task is still waiting for its answer.
void onConflict(const platform::SavedGameConflict& conflict)
{
    Helpers::logInfo("Conflict encountered! Name: {0}, ID: {1}", conflict.first.uniqueName, conflict.conflictID);
    std::optional<nlohmann::json> first = expandConflictVersion(conflict.first.data);
    std::optional<nlohmann::json> second = expandConflictVersion(conflict.second.data);
    std::optional<nlohmann::json> result;
    if (first && second) {
        // Handlers are asked in the order they were added, and the first one to return a value
        // decides. One that does not know the name can return none to pass the conflict on.
        for (const GameKit::ConflictHandler& handler : S().conflictHandlers) {
            result = handler(conflict.first.uniqueName, *first, *second);
            if (result)
                break;
        }
    } else {
        // With one readable version that one wins and no handler is asked. With none, result stays
        // empty.
        result = first ? first : second;
    }
    // The name and the other fields come from the first version whichever data wins; only the data
    // is replaced. Without a result the first version goes back unchanged.
    SavedGame chosen = conflict.first;
    if (result) {
        Helpers::logInfo("Conflict handler resolved conflict.");
        chosen.data = SavedGameData::encode(*result);
    } else {
        Helpers::logWarning("Conflict handler was unsuccessful. Random object wins.");
    }
    std::string id = conflict.conflictID;
    S().platform->resolveConflict(
        id, chosen, guarded([id] { Helpers::logInfo("Successfully resolved conflict {0}.", id); }),
        guarded([id](const std::string& error) { Helpers::logInfo("Error while resolving conflict {0}: {1}", id, error); }));
}

// The text must match exactly, including case. Anything else gives no value, which loadScores
// reports as an error before it asks the service; collectionOf works the same way.
std::optional<platform::LeaderboardTimeSpan> timeSpanOf(const std::string& text)
{
    if (text == "alltime")
        return platform::LeaderboardTimeSpan::AllTime;
    if (text == "weekly")
        return platform::LeaderboardTimeSpan::Weekly;
    if (text == "daily")
        return platform::LeaderboardTimeSpan::Daily;
    return std::nullopt;
}

std::optional<platform::LeaderboardCollection> collectionOf(const std::string& text)
{
    if (text == "public")
        return platform::LeaderboardCollection::Public;
    if (text == "social")
        return platform::LeaderboardCollection::Social;
    return std::nullopt;
}

} // namespace

// Belongs before init, because supported and kind are worked out there for the platform of that
// moment and not again. A null pointer brings back NoGameServices, so the other methods can use
// the platform without a null check.
void GameKit::usePlatform(std::shared_ptr<GameServicePlatform> platform)
{
    S().platform = platform ? std::move(platform) : std::make_shared<platform::NoGameServices>();
}

// The new state is complete before the old one is destroyed, so S() has a state to return
// throughout. Platform, conflict handlers, player and queue all start afresh, and usePlatform,
// addConflictHandler, init and authenticate are needed again; the cache is not touched.
void GameKit::reset()
{
    stateSlot() = std::make_unique<State>();
}

// Picks the service, starts it and registers the conflict listener. It completes without an error
// even when there is no service; isSupported tells the difference.
void GameKit::init(std::function<void()> onComplete)
{
    S().queue.enqueue([onComplete](Ready ready) {
        auto complete = [onComplete, ready] {
            if (onComplete)
                onComplete();
            ready();
        };
        if (S().initialized)
            return complete();
        // Set before the search, so a later init completes at once, also when this one finds no
        // service.
        S().initialized = true;
        GameServicePlatform& platform = *S().platform;
        std::optional<platform::GameServiceKind> kind;
        if (platform.hasGameServices()) {
            // The order decides: a platform that offers both services gets Game Center.
            if (platform.isAvailable(platform::GameServiceKind::GameCenter)) {
                Helpers::logInfo("Initializing iOS Game Center");
                kind = platform::GameServiceKind::GameCenter;
            } else if (platform.isAvailable(platform::GameServiceKind::GooglePlay)) {
                Helpers::logInfo("Initializing Google Play Game Services");
                kind = platform::GameServiceKind::GooglePlay;
            } else {
                Helpers::logWarning("No suitable game service supported!");
            }
        } else if (!platform::Device::isDesktop()) {
            Helpers::logWarning("Game services are not supported!");
        } else {
            // On a desktop the lack of a service is expected, so it is no warning here, unlike on
            // other devices.
            Helpers::logInfo("No game services configured: saved games stay in this device's cache and scores on "
                             "its local leaderboards.");
        }
        // supported stays false, which sends later service operations down their
        // NOT_SUPPORTED_ERROR path.
        if (!kind)
            return complete();
        // Queued operations see this only after complete, but isSupported and serviceKind bypass
        // the queue and report the service before initialize has answered.
        S().supported = true;
        S().kind = kind;
        std::string applicationID =
            *kind == platform::GameServiceKind::GooglePlay ? ServiceSettings::googlePlayOAuth2ClientID() : std::string();
        platform.initialize(*kind, applicationID, guarded([complete] {
                                // Registered before complete releases the queue, so that the
                                // listener is in place when the first saved-game task runs.
                                S().platform->setConflictListener(guarded(onConflict));
                                complete();
                            }));
    });
}

void GameKit::authenticate(
    std::function<void(const std::string&, const std::string&, const std::optional<std::string>&)> onComplete)
{
    S().queue.enqueue([onComplete](Ready ready) {
        // Every result ends here. A failure also puts the guest back after an earlier successful
        // sign-in, so playerID and playerName always belong together. onComplete gets a usable ID
        // and name either way; only the error shows that something failed.
        auto finish = [onComplete, ready](const std::optional<platform::GameServicePlayer>& player,
                                          const std::optional<std::string>& error) {
            // Every ID the service gives is wrapped, so that not even a native player
            // called "guest" could be taken for the guest.
            S().playerID = player ? Helpers::wrapNativePlayerID(player->id) : GUEST_PLAYER_ID;
            S().playerName = player ? std::optional<std::string>(player->alias) : std::nullopt;
            if (onComplete)
                onComplete(S().playerID, nativePlayerName(), error);
            ready();
        };
        if (!S().supported) {
            platform::RunLoop::main().setTimeout(GUEST_RESULT_DELAY_MS,
                                                 guarded([finish] { finish(std::nullopt, NOT_SUPPORTED_ERROR); }));
            return;
        }
        auto platform = S().platform;
        // Loads the player once the platform is signed in, either at once or as the follow-up of
        // signIn.
        auto load = [platform, finish] {
            request<platform::GameServicePlayer>(
                "loadPlayer", [platform](auto onAnswer, auto onFail) { platform->loadPlayer(onAnswer, onFail); },
                [finish](platform::GameServicePlayer player) { finish(player, std::nullopt); },
                [finish](const std::string& error) { finish(std::nullopt, error); });
        };
        if (platform->isSignedIn())
            return load();
        // signIn does not go through request, so no time-out ends it however long the player
        // takes; loadPlayer afterwards has one.
        platform->signIn(guarded(load), guarded([finish](const std::string& error) { finish(std::nullopt, error); }));
    });
}

void GameKit::loadDataNames(std::function<void(std::vector<std::string>)> onComplete,
                            std::function<void(const std::string&, std::vector<std::string>)> onError)
{
    S().queue.enqueue([onComplete, onError](Ready ready) {
        // The caller gets the cached names along with the error and can still offer what the
        // device holds. On success the list comes from the service alone, and the cache is not
        // merged in.
        auto fail = [onError, ready](const std::string& error) {
            if (onError)
                onError(error, SavedGameCache::cachedNames());
            ready();
        };
        if (auto reason = unavailableReason())
            return fail(*reason);
        listSavedGames(
            [onComplete, ready](std::vector<SavedGame> games) {
                std::vector<std::string> names;
                for (const SavedGame& game : games)
                    names.push_back(game.uniqueName);
                if (onComplete)
                    onComplete(std::move(names));
                ready();
            },
            fail);
    });
}

void GameKit::loadDataFromCache(const std::string& name, std::function<void(std::optional<nlohmann::json>)> onComplete)
{
    // Queued although no service is involved, so that the read comes after the saves requested
    // before it. It works for the guest too.
    S().queue.enqueue([name, onComplete](Ready ready) {
        SavedGameCache::read(name, guarded([onComplete, ready](std::optional<nlohmann::json> object) {
                                 if (onComplete)
                                     onComplete(std::move(object));
                                 ready();
                             }));
    });
}

void GameKit::loadData(const std::string& name, std::function<void(nlohmann::json)> onComplete,
                       std::function<void(const std::string&, std::optional<nlohmann::json>)> onError)
{
    S().queue.enqueue([name, onComplete, onError](Ready ready) {
        // Each failure below ends here: the caller gets the error together with the cached copy,
        // if there is one. ready waits for the cache read, so the next task cannot overtake it.
        auto fail = [name, onError, ready](const std::string& error) {
            SavedGameCache::read(name, guarded([error, onError, ready](std::optional<nlohmann::json> cached) {
                                     if (onError)
                                         onError(error, std::move(cached));
                                     ready();
                                 }));
        };
        if (auto reason = unavailableReason())
            return fail(*reason);
        auto platform = S().platform;
        auto opened = [name, onComplete, ready, fail](std::optional<SavedGame> game) {
            // The platform may report success and still give no game; that counts as a failure and
            // leads to the cached copy.
            if (!game)
                return fail("Open successful, but no data contained!");
            // Expanded before the cache is written, so data that cannot be read does not replace
            // the cached copy that fail relies on.
            SavedGameData::Expanded expanded = SavedGameData::expand(game->data);
            if (expanded.failure == SavedGameData::Expanded::Failure::Uncompress)
                return fail("Could not uncompress data: " + expanded.reason);
            if (expanded.failure == SavedGameData::Expanded::Failure::Parse)
                return fail("Could not parse JSON: " + expanded.reason);
            // The caller gets the object only after the cache write has called back, so the cache
            // has had its turn before the next task starts. The object was expanded beforehand,
            // which is why the bytes can be moved away here.
            SavedGameCache::write(name, std::move(game->data),
                                  guarded([onComplete, ready, object = std::move(*expanded.object)]() mutable {
                                      if (onComplete)
                                          onComplete(std::move(object));
                                      ready();
                                  }));
        };
        listSavedGames(
            [name, platform, opened, fail](std::vector<SavedGame> games) {
                // A name missing from the list ends in fail, and openSavedGame is not asked for
                // it.
                bool listed = std::any_of(games.begin(), games.end(), [&](const SavedGame& g) { return g.uniqueName == name; });
                if (!listed)
                    return fail("Saved game not found: " + name);
                request<std::optional<SavedGame>>(
                    "openSavedGame",
                    [platform, name](auto onAnswer, auto onFail) { platform->openSavedGame(name, onAnswer, onFail); }, opened,
                    fail);
            },
            fail);
    });
}

void GameKit::saveData(const std::string& name, const nlohmann::json& object, std::function<void()> onComplete,
                       ErrorCallback onError)
{
    // Encoded during the call and not in the task: changes the caller makes to the object while
    // the save waits in the queue do not get into it.
    platform::Bytes bytes = SavedGameData::encode(object);
    S().queue.enqueue([name, bytes, onComplete, onError](Ready ready) {
        // Calls at most one of the two callbacks, then releases the queue.
        auto finish = [onComplete, onError, ready](const std::optional<std::string>& error) {
            if (error && onError)
                onError(*error);
            else if (!error && onComplete)
                onComplete();
            ready();
        };
        auto fail = [finish](const std::string& error) { finish(error); };
        // Runs after the cache write. An error from here on therefore concerns the service only; a
        // guest's save goes to the cache and is still reported through onError.
        auto toService = [name, bytes, finish, fail] {
            if (auto reason = unavailableReason())
                return fail(*reason);
            auto platform = S().platform;
            // Takes the service's own record of the game and exchanges only the data, so an
            // existing game and a newly created one are saved in the same way.
            auto store = [platform, bytes, finish, fail](SavedGame game) {
                game.data = bytes;
                request<>(
                    "saveSavedGame",
                    [platform, game](auto onAnswer, auto onFail) { platform->saveSavedGame(game, onAnswer, onFail); },
                    [finish] { finish(std::nullopt); }, fail);
            };
            listSavedGames(
                [name, platform, store, fail](std::vector<SavedGame> games) {
                    // Looking for the name first makes a repeated save update the existing game;
                    // createSavedGame is asked only when the name is not listed.
                    auto game =
                        std::find_if(games.begin(), games.end(), [&](const SavedGame& g) { return g.uniqueName == name; });
                    if (game != games.end())
                        return store(*game);
                    request<SavedGame>(
                        "createSavedGame",
                        [platform, name](auto onAnswer, auto onFail) { platform->createSavedGame(name, onAnswer, onFail); },
                        store, fail);
                },
                fail);
        };
        // The cache takes the save whatever the service will say, and first: the next start
        // trusts the device's own cached record, so a process that dies after the service
        // took the save but before the cache did would start from the older copy, and drop
        // the newer one from the service as its own. In this order a death in between
        // leaves the newer copy in the cache, and the next save brings the service up to it.
        SavedGameCache::write(name, bytes, guarded(toService));
    });
}

// Deletes the saved games of the service only; the cached copies stay until deleteCache removes
// them.
void GameKit::deleteAllData(std::function<void()> onComplete, ErrorCallback onError)
{
    S().queue.enqueue([onComplete, onError](Ready ready) {
        auto fail = [onError, ready](const std::string& error) {
            if (onError)
                onError(error);
            ready();
        };
        if (auto reason = unavailableReason())
            return fail(*reason);
        auto platform = S().platform;
        listSavedGames(
            [platform, onComplete, fail, ready](std::vector<SavedGame> games) {
                struct Tally {
                    std::size_t left;
                    std::string errors;
                };
                // The full count is set before the first deletion starts, so an answer that
                // arrives while the loop is still running cannot end the task too early.
                auto tally = std::make_shared<Tally>(Tally{games.size(), {}});
                auto answered = [tally, onComplete, fail, ready](const std::optional<std::string>& error) {
                    // A failed deletion does not stop the others. The messages are joined, so "a"
                    // and "b" reach onError as "a - b".
                    if (error)
                        tally->errors += (tally->errors.empty() ? "" : " - ") + *error;
                    // With three games the count goes to 2, 1 and 0, and only the third answer
                    // gets past this line. This relies on request letting one outcome through for
                    // each game.
                    if (--tally->left > 0)
                        return;
                    if (!tally->errors.empty())
                        return fail(tally->errors);
                    if (onComplete)
                        onComplete();
                    ready();
                };
                // Without games no answer would ever come to count down, and the queue would stay
                // busy.
                if (games.empty()) {
                    if (onComplete)
                        onComplete();
                    return ready();
                }
                for (const SavedGame& game : games) {
                    std::string name = game.uniqueName;
                    request<>(
                        "deleteSavedGame",
                        [platform, name](auto onAnswer, auto onFail) { platform->deleteSavedGame(name, onAnswer, onFail); },
                        [answered] { answered(std::nullopt); },
                        [answered](const std::string& error) { answered(error); });
                }
            },
            fail);
    });
}

// The caller learns nothing of the outcome: there is no callback, and a failed score is logged but
// not kept for another try.
void GameKit::submitScore(const std::string& leaderboardID, int score, const std::string& tag)
{
    S().queue.enqueue([leaderboardID, score, tag](Ready ready) {
        auto failed = [leaderboardID, ready](const std::string& error) {
            // Without this test a desktop that has no services would log an error for every score.
            if (!isAbsentOnPurpose())
                Helpers::logInfo("Error submitting score to leaderboard {0}: {1}", leaderboardID, error);
            ready();
        };
        // Leaderboards are asked about separately, as a supported service may still lack them.
        if (!S().supported || !S().platform->areLeaderboardsAvailable())
            return failed(NOT_SUPPORTED_ERROR);
        if (auto reason = unavailableReason())
            return failed(*reason);
        auto platform = S().platform;
        request<>(
            "submitScore",
            [platform, leaderboardID, score, tag](auto onAnswer, auto onFail) {
                platform->submitScore(leaderboardID, score, tag, onAnswer, onFail);
            },
            [leaderboardID, score, ready] {
                Helpers::logInfo("Successfully submitted score {0} to leaderboard {1}.", score, leaderboardID);
                ready();
            },
            failed);
    });
}

void GameKit::loadTopScores(const std::string& leaderboardID, int maxResults, const std::string& timeSpan,
                            const std::string& collection, std::function<void(std::vector<LeaderboardEntry>)> onComplete,
                            ErrorCallback onError)
{
    loadScores(Page::Top, leaderboardID, maxResults, timeSpan, collection, std::move(onComplete), std::move(onError));
}

void GameKit::loadPlayerCenteredScores(const std::string& leaderboardID, int maxResults, const std::string& timeSpan,
                                       const std::string& collection,
                                       std::function<void(std::vector<LeaderboardEntry>)> onComplete, ErrorCallback onError)
{
    loadScores(Page::AroundPlayer, leaderboardID, maxResults, timeSpan, collection, std::move(onComplete),
               std::move(onError));
}

// Shared by both score requests; page selects the platform call and the name used for the
// time-out.
void GameKit::loadScores(Page page, const std::string& leaderboardID, int maxResults, const std::string& timeSpan,
                         const std::string& collection, std::function<void(std::vector<LeaderboardEntry>)> onComplete,
                         ErrorCallback onError)
{
    S().queue.enqueue([=](Ready ready) {
        auto fail = [onError, ready](const std::string& error) {
            if (onError)
                onError(error);
            ready();
        };
        // Both texts are checked before the service is, so a misspelt one is reported even on a
        // device without any service.
        auto span = timeSpanOf(timeSpan);
        auto scope = collectionOf(collection);
        if (!span)
            return fail("Unknown time span: " + timeSpan);
        if (!scope)
            return fail("Unknown collection: " + collection);
        // Unlike submitScore, this does not ask for a signed-in player; whether scores can be read
        // without one is left to the platform.
        if (!S().supported)
            return fail(NOT_SUPPORTED_ERROR);
        auto platform = S().platform;
        auto deliver = [onComplete, ready](std::vector<platform::LeaderboardScore> scores) {
            std::vector<LeaderboardEntry> entries;
            // IDs are wrapped as in authenticate, so an entry can be compared with nativePlayerID
            // to find the player's own. A raw score of 99.9 becomes 99, and rank 1 becomes 0.
            for (const platform::LeaderboardScore& score : scores)
                entries.emplace_back(Helpers::wrapNativePlayerID(score.playerID), score.alias,
                                     JsonField::toInt32(std::trunc(score.rawScore)), score.rank - 1, score.tag);
            if (onComplete)
                onComplete(std::move(entries));
            ready();
        };
        request<std::vector<platform::LeaderboardScore>>(
            page == Page::Top ? "loadTopScores" : "loadPlayerCenteredScores",
            [=](auto onAnswer, auto onFail) {
                if (page == Page::Top)
                    platform->loadTopScores(leaderboardID, maxResults, *span, *scope, onAnswer, onFail);
                else
                    platform->loadPlayerCenteredScores(leaderboardID, maxResults, *span, *scope, onAnswer, onFail);
            },
            deliver, fail);
    });
}

// Asks the cache directly, past the queue, so a save that is still waiting there does not count
// yet.
bool GameKit::hasCachedData(const std::string& prefix)
{
    return SavedGameCache::hasCachedData(prefix);
}

// Takes effect at once, even ahead of saves queued earlier; those write to the cache again when
// their turn comes.
void GameKit::deleteCache(const std::string& prefix)
{
    SavedGameCache::deleteCache(prefix);
}

// The order of adding is the order of asking, so a handler that accepts every name belongs last.
// Handlers stay until reset.
void GameKit::addConflictHandler(ConflictHandler handler)
{
    S().conflictHandlers.push_back(std::move(handler));
}

bool GameKit::isIdle()
{
    return !S().queue.isBusy();
}

bool GameKit::isSupported()
{
    return S().supported;
}

// Tells the desktop without services, which is a normal setup, from a device where a service was
// expected; submitScore stays silent in the first case.
bool GameKit::isAbsentOnPurpose()
{
    return platform::Device::isDesktop() && !S().platform->hasGameServices();
}

// Has no value before init has picked a service, nor after an init that found none.
std::optional<platform::GameServiceKind> GameKit::serviceKind()
{
    return S().kind;
}

// The reference leads into the state: authenticate changes the string behind it and reset destroys
// it, so copy the ID to keep it.
const std::string& GameKit::nativePlayerID()
{
    return S().playerID;
}

// The guest's name is fetched at each call and not stored, so playerName stays empty for the
// guest.
std::string GameKit::nativePlayerName()
{
    return S().playerName ? *S().playerName : Config::getText("player");
}

} // namespace game
