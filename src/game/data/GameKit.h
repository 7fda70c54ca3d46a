#pragma once

#include "game/data/LeaderboardEntry.h"
#include "platform/services/GameServicePlatform.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The game's only way to the platform's game services: it signs the player in, stores
// and loads the device records as saved games, submits scores and loads leaderboard
// pages. On top of the platform it adds
//  - a queue (ServiceQueue): one operation at a time, in the order asked;
//  - a watchdog (TimeoutGuard) of 10 s on every platform request, named after it;
//  - a local cache of every saved game's bytes (SavedGameCache), written after every
//    successful load and with every save, before the service is asked, and offered with every
//    load failure, so a guest, an offline device or a failing service still plays on.
//
// Failures are texts for the caller's error callback; nothing throws across it. The
// platform is chosen at start-up (usePlatform); without one the device has none.
//
// Class-level state, never instantiated; loop thread only. reset() is for tests: it
// drops the queue, the pending answers and the platform.

namespace game {

class GameKit {
public:
    GameKit() = delete;

    static constexpr const char* GUEST_PLAYER_ID = "guest";
    static constexpr const char* NOT_SUPPORTED_ERROR = "Game Services not supported";
    static constexpr const char* NOT_SIGNED_IN_ERROR = "No player is signed in";
    static constexpr const char* SAVE_GAME_FILE_EXTENSION = "saveGame";

    using ErrorCallback = std::function<void(const std::string& message)>;
    // The merged object of two conflicting versions, or none to leave the choice to the
    // next handler.
    using ConflictHandler = std::function<std::optional<nlohmann::json>(const std::string& name, const nlohmann::json& a,
                                                                        const nlohmann::json& b)>;

    static void usePlatform(std::shared_ptr<platform::GameServicePlatform> platform);
    static void reset();

    // Queued operations.
    static void init(std::function<void()> onComplete);
    // Always completes: on failure with the guest ID, the guest name and the error text.
    static void authenticate(std::function<void(const std::string& playerID, const std::string& playerName,
                                                const std::optional<std::string>& error)>
                                 onComplete);
    static void loadDataNames(std::function<void(std::vector<std::string> names)> onComplete,
                              std::function<void(const std::string& error, std::vector<std::string> cachedNames)> onError);
    static void loadDataFromCache(const std::string& name, std::function<void(std::optional<nlohmann::json>)> onComplete);
    static void loadData(const std::string& name, std::function<void(nlohmann::json object)> onComplete,
                         std::function<void(const std::string& error, std::optional<nlohmann::json> cached)> onError);
    // The object is encoded at the moment of the call.
    static void saveData(const std::string& name, const nlohmann::json& object, std::function<void()> onComplete,
                         ErrorCallback onError);
    // Deletes every saved game of the player; the cache stays.
    static void deleteAllData(std::function<void()> onComplete, ErrorCallback onError);
    // The outcome is only logged.
    static void submitScore(const std::string& leaderboardID, int score, const std::string& tag = "");
    // timeSpan: "alltime", "weekly" or "daily"; collection: "public" or "social".
    static void loadTopScores(const std::string& leaderboardID, int maxResults, const std::string& timeSpan,
                              const std::string& collection, std::function<void(std::vector<LeaderboardEntry>)> onComplete,
                              ErrorCallback onError);
    static void loadPlayerCenteredScores(const std::string& leaderboardID, int maxResults, const std::string& timeSpan,
                                         const std::string& collection,
                                         std::function<void(std::vector<LeaderboardEntry>)> onComplete,
                                         ErrorCallback onError);

    // Not queued.
    static bool hasCachedData(const std::string& prefix);
    static void deleteCache(const std::string& prefix);
    static void addConflictHandler(ConflictHandler handler);
    static bool isSupported();
    // A desktop configured without game services: they are absent on purpose, so what
    // fails for want of them is expected and said once at init, not at every save.
    static bool isAbsentOnPurpose();
    // The service chosen by init (Game Center or Google Play's), none without one: what
    // the game names when it speaks of the service (leaderboards, "Logging into ...").
    static std::optional<platform::GameServiceKind> serviceKind();
    // No queued operation is running or waiting.
    static bool isIdle();
    // "guest" before a sign-in; otherwise the wrapped ID of the signed-in player.
    static const std::string& nativePlayerID();
    static std::string nativePlayerName();

private:
    enum class Page { Top, AroundPlayer };
    static void loadScores(Page page, const std::string& leaderboardID, int maxResults, const std::string& timeSpan,
                           const std::string& collection, std::function<void(std::vector<LeaderboardEntry>)> onComplete,
                           ErrorCallback onError);
};

} // namespace game
