#pragma once

#include <filesystem>
#include <memory>
#include <string>

// The platform's app-rating service: it counts the game's launches and the significant
// events the game reports (trading an image pack), decides by the configured rules
// whether the moment has come to ask the player for a rating, and opens the game's page
// in the store. The prompt itself belongs to whoever asks (the start panel); the service
// never prompts on its own.
//
// Rules: every threshold below 0 is no condition. The moment has come when the player
// has neither rated nor declined, at least `launchesUntilPrompt` launches and
// `significantEventsUntilPrompt` events were counted and `daysUntilPrompt` days passed
// since counting began, and, after "remind me later", `daysBeforeReminding` days more.
// resetConditions starts counting again.
//
// The counters live in "app-rating.json" in the directory given (the storage
// directory), written atomically after every change; a missing or damaged file starts
// from zero. Times are the run loop's wall clock.
//
// One shared service exists for the run (initShared, at start-up), for the parts of the
// game that ask it. Loop thread only.

namespace platform {

struct AppRatingConfig {
    std::string androidAppID;  // the store's package name
    std::string iosAppID;      // the store's numeric ID
    int launchesUntilPrompt = -1;
    int daysUntilPrompt = -1;
    int significantEventsUntilPrompt = 5;
    int daysBeforeReminding = 10;
};

class AppRatingService {
public:
    using Config = AppRatingConfig;
    static constexpr const char* kFileName = "app-rating.json";

    AppRatingService(Config config, std::filesystem::path directory);

    // Creates (or replaces) the shared service; null before.
    static AppRatingService& initShared(Config config, std::filesystem::path directory);
    static AppRatingService* shared();
    static void resetShared();

    void onLaunch();
    void logSignificantEvent();
    bool areConditionsMet() const;
    void resetConditions();

    // The player's answers to a prompt.
    void remindLater();
    void declineRating();
    // Opens the store page; the player counts as having rated when it opened.
    bool rate();

    // No store runs on this platform, so a review inside the game is never offered.
    bool isInAppReviewSupported() const { return false; }
    // The game's page: the App Store's on iOS, Google Play's elsewhere (on a desktop
    // the web page of the Android game, the only store page there is).
    std::string storePageUrl() const;
    bool openStorePage() const;

    int launches() const { return state_.launches; }
    int significantEvents() const { return state_.events; }

private:
    struct State {
        int launches = 0;
        int events = 0;
        double countingSinceMs = 0;
        double remindedAtMs = 0;  // 0: never
        bool declined = false;
        bool rated = false;
    };
    void load();
    void save() const;
    static double nowMs();

    Config config_;
    std::filesystem::path file_;
    State state_;
};

} // namespace platform
