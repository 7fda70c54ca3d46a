/*
 * Checks a player's album stats, which add up one record per device of rings, images bought and
 * levels played. The fixture signs a player in to a scripted game service and builds the stats for
 * the device "here"; records of other devices go straight into the service's saved games and come
 * in through init or refresh. Results arrive through callbacks, so the helpers call settle between
 * asking and checking. Later tests cover failures and their cache fallbacks, the cancelling of
 * conflicting purchases, and the reset of the player's data.
 */
#include "game/data/AlbumStats.h"

#include "game/data/GameKit.h"
#include "game/data/ServicesTest.h"
#include "platform/runtime/Zlib.h"
#include "support/ScriptedGameServices.h"

#include <gtest/gtest.h>

#include <set>

using game::AlbumStats;
using game::DeviceAlbumStats;
using game::GameKit;
using game::IndexRange;
using game::InitialSet;
using game::SavedGameData;
using nlohmann::json;
using testsupport::ScriptedGameServices;
using Op = ScriptedGameServices::Op;
using Answer = ScriptedGameServices::Answer;

namespace {

// A range is a start and a length: this one covers the indices 0 to 49.
const IndexRange kStandard(0, 50);

// This device ("here") of a signed-in player; the other devices' records are saved
// games of the scripted service.
class AlbumStatsTest : public testsupport::ServicesTest {
public:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Set before authenticate is called below, so that the player's ID comes back from a
        // signed-in service.
        services->signedIn = true;
        usePlatform(services);
        GameKit::authenticate([this](const std::string& id, const std::string&, const std::optional<std::string>&) {
            playerID = id;
        });
        // The ID arrives through the callback, and the stats are built from it in the next line,
        // so this wait cannot move down.
        settle();
        stats = std::make_unique<AlbumStats>("default", playerID, "here");
        listen(*stats);
    }

    // Notes each change as type=value, where the value is the new total and not the difference.
    // Stats that a test creates itself are not listened to unless it calls this.
    void listen(AlbumStats& target)
    {
        for (const char* type : {AlbumStats::CHANGED_NUM_RINGS, AlbumStats::CHANGED_NUM_IMAGES})
            listeners += target.addEventListener(type, [this](display::Event& e) {
                events.push_back(e.type() + "=" + std::to_string(e.data().toInt()));
            });
    }

    // Another device's record as that device stored it.
    void store(const DeviceAlbumStats& record) { services->savedGames[stats->dataName(record.deviceID())] = encode(record); }
    static platform::Bytes encode(const DeviceAlbumStats& record) { return SavedGameData::encode(record.toObject()); }
    // Moves the clock so that purchases and plays get different dates; which came first decides
    // several of the results below.
    void later(double seconds = 1) { clock->advanceMs(seconds * 1000); }

    void init()
    {
        stats->init(nullptr);
        settle();
    }
    // The refresh's error, or none when it completed.
    std::optional<std::string> refresh()
    {
        std::optional<std::string> error;
        // Set by both callbacks, so a refresh that reports neither success nor failure fails the
        // check instead of passing as one without an error.
        bool done = false;
        stats->refresh([&] { done = true; }, [&](const std::string& e) {
            error = e;
            done = true;
        });
        // Has to come before the return: the callbacks write to local variables through
        // references.
        settle();
        EXPECT_TRUE(done);
        return error;
    }

    std::shared_ptr<ScriptedGameServices> services = std::make_shared<ScriptedGameServices>();
    std::string playerID;
    std::unique_ptr<AlbumStats> stats;
    std::vector<std::string> events;
    display::ListenerGroup listeners;
};

} // namespace

