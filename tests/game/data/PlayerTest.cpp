/*
 * Follows a player through login, album activation, change of identity and reset, with scripted
 * game services and a fake album in place of real ones. A test logs in, which creates the player,
 * and then activates the album, which loads the statistics and tops up the first images. Answers
 * arrive through callbacks, so the helpers settle before they look at a result. Earlier runs of
 * the game are imitated by writing a device record into the cache before the step that reads it.
 */
#include "game/data/Player.h"

#include "game/base/Helpers.h"
#include "game/data/AlbumLedger.h"
#include "game/data/Config.h"
#include "game/data/FakeAlbum.h"
#include "game/data/GameKit.h"
#include "game/data/ServicesTest.h"
#include "support/ScriptedGameServices.h"

#include <gtest/gtest.h>

#include <climits>

using game::AlbumStats;
using nlohmann::json;
using game::GameKit;
using game::Player;
using testsupport::FakeAlbum;
using testsupport::ScriptedGameServices;
using Op = ScriptedGameServices::Op;
using Answer = ScriptedGameServices::Answer;

namespace {

class PlayerTest : public testsupport::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // The failure and the counter are static and would otherwise carry over from the test
        // before.
        FakeAlbum::failure.reset();
        FakeAlbum::numInits = 0;
        Player::setAlbumFactory([](const std::string& name) { return std::make_unique<FakeAlbum>(name); });
    }
    void TearDown() override
    {
        // The player goes first, while the album factory and the services it was made with are
        // still in place.
        player.reset();
        Player::setAlbumFactory(nullptr);
        ServicesTest::TearDown();
    }

    // Logs in on the services and activates the album; the error of the login, if any.
    std::optional<std::string> logIn(std::shared_ptr<platform::GameServicePlatform> platform)
    {
        usePlatform(std::move(platform));
        std::optional<std::string> reason;
        // A failed sign-in still hands over a player, the guest, together with the error. The
        // callback writes to locals of this method, so it has to run before the return, which
        // settle sees to.
        Player::logIn([&](std::unique_ptr<Player> p, const std::optional<std::string>& error) {
            player = std::move(p);
            reason = error;
        });
        settle();
        return reason;
    }
    void activate()
    {
        bool done = false;
        player->activateAlbum("default", [&] { done = true; }, nullptr);
        settle();
        // Ends only this helper when it fails; the calling test goes on.
        ASSERT_TRUE(done);
    }
    void listen()
    {
        // Records each event as type and new value, such as "changedNumRings=71", so that a test
        // can compare the whole sequence and also notice events that should not come.
        for (const char* type : {AlbumStats::CHANGED_NUM_RINGS, AlbumStats::CHANGED_NUM_IMAGES})
            listeners += player->addEventListener(type, [this](display::Event& e) {
                events.push_back(e.type() + "=" + std::to_string(e.data().toInt()));
            });
    }
    std::shared_ptr<ScriptedGameServices> signedIn()
    {
        auto services = std::make_shared<ScriptedGameServices>();
        services->signedIn = true;
        return services;
    }
    std::vector<int> owned() const
    {
        // Sorted, so that the result can be compared with a list and its last element is the
        // highest index.
        std::vector<int> images = player->albumStats()->getOwnedImageIndices();
        std::sort(images.begin(), images.end());
        return images;
    }

    std::unique_ptr<Player> player;
    std::vector<std::string> events;
    display::ListenerGroup listeners;
};

} // namespace

