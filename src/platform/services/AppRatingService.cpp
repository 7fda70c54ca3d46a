/*
 * Keeps a small set of counters and answers in memory, mirrors them to a JSON file, and derives
 * from them whether a rating prompt is due. The constructor loads the file, and each method that
 * changes the state saves it straight afterwards. Asking whether the conditions are met changes
 * nothing, so the caller has to report the player's answer back.
 */
#include "platform/services/AppRatingService.h"

#include "platform/fs/FileSystem.h"
#include "platform/runtime/Device.h"
#include "platform/runtime/JsonInput.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UrlOpener.h"

#include <nlohmann/json.hpp>

namespace platform {

namespace {
constexpr double kDayMs = 24 * 60 * 60 * 1000.0;

// A negative threshold is always reached. Day counts arrive as fractions, so 4.9 days do not reach
// a threshold of 5.
bool reached(double count, int threshold)
{
    return threshold < 0 || count >= threshold;
}

std::unique_ptr<AppRatingService>& sharedService()
{
    static std::unique_ptr<AppRatingService> service;
    return service;
}
} // namespace

AppRatingService& AppRatingService::initShared(Config config, std::filesystem::path directory)
{
    // Replacing the service destroys the former one, so references and pointers obtained earlier
    // must not be kept across this call.
    sharedService() = std::make_unique<AppRatingService>(std::move(config), std::move(directory));
    return *sharedService();
}

AppRatingService* AppRatingService::shared()
{
    return sharedService().get();
}

void AppRatingService::resetShared()
{
    sharedService().reset();
}

AppRatingService::AppRatingService(Config config, std::filesystem::path directory)
    : config_(std::move(config)), file_(std::move(directory) / kFileName)
{
    load();
}

double AppRatingService::nowMs()
{
    return RunLoop::main().wallNowMs();
}

void AppRatingService::load()
{
    if (!FileSystem::exists(file_)) {
        // Only memory holds this start time until the first change saves it.
        state_.countingSinceMs = nowMs();
        return;
    }
    try {
        auto json = JsonInput::parse(FileSystem::readFile(file_));
        state_.launches = json.value("launches", 0);
        state_.events = json.value("significantEvents", 0);
        // A missing key takes its default, but a value of the wrong type throws and lands in the
        // catch below.
        state_.countingSinceMs = json.value("countingSince", nowMs());
        state_.remindedAtMs = json.value("remindedAt", 0.0);
        state_.declined = json.value("declined", false);
        state_.rated = json.value("rated", false);
    } catch (const std::exception& e) {
        Log::write(std::string("[Warning] The app-rating counters start again: ") + e.what());
        // Fields read before the exception may already be set, so the whole state is replaced, the
        // declined and rated answers included.
        state_ = State{};
        state_.countingSinceMs = nowMs();
    }
}

void AppRatingService::save() const
{
    nlohmann::json json = {{"launches", state_.launches},     {"significantEvents", state_.events},
                           {"countingSince", state_.countingSinceMs}, {"remindedAt", state_.remindedAtMs},
                           {"declined", state_.declined},     {"rated", state_.rated}};
    try {
        FileSystem::writeTextFileAtomic(file_, json.dump());
    } catch (const FileError& e) {
        // A failed write is only logged: the counters stay in memory, and the next change tries to
        // save them again.
        Log::write(std::string("[Warning] Could not save the app-rating counters: ") + e.what());
    }
}

void AppRatingService::onLaunch()
{
    ++state_.launches;
    save();
}

void AppRatingService::logSignificantEvent()
{
    ++state_.events;
    save();
}

bool AppRatingService::areConditionsMet() const
{
    if (state_.declined || state_.rated)
        return false;
    double now = nowMs();
    // With daysBeforeReminding at 10, a reminder set 9.5 days ago still blocks the prompt. The
    // counters are kept meanwhile, so it can come due as soon as the wait ends.
    if (state_.remindedAtMs > 0 && !reached((now - state_.remindedAtMs) / kDayMs, config_.daysBeforeReminding))
        return false;
    return reached(state_.launches, config_.launchesUntilPrompt) &&
           reached(state_.events, config_.significantEventsUntilPrompt) &&
           reached((now - state_.countingSinceMs) / kDayMs, config_.daysUntilPrompt);
}

// The declined and rated answers survive this, so a player who gave either one is still not asked.
void AppRatingService::resetConditions()
{
    state_.launches = 0;
    state_.events = 0;
    state_.countingSinceMs = nowMs();
    state_.remindedAtMs = 0;
    save();
}

void AppRatingService::remindLater()
{
    state_.remindedAtMs = nowMs();
    save();
}

void AppRatingService::declineRating()
{
    state_.declined = true;
    save();
}

bool AppRatingService::rate()
{
    if (!openStorePage())
        return false;
    state_.rated = true;
    save();
    return true;
}

std::string AppRatingService::storePageUrl() const
{
    if (Device::isIOS())
        return "https://apps.apple.com/app/id" + config_.iosAppID;
    return "https://play.google.com/store/apps/details?id=" + config_.androidAppID;
}

bool AppRatingService::openStorePage() const
{
    return UrlOpener::open(storePageUrl(), UrlOpener::Schemes::Web);
}

} // namespace platform