TEST_F(AlbumStatsTest, TheFirstAcquisitionOfAPlayerIsTheInitialSet)
{
    init();
    EXPECT_TRUE(stats->isInitialized());
    EXPECT_EQ(stats->acquireImages(0, {3, 1, 2}), (std::vector<int>{3, 1, 2}));
    later();
    // Just the images that were new are returned: 2 is already owned, so 4 is left.
    EXPECT_EQ(stats->acquireImages(0, {2, 4}), (std::vector<int>{4}));  // free, but not initial
    later();
    stats->addRings(150);
    // Index 4 is owned and given twice, so 9 is the one new image; the full price of 100 is still
    // taken.
    EXPECT_EQ(stats->acquireImages(100, {4, 4, 9}), (std::vector<int>{9}));

    std::vector<game::ImagePurchase> purchases;
    stats->records().at("here").getImagePurchases(purchases);
    ASSERT_EQ(purchases.size(), 3u);
    EXPECT_TRUE(purchases[0].isInitialSet());
    EXPECT_FALSE(purchases[1].isInitialSet());
    EXPECT_EQ(purchases[2].indices(), (std::vector<int>{4, 4, 9}));  // as given
    // Owned images are listed in the order they were first acquired, without repeats, although 2
    // and 4 occur in several purchases.
    EXPECT_EQ(stats->getOwnedImageIndices(), (std::vector<int>{3, 1, 2, 4, 9}));
    EXPECT_EQ(stats->numRings(), 50);
    EXPECT_EQ(stats->numPurchases(), 3);
    // Image 4 was bought 1 s and again 2 s after the start. The first date counts, with the 45 ms
    // beyond the whole second dropped.
    EXPECT_EQ(stats->getPurchaseDate(4), kStartMs - 45 + 1000);  // the earlier purchase's whole second
    EXPECT_FALSE(stats->getPurchaseDate(5));
    EXPECT_EQ(stats->getImageStats(1).ownedSince(), stats->getPurchaseDate(1));
    EXPECT_EQ(stats->getNumOwnedImagesInRange(IndexRange(2, 3)), 3);  // 2, 3 and 4
    // Length 4 from 5 covers 5 to 8, so the owned 9 is just outside.
    EXPECT_FALSE(stats->ownsImageInRange(IndexRange(5, 4)));
    // In the last purchase the images change before the rings: 5 images are announced first, then
    // 150 - 100 = 50 rings.
    EXPECT_EQ(events, (std::vector<std::string>{"changedNumImages=3", "changedNumImages=4", "changedNumRings=150",
                                                "changedNumImages=5", "changedNumRings=50"}));
    EXPECT_TRUE(log.contains("[Info] Added image(s): 3,1,2"));

    events.clear();
    // Zero and negative amounts change nothing and raise no event, so rings cannot be taken away
    // through addRings.
    stats->addRings(0);
    stats->addRings(-5);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(stats->numRings(), 50);
}

TEST_F(AlbumStatsTest, APerfectLevelCountsForTheUTCDayItWasPlayedOn)
{
    struct Case {
        double perfectAtMs, nowMs;
        bool today;
    };
    const double midnight = 2467065600000.0;  // 2048-03-06T00:00:00Z
    // The first two cases lie two minutes and one minute apart, yet the shorter gap is not what
    // decides: the date is. In the third, both times fall in the last millisecond before midnight.
    for (const Case& c : std::vector<Case>{{midnight - 60000, midnight + 60000, false},
                                           {midnight + 60000, midnight + 120000, true},
                                           {midnight - 1, midnight - 0.5, true}}) {
        AlbumStats fresh("default", playerID, "here");
        EXPECT_FALSE(fresh.hadPerfectLevelToday());
        clock->setMs(c.perfectAtMs);
        fresh.startLevel(2);
        // The third argument counts wildcards: with 0 of them this level is perfect, and it alone
        // sets the date checked below.
        fresh.endLevel(2, 4, 0, true);
        fresh.endLevel(3, 4, 1, true);  // a wildcard: not perfect
        clock->setMs(c.nowMs);
        EXPECT_EQ(fresh.hadPerfectLevelToday(), c.today) << c.perfectAtMs;
        EXPECT_EQ(fresh.lastPerfectLevelDate(), c.perfectAtMs);
    }
}