TEST_F(PlayerTest, ANewPlayerGetsTwentyStandardImagesChosenByTheirID)
{
    EXPECT_EQ(logIn(signedIn()), std::nullopt);
    EXPECT_EQ(player->id(), game::Helpers::wrapNativePlayerID("native-1"));
    EXPECT_EQ(player->name(), "Alice");
    EXPECT_FALSE(player->isGuest());
    activate();
    std::vector<int> images = owned();
    ASSERT_EQ(images.size(), 20u);
    EXPECT_LT(images.back(), 50);
    // There are 50 standard images, 0 to 49, and 20 of them are owned.
    EXPECT_EQ(player->numMissingStandardImages(), 30);
    EXPECT_TRUE(log.contains("[Info] Saved album stats."));

    // The same choice on any device of the player: seeded from the ID.
    AlbumStats elsewhere("default", player->id(), "elsewhere");
    // Statistics that own nothing, with a generator seeded from the same ID, must pick the same 20
    // images. The choice thus depends on neither the device nor the time.
    game::Random random = game::Random::fromString(player->id());
    const auto ascending = game::AlbumStats::Order::Ascending;
    EXPECT_EQ(elsewhere.getRandomMissingImageIndices(20, {0, 50}, ascending, &random), images);
    // And every guest gets the same first images.
    AlbumStats guest("default", "guest", "d");
    game::Random guestRandom = game::Random::fromString("guest");
    EXPECT_NE(guest.getRandomMissingImageIndices(20, {0, 50}, ascending, &guestRandom), images);
}

// Activation fills up to 20 images: 17 owned get 3 more, while 20 or 25 get none and no further
// purchase is recorded. Only the full set given to a player with nothing is marked as the initial
// set; the 3 added to 17 are an ordinary purchase.
TEST_F(PlayerTest, TheInitialImagesTopUpToTwentyAndNoFurther)
{
    struct Case {
        int ownedBefore;
        int added;
        bool initialSet;
    };
    logIn(signedIn());
    std::string id = player->id();
    for (const Case& c : std::vector<Case>{{0, 20, true}, {17, 3, false}, {20, 0, false}, {25, 0, false}}) {
        SCOPED_TRACE(c.ownedBefore);
        // What this device recorded in an earlier run.
        GameKit::deleteCache("albumStats_");
        // Made under this device's own ID and cached under the name built from player, album and
        // device, which is where activation finds it.
        game::DeviceAlbumStats record(game::Config::deviceID());
        if (c.ownedBefore > 0) {
            std::vector<int> first;
            for (int i = 0; i < c.ownedBefore; ++i)
                first.push_back(i);
            record.acquireImages(0, first, game::InitialSet::Yes);
        }
        writeCache(AlbumStats::playerPrefix(id) + "default_" + game::Config::deviceID(), record.toObject());
        // Puts two seconds between the recorded purchase and the top-up, so that the top-up is the
        // later of the two and the last valid purchase below.
        clock->advanceMs(2000);

        // Built directly instead of by a login; the cached record is read when the album is
        // activated.
        player = std::make_unique<Player>(id, "Alice");
        activate();
        EXPECT_EQ(player->albumStats()->numOwnedImages(), c.ownedBefore + c.added);
        EXPECT_EQ(player->albumStats()->numPurchases(), (c.ownedBefore > 0 ? 1 : 0) + (c.added > 0 ? 1 : 0));
        if (c.added > 0) {
            game::AlbumLedger ledger(player->albumStats()->records());
            EXPECT_EQ(ledger.validPurchases().back().isInitialSet(), c.initialSet);
        }
    }
}

// Activation needs both the statistics and the album. When the album fails, the statistics stay
// loaded, and a second call only tries the album again before it hands out the images.
TEST_F(PlayerTest, ActivationRepeatsOnlyTheHalfThatFailed)
{
    auto services = signedIn();
    logIn(services);
    FakeAlbum::failure = "Could not connect to album server";
    std::optional<std::string> error;
    player->activateAlbum("default", nullptr, [&](const std::string& e) { error = e; });
    settle();
    EXPECT_EQ(error, "Could not connect to album server");
    EXPECT_TRUE(player->albumStats()->isInitialized());
    EXPECT_EQ(player->albumStats()->numOwnedImages(), 0);  // no images before the album is there

    FakeAlbum::failure.reset();
    // Taken before the retry, so that only the listings made by the retry are counted.
    int listings = services->count(Op::ListSavedGames);
    activate();
    EXPECT_EQ(FakeAlbum::numInits, 2);
    // One listing more, for saving the new images: the statistics were not read again.
    EXPECT_EQ(services->count(Op::ListSavedGames), listings + 1);
    EXPECT_EQ(player->albumStats()->numOwnedImages(), 20);
}

