/*
 * Checks when the service would ask the player for a rating and which store page it opens. Its
 * counters and the player's choice live in a file in the given folder, so a second service on the
 * same folder stands for a restart of the app. Time comes from a wall clock moved by hand, and
 * addresses go to a handler that records them instead of opening them.
 */
#include "platform/services/AppRatingService.h"

#include "platform/fs/FileSystem.h"
#include "platform/runtime/Device.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UrlOpener.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

using platform::AppRatingService;
using platform::UrlOpener;

namespace {

constexpr double kDayMs = 24 * 60 * 60 * 1000.0;

// The game's configuration: only significant events count, reminders after 10 days.
AppRatingService::Config gameConfig()
{
    return {.androidAppID = "com.orvane.quibly.go", .iosAppID = "1469203857"};
}

class AppRatingServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::RunLoop::resetMain({platform::TimeMode::Virtual});
        // Resetting the main loop replaces it, so the clock is set afterwards.
        platform::RunLoop::main().setWallClock(clock);
        UrlOpener::setHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture and would point to a destroyed object if it stayed.
        UrlOpener::setHandler({});
        platform::Device::reset();
    }

    testsupport::TempDir dir;
    std::shared_ptr<platform::ManualWallClock> clock = std::make_shared<platform::ManualWallClock>(1.7e12);
    std::vector<std::string> opened;
};

} // namespace

TEST_F(AppRatingServiceTest, FiveSignificantEventsMeetTheConditionsWhateverTheLaunchesAndDays)
{
    AppRatingService service(gameConfig(), dir.path());
    for (int i = 0; i < 3; ++i)
        service.onLaunch();
    for (int i = 0; i < 4; ++i)
        service.logSignificantEvent();
    // Three launches and four events are not enough; the fifth event is what decides.
    EXPECT_FALSE(service.areConditionsMet());
    service.logSignificantEvent();
    EXPECT_TRUE(service.areConditionsMet());

    service.resetConditions();
    EXPECT_EQ(service.significantEvents(), 0);
    EXPECT_FALSE(service.areConditionsMet());
}

TEST_F(AppRatingServiceTest, CountersSurviveARestartAndADamagedFileStartsFromZero)
{
    {
        AppRatingService service(gameConfig(), dir.path());
        service.onLaunch();
        service.logSignificantEvent();
    }
    AppRatingService again(gameConfig(), dir.path());
    EXPECT_EQ(again.launches(), 1);
    EXPECT_EQ(again.significantEvents(), 1);

    platform::FileSystem::writeTextFileAtomic(dir / AppRatingService::kFileName, "{not json");
    AppRatingService damaged(gameConfig(), dir.path());
    EXPECT_EQ(damaged.launches(), 0);
    damaged.onLaunch();
    // The damaged service is still alive here, so the count of 1 proves that onLaunch itself
    // writes a readable file over the broken one.
    EXPECT_EQ(AppRatingService(gameConfig(), dir.path()).launches(), 1);
}

TEST_F(AppRatingServiceTest, RemindLaterWaitsTheDaysBeforeRemindingAndDeclineEndsIt)
{
    AppRatingService service(gameConfig(), dir.path());
    for (int i = 0; i < 5; ++i)
        service.logSignificantEvent();
    service.remindLater();
    // 9.9 days fall short of the ten, and the further 0.2 make 10.1. The five events logged before
    // remain counted meanwhile.
    clock->advanceMs(9.9 * kDayMs);
    EXPECT_FALSE(service.areConditionsMet());
    clock->advanceMs(0.2 * kDayMs);
    EXPECT_TRUE(service.areConditionsMet());
    service.declineRating();
    // A new service on the same folder sees the refusal, so it was saved at once and holds after a
    // restart.
    EXPECT_FALSE(AppRatingService(gameConfig(), dir.path()).areConditionsMet());
}

TEST_F(AppRatingServiceTest, DaysAndLaunchesCountWhenConfigured)
{
    // Here -1 switches the condition on events off. Launches and days must both be met: two
    // launches alone are not enough until three days have passed.
    AppRatingService service({.launchesUntilPrompt = 2, .daysUntilPrompt = 3, .significantEventsUntilPrompt = -1},
                             dir.path());
    service.onLaunch();
    service.onLaunch();
    EXPECT_FALSE(service.areConditionsMet());
    clock->advanceMs(3 * kDayMs);
    EXPECT_TRUE(service.areConditionsMet());
}

TEST_F(AppRatingServiceTest, RatingOpensTheStorePageOfThePlatform)
{
    AppRatingService service(gameConfig(), dir.path());
    EXPECT_TRUE(service.rate());
    // The kind is read at the time of the call, so the same service now leads to the other store.
    platform::Device::setKind(platform::DeviceKind::IPad);
    service.openStorePage();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.orvane.quibly.go",
                                                "https://apps.apple.com/app/id1469203857"}));
    EXPECT_FALSE(service.areConditionsMet());
}