TEST_F(AlbumStatsTest, ALevelsImageIsOneOfTheLeastRecentlyPlayedFifth)
{
    init();
    EXPECT_EQ(stats->getRandomImageIndexForGameSession(kStandard), -1);
    std::vector<int> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back(i);
    stats->acquireImages(0, {7});
    // A fifth of one image is less than one, but a player who owns a single image still has to get
    // it.
    EXPECT_EQ(stats->getRandomImageIndexForGameSession(kStandard), 7);
    // With the only owned image refused by the filter, the answer is -1, the same as for a player
    // without images.
    EXPECT_EQ(stats->getRandomImageIndexForGameSession(kStandard, [](int) { return false; }), -1);
    EXPECT_EQ(stats->getRandomImageIndexForGameSession(IndexRange(8, 10)), -1);

    // Image 7 is owned already, so this adds the other 19 and makes 20 in total.
    stats->acquireImages(0, twenty);
    // Play 0..17 in this order: 0 is the least recent of the played ones; 18 and 19 never.
    for (int i = 0; i < 18; ++i) {
        later();
        stats->startLevel(i);
    }
    std::set<int> chosen;
    // The choice is random, so many draws are collected in a set: 200 leave next to no chance that
    // one of four candidates is missed.
    for (int draw = 0; draw < 200; ++draw)
        chosen.insert(stats->getRandomImageIndexForGameSession(kStandard));
    // A fifth of 20 is 4: the two unplayed images come before the played ones, and 0 and 1 were
    // played longest ago.
    EXPECT_EQ(chosen, (std::set<int>{0, 1, 18, 19}));  // the last 4 of 20

    // An image that is not on the device is passed over, and the tail of the rest is drawn
    // from: once both unplayed ones are out, it reaches 3.
    std::set<int> available;
    for (int draw = 0; draw < 200; ++draw)
        available.insert(stats->getRandomImageIndexForGameSession(kStandard, [](int i) { return i != 18 && i != 19; }));
    EXPECT_EQ(available, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(AlbumStatsTest, MissingImagesComeInTheOrderOfTheGivenGenerator)
{
    stats->acquireImages(0, {0, 2, 4});
    // Two generators from the same seed are needed, since the first call moves its generator on;
    // equal results then show that the order depends on the seed alone.
    game::Random a = game::Random::fromString("player");
    game::Random b = game::Random::fromString("player");
    const auto asDrawn = game::AlbumStats::Order::AsDrawn;
    std::vector<int> first = stats->getRandomMissingImageIndices(3, IndexRange(0, 10), asDrawn, &a);
    EXPECT_EQ(stats->getRandomMissingImageIndices(3, IndexRange(0, 10), asDrawn, &b), first);
    for (int index : first)
        EXPECT_FALSE(stats->isImageOwned(index));
    // Without AsDrawn the indices come back sorted. Asking for 99 gives just the seven that are
    // missing: ten in the range less 0, 2 and 4.
    EXPECT_EQ(stats->getRandomMissingImageIndices(99, IndexRange(0, 10)), (std::vector<int>{1, 3, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(stats->getRandomMissingImageIndices(0, IndexRange(0, 10)).empty());
}

TEST_F(AlbumStatsTest, RefreshKeepsTheNewestRecordOfEachOtherDeviceAndNeverReplacesItsOwn)
{
    init();
    stats->addRings(10);
    DeviceAlbumStats phone("phone");
    phone.addRings(40);
    store(phone);
    DeviceAlbumStats impostor("here");  // a stored copy of this device's own record
    impostor.addRings(1000);
    services->savedGames[stats->localDataName()] = encode(impostor);
    // Stored under another device's name, but the record inside says "here". It must not count
    // either, or its 1000 rings would show in the total.
    services->savedGames[stats->dataName("ghost")] = encode(impostor);
    services->savedGames["albumStats_" + playerID + "_otherAlbum_tablet"] = encode(phone);  // another album
    services->savedGames["albumStats_someoneElse_default_x"] = encode(phone);              // another player

    events.clear();
    EXPECT_FALSE(refresh());
    EXPECT_EQ(stats->numRings(), 50);
    // Two records remain, "here" with 10 rings and "phone" with 40; the other four saved games are
    // left out.
    EXPECT_EQ(stats->records().size(), 2u);
    EXPECT_EQ(events, (std::vector<std::string>{"changedNumRings=50"}));
    EXPECT_EQ(stats->deviceInfoString(), "This player's device IDs: here, phone");

    // The same or an older version is ignored; a newer one is taken.
    later(5);
    phone.addRings(60);
    json older = phone.toObject();
    // This copy already holds 100 rings but carries the version known here. The total staying at
    // 50 shows that the version decides, not the contents.
    older["version"] = stats->records().at("phone").version();
    services->savedGames[stats->dataName("phone")] = SavedGameData::encode(older);
    events.clear();
    EXPECT_FALSE(refresh());
    EXPECT_EQ(stats->numRings(), 50);
    EXPECT_TRUE(events.empty());
    store(phone);
    EXPECT_FALSE(refresh());
    // The phone now has 40 + 60 = 100 rings, plus 10 of this device.
    EXPECT_EQ(stats->numRings(), 110);

    // A record whose fields have the wrong types reads them as missing.
    services->savedGames[stats->dataName("broken")] =
        SavedGameData::encode(json{{"deviceID", "broken"}, {"numCollectedRings", "many"}, {"purchases", 5}, {"version", 9}});
    EXPECT_FALSE(refresh());
    EXPECT_EQ(stats->numRings(), 110);
    // The broken record is kept as a third one, but adds no rings and no purchases.
    EXPECT_EQ(stats->records().size(), 3u);
}

TEST_F(AlbumStatsTest, RefreshFailuresAndFallbacks)
{
    init();
    DeviceAlbumStats phone("phone");
    phone.addRings(40);
    store(phone);
    DeviceAlbumStats tablet("tablet");
    tablet.addRings(7);
    store(tablet);

    // One record fails with no cached copy: the other still counts, nothing is sanitised.
    services->answerNext(Op::OpenSavedGame, Answer::failure("busy"));
    events.clear();
    log.clear();
    EXPECT_EQ(refresh(), "Could not load 1 device album stat(s): busy");
    EXPECT_EQ(stats->numRings(), 7);
    EXPECT_EQ(events, (std::vector<std::string>{"changedNumRings=7"}));
    // The warning would come from the check for conflicting purchases. With a record missing, that
    // check could cancel a purchase that the absent rings had paid for.
    EXPECT_FALSE(log.contains("No initial purchases found!"));

    // Both now have cache files; offline, the names and records come from there.
    EXPECT_FALSE(refresh());
    services->answerAlways(Op::ListSavedGames, Answer::failure("offline"));
    log.clear();
    EXPECT_FALSE(refresh());
    EXPECT_TRUE(log.contains("[Info] Falling back to cached album stats names. Reason: offline"));
    // 40 + 7 = 47, the same as with the service reachable.
    EXPECT_EQ(stats->numRings(), 47);

    services->answerAlways(Op::ListSavedGames, Answer::success());
    // Now the names can be listed but no record can be opened, so the fallback is logged once for
    // each of the two records.
    services->answerAlways(Op::OpenSavedGame, Answer::failure("busy"));
    log.clear();
    EXPECT_FALSE(refresh());
    EXPECT_EQ(log.count("[Info] Falling back to cached album stats. Reason: busy"), 2);

    // No names at all: a device whose cache is empty too.
    game::GameKit::deleteCache("albumStats_");
    services->answerAlways(Op::ListSavedGames, Answer::failure("offline"));
    EXPECT_EQ(refresh(), "Could not load album stats names: offline");
}

TEST_F(AlbumStatsTest, AnotherDevicesRecordNestedTooDeepIsABrokenRecord)
{
    // Some hundred bytes of zlib that hold 200,000 levels: read value by value, they would
    // overflow the stack at every start.
    std::string deep = R"({"deviceID": "phone", "numCollectedRings": 5, "x": )" + std::string(200000, '[') +
                       std::string(200000, ']') + "}";
    // Compressed by hand from text: the usual encode would first need the nested value as a JSON
    // object.
    services->savedGames[stats->dataName("phone")] = platform::Zlib::compress(platform::toBytes(deep));
    // Guards the premise: the stored record is small, so a limit on its size would not catch it
    // and the depth has to be checked.
    ASSERT_LT(services->savedGames[stats->dataName("phone")].size(), 2000u);
    DeviceAlbumStats tablet("tablet");
    tablet.addRings(7);
    store(tablet);
    // The record is in place before init, which has to complete in spite of it. The tablet's 7
    // rings still count; the phone's 5 do not.
    init();
    EXPECT_TRUE(stats->isInitialized());
    EXPECT_EQ(stats->numRings(), 7);
    EXPECT_TRUE(log.contains("[Info] Error during initial album stats refresh: Could not load 1 device album stat(s): "
                             "Could not parse JSON: "));
    EXPECT_TRUE(log.contains("nests deeper than 64 levels"));
}

TEST_F(AlbumStatsTest, ARefreshWithoutOtherDevicesCompletesAtOnce)
{
    init();
    stats->addRings(5);
    events.clear();
    log.clear();
    // The service holds a record of this device without rings. It must neither be opened nor
    // replace the 5 rings here.
    services->savedGames[stats->localDataName()] = encode(DeviceAlbumStats("here"));
    EXPECT_FALSE(refresh());
    EXPECT_TRUE(events.empty());
    // No saved game was opened since the test began, in init or in the refresh.
    EXPECT_EQ(services->count(Op::OpenSavedGame), 0);
    EXPECT_FALSE(log.contains("No initial purchases found!"));  // not sanitised
}

// Combining records from devices that played offline: which purchases must go.
TEST_F(AlbumStatsTest, SanitisingCancelsTheSamePurchasesOnEveryDevice)
{
    // play builds the two devices' records, using the fixture to move the clock. The rest is what
    // both devices must arrive at: rings, owned images in sorted order, and the lines logged for
    // cancelled purchases and warnings.
    struct Case {
        std::string name;
        std::function<void(AlbumStatsTest&, DeviceAlbumStats& here, DeviceAlbumStats& phone)> play;
        int rings;
        std::vector<int> owned;
        std::vector<std::string> cancelledLines;
        std::vector<std::string> warnings;
    };
    std::vector<Case> cases = {
        {"two initial sets: the later goes, its images only if no other purchase holds them",
         [](AlbumStatsTest& t, DeviceAlbumStats& here, DeviceAlbumStats& phone) {
             // Two free initial sets: the one made here came later and is cancelled. Its images 1
             // and 2 stay through the phone's set, and 4 stays through the phone's later purchase.
             phone.acquireImages(0, {1, 2, 3}, InitialSet::Yes);
             t.later();
             here.acquireImages(0, {1, 2, 4}, InitialSet::Yes);
             t.later();
             phone.acquireImages(0, {4}, InitialSet::No);
         },
         0, {1, 2, 3, 4}, {"price='0', indices='1,2,4'"}, {}},
        {"150 rings, 100 spent on each device: the later pack goes",
         [](AlbumStatsTest& t, DeviceAlbumStats& here, DeviceAlbumStats& phone) {
             // 100 + 50 rings are there but 200 were spent. Cancelling the later pack leaves 150 -
             // 100 = 50; image 7 goes with it, while 6 stays because the phone's pack holds it
             // too.
             here.acquireImages(0, {0}, InitialSet::Yes);
             here.addRings(100);
             phone.addRings(50);
             t.later();
             phone.acquireImages(100, {5, 6}, InitialSet::No);
             t.later();
             here.acquireImages(100, {6, 7}, InitialSet::No);
         },
         50, {0, 5, 6}, {"price='100', indices='6,7'"}, {}},
        {"a cancellation that both devices made is refunded once",
         [](AlbumStatsTest& t, DeviceAlbumStats& here, DeviceAlbumStats& phone) {
             // 150 rings less two packs at 100, with one refund, make 50; counting the refund from
             // both records would give 150.
             here.acquireImages(0, {0}, InitialSet::Yes);
             here.addRings(150);
             t.later();
             here.acquireImages(100, {5}, InitialSet::No);
             t.later();
             phone.acquireImages(100, {6}, InitialSet::No);
             // The purchase is read from the phone's record and cancelled in both, so the two
             // cancellations name the same one. Nothing is left to cancel when the records meet.
             std::vector<game::ImagePurchase> late;
             phone.getImagePurchases(late);
             here.cancelPurchase(late[0]);
             phone.cancelPurchase(late[0]);
         },
         50, {0, 5}, {}, {}},
        {"no initial set anywhere",
         [](AlbumStatsTest&, DeviceAlbumStats& here, DeviceAlbumStats&) { here.acquireImages(0, {0}, InitialSet::No); }, 0,
         {0}, {}, {"[Warning] No initial purchases found!"}},
        {"a damaged record's negative rings count as none",
         [](AlbumStatsTest& t, DeviceAlbumStats& here, DeviceAlbumStats& phone) {
             here.acquireImages(0, {0}, InitialSet::Yes);
             t.later();
             phone.acquireImages(100, {5}, InitialSet::No);
             // The negative number goes in through JSON, since addRings ignores it. Taken as 0
             // rings, it leaves the phone's pack of 100 unpaid, so the pack is cancelled.
             json record = here.toObject();
             record["numCollectedRings"] = -100;
             here = DeviceAlbumStats::fromObject(record);
         },
         0, {0}, {"price='100', indices='5'"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved games and cache outlive a case, so both are emptied before the next records are
        // made.
        services->savedGames.clear();
        game::GameKit::deleteCache("albumStats_");
        DeviceAlbumStats here("here"), phone("phone");
        c.play(*this, here, phone);
        later();
        // Each device combines the same two records, whichever it is.
        std::vector<std::pair<int, std::vector<int>>> results;
        // Runs the merge twice with the roles swapped: one record is the device's own, read from
        // its cache, and the other comes from the service.
        for (const DeviceAlbumStats* self : {&here, &phone}) {
            const DeviceAlbumStats& other = self == &here ? phone : here;
            // The first round may have saved its result to the service; left there, it would be
            // merged into the second.
            services->savedGames.clear();
            stats = std::make_unique<AlbumStats>("default", playerID, self->deviceID());
            writeCache(stats->localDataName(), self->toObject());
            store(other);
            log.clear();
            init();
            results.emplace_back(stats->numRings(), stats->getOwnedImageIndices());
            EXPECT_EQ(log.count("[Info] Canceled purchase: "), int(c.cancelledLines.size()));
            for (const std::string& line : c.cancelledLines)
                EXPECT_TRUE(log.contains(line)) << line;
            EXPECT_EQ(log.count("[Event] TradeCanceled"), int(c.cancelledLines.size()));
            for (const std::string& line : c.warnings)
                EXPECT_TRUE(log.contains(line)) << line;
            // Saving depends on a cancellation: a merge that changes nothing must not write a new
            // version.
            EXPECT_EQ(log.contains("[Info] Saved album stats."), !c.cancelledLines.empty());
        }
        // If the two devices disagreed, each would cancel different purchases and their records
        // would not settle. The order of the owned images is compared as well.
        EXPECT_EQ(results[0], results[1]);
        EXPECT_EQ(results[0].first, c.rings);
        // Sorted in a copy, because the stats list the images by purchase and the expected lists
        // are by index.
        std::vector<int> owned = results[0].second;
        std::sort(owned.begin(), owned.end());
        EXPECT_EQ(owned, c.owned);
    }
}

TEST_F(AlbumStatsTest, InitTakesTheCachedOwnRecordOrGetsItBackFromTheService)
{
    DeviceAlbumStats mine("here");
    mine.addRings(30);
    services->savedGames[stats->localDataName()] = encode(mine);
    init();  // no cache: this device's record comes back from the service
    EXPECT_EQ(stats->numRings(), 30);
    // The recovered record is written to the cache too, so the next start does not depend on the
    // service.
    EXPECT_EQ(readCache(stats->localDataName())->at("numCollectedRings"), 30);

    // With a cache, the service's copy of this device's record is not even asked for.
    writeCache(stats->localDataName(), [] {
        DeviceAlbumStats cached("here");
        // One ring more than the service's copy, so the total tells which of the two was used.
        cached.addRings(31);
        return cached.toObject();
    }());
    // A new object stands for a new start of the game; the old one has its records loaded already.
    stats = std::make_unique<AlbumStats>("default", playerID, "here");
    int opened = services->count(Op::OpenSavedGame);
    init();
    EXPECT_EQ(stats->numRings(), 31);
    EXPECT_EQ(services->count(Op::OpenSavedGame), opened);

    // Initialising never fails.
    services->answerAlways(Op::ListSavedGames, Answer::failure("offline"));
    game::GameKit::deleteCache("albumStats_");
    stats = std::make_unique<AlbumStats>("default", playerID, "here");
    init();
    EXPECT_TRUE(stats->isInitialized());
    EXPECT_TRUE(log.contains("[Info] Error during initial album stats refresh: Could not load album stats names: offline"));
    // With neither service nor cache, the stats begin with an empty record of this device.
    EXPECT_EQ(stats->records().size(), 1u);
}

TEST_F(AlbumStatsTest, ResettingEmptiesEverythingOfThePlayerAndOnlyThen)
{
    init();
    stats->addRings(20);
    stats->acquireImages(0, {1});
    stats->save(nullptr, nullptr);
    settle();
    store(DeviceAlbumStats("phone"));
    // A cache entry of another album of the same player: the reset covers the player, not just the
    // album that the stats are for.
    writeCache(AlbumStats::playerPrefix(playerID) + "otherAlbum_here", json::object());
    events.clear();
    bool done = false;
    stats->resetAllData([&] { done = true; }, nullptr);
    settle();
    EXPECT_TRUE(done);
    // Both totals are announced once, as 0, for listeners that show them.
    EXPECT_EQ(events, (std::vector<std::string>{"changedNumRings=0", "changedNumImages=0"}));
    EXPECT_TRUE(services->savedGames.empty());
    EXPECT_FALSE(AlbumStats::hasCachedData(playerID));
    EXPECT_EQ(stats->numOwnedImages(), 0);

    stats->addRings(5);
    // Something has to be there to delete, or the scripted failure would have no request to
    // answer.
    services->savedGames = {{"x", {}}};
    services->answerNext(Op::DeleteSavedGame, Answer::failure("locked"));
    events.clear();
    std::optional<std::string> error;
    stats->resetAllData(nullptr, [&](const std::string& e) { error = e; });
    settle();
    EXPECT_EQ(error, "locked");
    // A failed reset reports its error and raises no change events, although the rings read 0
    // afterwards.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(stats->numRings(), 0);

    std::optional<std::string> refused;
    // Refused at once, without a settle in between, and the player's ID stays as it was.
    stats->migrateGuest("someone", nullptr, [&](const std::string& e) { refused = e; });
    EXPECT_EQ(refused, "Trying to migrate non-guest player");
    EXPECT_EQ(stats->playerID(), playerID);
}