TEST_F(PlayerTest, AGuestChangingToAPlayerWithDataHereTakesThatDataAndDropsTheGuests)
{
    auto services = signedIn();
    services->signedIn = false;
    // Fails every sign-in of this test, so the login ends with a guest.
    services->answerAlways(Op::SignIn, Answer::failure("offline"));
    EXPECT_EQ(logIn(services), "offline");
    EXPECT_TRUE(player->isGuest());
    EXPECT_EQ(player->name(), "Player");
    activate();
    player->albumStats()->addRings(12);
    // Brings the guest's data into the cache, so that its absence after the change shows it was
    // deleted.
    player->save(nullptr, nullptr);
    settle();

    // The player's own progress on this device, from an earlier run.
    std::string id = game::Helpers::wrapNativePlayerID("native-1");
    // Differs from the guest in rings and images, so the result tells which side was taken: 70
    // rings mean the player's own record, 82 would mean that the guest's 12 were added.
    game::DeviceAlbumStats earlier(game::Config::deviceID());
    earlier.addRings(70);
    earlier.acquireImages(0, {40, 41}, game::InitialSet::Yes);
    writeCache(AlbumStats::playerPrefix(id) + "default_" + game::Config::deviceID(), earlier.toObject());

    // Attached before the change, so the listeners have to survive the exchange of the statistics
    // object. The change itself must raise neither event, as the single entry expected at the end
    // shows.
    listen();
    bool changed = false;
    player->changeTo(id, "Alice", [&] { changed = true; }, nullptr);
    settle();
    ASSERT_TRUE(changed);
    EXPECT_EQ(player->id(), id);
    EXPECT_EQ(player->albumStats()->numRings(), 70);
    EXPECT_EQ(owned(), (std::vector<int>{40, 41}));  // no initial images on this path
    EXPECT_FALSE(AlbumStats::hasCachedData("guest"));

    // Listeners of the player hear the new statistics.
    player->albumStats()->addRings(1);
    EXPECT_EQ(events, (std::vector<std::string>{"changedNumRings=71"}));
}

TEST_F(PlayerTest, AFailedGuestMigrationLeavesTheGuestAndTheRetryTakesTheCachedPath)
{
    auto services = signedIn();
    services->signedIn = false;
    // Fails one sign-in only, so that the authentication further down succeeds.
    services->answerNext(Op::SignIn, Answer::failure("offline"));
    logIn(services);
    activate();
    player->albumStats()->addRings(9);
    std::vector<int> guestImages = owned();

    GameKit::authenticate(nullptr);  // signed in now
    settle();
    std::string id = GameKit::nativePlayerID();
    // The refusal comes after the guest's data has been written to the cache under the new ID. The
    // player remains a guest, but the copy is there for the next try.
    services->answerNext(Op::SaveSavedGame, Answer::failure("quota"));
    std::optional<std::string> error;
    player->changeTo(id, "Alice", nullptr, [&](const std::string& e) { error = e; });
    settle();
    EXPECT_EQ(error, "quota");
    EXPECT_TRUE(player->isGuest());
    EXPECT_TRUE(AlbumStats::hasCachedData(id));  // written although the service refused

    bool changed = false;
    // Now there is cached data for the ID, so the change takes it over. As it is the copy made by
    // the first try, the guest's 9 rings and images arrive once and nothing is lost or doubled.
    player->changeTo(id, "Alice", [&] { changed = true; }, nullptr);
    settle();
    ASSERT_TRUE(changed);
    EXPECT_EQ(player->id(), id);
    EXPECT_EQ(player->albumStats()->numRings(), 9);
    EXPECT_EQ(owned(), guestImages);
    EXPECT_FALSE(AlbumStats::hasCachedData("guest"));
}

TEST_F(PlayerTest, ChangingBetweenSignedInPlayers)
{
    logIn(signedIn());
    activate();
    player->albumStats()->addRings(5);
    std::string first = player->id();

    // The same ID means only the name changes. This happens at once, without settling, and the
    // statistics stay.
    player->changeTo(first, "Renamed", nullptr, nullptr);
    EXPECT_EQ(player->name(), "Renamed");
    EXPECT_EQ(player->albumStats()->numRings(), 5);

    listen();
    bool changed = false;
    // Between two signed-in players nothing is carried over: Bob starts with 0 rings and gets his
    // own 20 images. Those images cause the only event, and the first player's cache is kept,
    // unlike that of a guest.
    player->changeTo("otherPlayerID", "Bob", [&] { changed = true; }, nullptr);
    settle();
    ASSERT_TRUE(changed);
    EXPECT_EQ(player->id(), "otherPlayerID");
    EXPECT_EQ(player->albumStats()->playerID(), "otherPlayerID");
    EXPECT_EQ(player->albumStats()->numRings(), 0);
    EXPECT_EQ(player->albumStats()->numOwnedImages(), 20);
    EXPECT_EQ(events, (std::vector<std::string>{"changedNumImages=20"}));
    EXPECT_TRUE(AlbumStats::hasCachedData(first));  // the first player's data stays
}

TEST_F(PlayerTest, ResetStartsAgainWithTwentyImagesEvenWhenDeletingFailed)
{
    auto services = signedIn();
    logIn(services);
    activate();
    player->albumStats()->addRings(300);
    player->albumStats()->acquireImages(100, {45, 46, 47, 48, 49});
    player->save(nullptr, nullptr);
    settle();

    // Only the next deletion is refused. The error is still reported, but it must not keep the
    // player from starting again.
    services->answerNext(Op::DeleteSavedGame, Answer::failure("locked"));
    std::optional<std::string> error;
    // The check inside the callback fixes the order: the new images are given out before the error
    // is reported.
    player->reset(nullptr, [&](const std::string& e) {
        error = e;
        EXPECT_EQ(player->albumStats()->numOwnedImages(), 20);  // already there
    });
    settle();
    EXPECT_EQ(error, "locked");
    EXPECT_EQ(player->albumStats()->numRings(), 0);
    EXPECT_EQ(player->albumStats()->numOwnedImages(), 20);
    game::AlbumLedger ledger(player->albumStats()->records());
    // The purchase of five images is gone as well, so the new initial set stands alone.
    ASSERT_EQ(ledger.validPurchases().size(), 1u);
    EXPECT_TRUE(ledger.validPurchases()[0].isInitialSet());
}

TEST_F(PlayerTest, MissingStandardImagesAreNeverNegative)
{
    logIn(signedIn());
    activate();
    std::vector<int> all;
    // Ten images more than the standard range has. Counting all 60 against the 50 would give -10,
    // but the answer has to be 0.
    for (int i = 0; i < 60; ++i)
        all.push_back(i);
    player->albumStats()->acquireImages(0, all);
    EXPECT_EQ(player->numMissingStandardImages(), 0);
    // One level on an image of the standard range and one beyond it; the number of game overs
    // takes in both.
    player->albumStats()->endLevel(3, 1, 0, false);
    player->albumStats()->endLevel(55, 0, 0, false);
    EXPECT_EQ(player->numGameOvers(), 2);
}

TEST_F(PlayerTest, GameOversOfBothRangesAddUpWithoutOverflow)
{
    logIn(signedIn());
    json stats = json::array();
    // One entry for each image index, with the highest int at 3 and at 55, one on either side of
    // the end of the standard range at 50.
    for (int i = 0; i < 60; ++i)
        stats.push_back({{"numGameOvers", i == 3 || i == 55 ? INT_MAX : 0}});
    // Written before the activation, which reads it.
    writeCache(AlbumStats::playerPrefix(player->id()) + "default_" + game::Config::deviceID(),
               {{"deviceID", game::Config::deviceID()}, {"imageStats", stats}});
    activate();
    // The sum of the two would be 4294967294, beyond an int, so the total has to stop at INT_MAX.
    EXPECT_EQ(player->numGameOvers(), INT_MAX);
}
