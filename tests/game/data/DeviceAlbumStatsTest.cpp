/*
 * Checks the album record of one device, with its image statistics and purchases, through the
 * getters and through the stored JSON form. A manual wall clock on the main run loop supplies the
 * times, so expected timestamps are exact and a test moves time on by advancing the clock. The
 * tests build a record and store it with toObject(), or read one with fromObject(), also from
 * input with wrong types or numbers out of range.
 */
#include "game/data/DeviceAlbumStats.h"

#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

using game::DeviceAlbumStats;
using game::ImagePurchase;
using game::ImageStats;
using game::InitialSet;
using nlohmann::json;

namespace {

// 2048-03-05T07:08:09.045Z
constexpr double kNowMs = 2467004889045.0;
// The whole seconds of kNowMs, with its 45 ms dropped. The value lies above INT32_MAX
// (2147483647), so versions and purchase times must be held unsigned to fit into 32 bits.
constexpr std::uint32_t kNowSeconds = 2467004889;

// GoogleTest makes a new fixture for each test, so the clock starts at kNowMs again however far
// another test advanced it.
class RecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::RunLoop::resetMain();
        platform::RunLoop::main().setWallClock(clock);
    }
    void TearDown() override { platform::RunLoop::resetMain(); }

    std::shared_ptr<platform::ManualWallClock> clock = std::make_shared<platform::ManualWallClock>(kNowMs);
};

bool allZero(const json& stats)
{
    return stats == ImageStats().toObject();
}

} // namespace

TEST_F(RecordTest, AFreshRecordIsStoredEmptyWithTheCurrentVersion)
{
    DeviceAlbumStats record("device1");
    EXPECT_EQ(record.version(), 0u);
    // The two dates have no value yet and are stored as 0, while the version is the wall clock in
    // whole seconds.
    json stored = record.toObject();
    EXPECT_EQ(stored, (json{{"deviceID", "device1"},
                            {"imageStats", json::array()},
                            {"purchases", json::array()},
                            {"cancellations", json::array()},
                            {"numCollectedRings", 0},
                            {"lastPlayedAt", 0},
                            {"lastPerfectLevelDate", 0},
                            {"version", kNowSeconds}}));
    EXPECT_EQ(record.version(), 0u);  // stamping the stored copy leaves the record as it was
}

TEST_F(RecordTest, ARecordReadsBackFromItsStoredForm)
{
    DeviceAlbumStats record("device1");
    record.addRings(150);
    record.getImageStats(1).startLevel();
    record.getImageStats(1).endLevel(3, 1, ImageStats::LevelEnd::NotCompleted);
    record.setLastPerfectLevelDate(kNowMs - 5000);
    record.acquireImages(0, {0, 1, 2}, InitialSet::Yes);
    // The step gives the second purchase a time of its own and moves the stored version on to
    // kNowSeconds + 2. The level was played before it, so lastPlayedAt stays at kNowMs.
    clock->advanceMs(2000);
    record.acquireImages(100, {3, 4, 5, 6, 7}, InitialSet::No);
    // The record does not hold this purchase, yet its price comes off the spent rings: 0 for the
    // initial set + 100 - 100 gives the 0 expected below.
    record.cancelPurchase(ImagePurchase::fromObject(json{{"time", 12}, {"price", 100}, {"indices", {9}}}));
    json stored = record.toObject();
    EXPECT_EQ(stored["lastPlayedAt"], json(std::int64_t(kNowMs)));

    stored["lastPlayedAt"] = 99;  // written for information only
    DeviceAlbumStats back = DeviceAlbumStats::fromObject(stored);
    EXPECT_EQ(back.version(), kNowSeconds + 2);
    EXPECT_EQ(back.deviceID(), "device1");
    EXPECT_EQ(back.numCollectedRings(), 150);
    EXPECT_EQ(back.numSpentRings(), 0);
    EXPECT_EQ(back.numPurchases(), 2);
    EXPECT_EQ(back.lastPlayedAt(), kNowMs);
    EXPECT_EQ(back.lastPerfectLevelDate(), kNowMs - 5000);
    EXPECT_EQ(back.getImageStats(1), record.getImageStats(1));
    std::vector<ImagePurchase> purchases, expected, cancellations;
    // The getter fills the vector it is given and returns it, so this line must run before the
    // elements of purchases are read.
    EXPECT_EQ(back.getImagePurchases(purchases), record.getImagePurchases(expected));
    EXPECT_EQ(purchases[0].time(), kNowSeconds);
    EXPECT_TRUE(purchases[0].isInitialSet());
    EXPECT_FALSE(purchases[1].isInitialSet());
    ASSERT_EQ(back.getCancellations(cancellations).size(), 1u);
    EXPECT_EQ(cancellations[0].time(), 12u);
    // Both records are stored at the same clock time, so their version stamps agree and the whole
    // objects can be compared.
    EXPECT_EQ(back.toObject(), record.toObject());
}

TEST_F(RecordTest, AskingForAnImageLengthensTheList)
{
    DeviceAlbumStats record("d");
    // An index past the end lengthens the list to index + 1 entries: 1 gives two entries and 7
    // gives eight. The entries in between are stored as zeros, because the position in the list is
    // the image index.
    record.getImageStats(1).startLevel();
    EXPECT_EQ(record.numImageStats(), 2);
    record.getImageStats(7);
    EXPECT_EQ(record.numImageStats(), 8);
    json stats = record.toObject()["imageStats"];
    ASSERT_EQ(stats.size(), 8u);
    int zero = 0;
    for (const json& s : stats)
        zero += allZero(s);
    EXPECT_EQ(zero, 7);  // index 0 was never played either
    try {
        // No growth of the list can reach a negative index, so it throws. FAIL() is reached only
        // if nothing was thrown.
        record.getImageStats(-1);
        FAIL();
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "Invalid image index: -1");
    }
}

TEST_F(RecordTest, PurchasesOfOneSecondShareAnIdAndAreCancelledOnce)
{
    ImagePurchase a(100, {1, 2});
    // kNowMs is 45 ms into its second, so 954 ms more lead to 999, the last millisecond before the
    // id would change.
    clock->advanceMs(999 - 45);  // still the same second
    ImagePurchase b(100, {3});
    EXPECT_EQ(a.id(), b.id());
    EXPECT_EQ(a.date(), double(kNowSeconds) * 1000);

    DeviceAlbumStats record("d");
    record.cancelPurchase(a);
    json before = record.toObject();
    // The images differ, but the id comes from the second, so b counts as cancelled already. The
    // clock stands still between the two copies, which keeps the version stamp out of the
    // comparison.
    record.cancelPurchase(b);
    EXPECT_EQ(record.toObject(), before);
}

TEST_F(RecordTest, CancellingAnotherDevicesPurchaseLowersTheSpentRings)
{
    DeviceAlbumStats record("d");
    record.acquireImages(100, {1}, InitialSet::No);
    record.acquireImages(0, {2}, InitialSet::No);
    EXPECT_EQ(record.numSpentRings(), 100);
    // Spent rings are purchases minus cancellations, and the sum may go below zero: 100 + 0 - 100
    // - 100 = -100. The times 5 and 6 must differ, since a second cancellation with the same id
    // would not count.
    record.cancelPurchase(ImagePurchase::fromObject(json{{"time", 5}, {"price", 100}}));
    record.cancelPurchase(ImagePurchase::fromObject(json{{"time", 6}, {"price", 100}}));
    EXPECT_EQ(record.numSpentRings(), -100);
    EXPECT_EQ(record.numPurchases(), 2);
}

TEST_F(RecordTest, PurchaseStoredForm)
{
    ImagePurchase initial(0, {4, 1}, InitialSet::Yes);
    EXPECT_EQ(initial.toObject(), (json{{"time", kNowSeconds}, {"price", 0}, {"indices", {4, 1}}, {"isInitialSet", true}}));
    // isInitialSet is written only when it is true, and reading takes a missing key as false.
    EXPECT_EQ(ImagePurchase(100, {2}).toObject(), (json{{"time", kNowSeconds}, {"price", 100}, {"indices", {2}}}));
    ImagePurchase read = ImagePurchase::fromObject(json{{"time", 7}, {"price", 100}});
    EXPECT_FALSE(read.isInitialSet());
    EXPECT_EQ(read.numImages(), 0);
    EXPECT_EQ(initial.toString(), "[ImagePurchase (initialSet): date='2048-03-05T07:08:09Z', price='0', indices='4,1']");
    EXPECT_EQ(read.toString(), "[ImagePurchase: date='1970-01-01T00:00:07Z', price='100', indices='']");

    std::vector<int> owned{1, 9};
    // Appends the indices that the list lacks: of {4, 1} the 1 is already owned, so 4 alone is
    // added at the end.
    initial.copyImageIndicesTo(owned);
    EXPECT_EQ(owned, (std::vector<int>{1, 9, 4}));
    EXPECT_TRUE(initial.containsImage(4));
    EXPECT_FALSE(initial.containsImage(2));
}

TEST_F(RecordTest, StatisticsGrowAndMerge)
{
    ImageStats stats;
    stats.startLevel();
    stats.endLevel(4, 0, ImageStats::LevelEnd::Completed);
    clock->advanceMs(60000);
    stats.startLevel();
    stats.endLevel(2, 2, ImageStats::LevelEnd::NotCompleted);
    EXPECT_EQ(stats.numSessions(), 2);
    EXPECT_EQ(stats.numDiffsFound(), 6);
    EXPECT_EQ(stats.numWildcardsUsed(), 2);
    EXPECT_EQ(stats.numGameOvers(), 1);
    EXPECT_EQ(stats.lastPlayedAt(), kNowMs + 60000);

    ImageStats older = ImageStats::fromObject(json{{"numSessions", 1}, {"lastPlayedAt", kNowMs - 1}});
    older.setOwnedSince(1000.0);
    ImageStats merged;
    merged.setOwnedSince(2000.0);
    merged.mergeWith(stats);
    // The older statistics come last, yet their date does not win. Counts add up (0 + 2 + 1 = 3),
    // lastPlayedAt keeps the latest time and ownedSince the earliest, and merging stats, which has
    // no ownedSince, leaves that date alone.
    merged.mergeWith(older);
    EXPECT_EQ(merged.numSessions(), 3);
    EXPECT_EQ(merged.lastPlayedAt(), kNowMs + 60000);
    EXPECT_EQ(merged.ownedSince(), 1000.0);
    EXPECT_TRUE(merged.isOwned());
    EXPECT_FALSE(stats.isOwned());
    EXPECT_EQ(merged.toObject().count("ownedSince"), 0u);  // never stored
}

TEST_F(RecordTest, MistypedFieldsReadAsMissingAndTheRestSurvives)
{
    json stored = json::parse(R"({
        "deviceID": 5,
        "version": "1234",
        "numCollectedRings": "100",
        "lastPerfectLevelDate": true,
        "imageStats": [ {"numSessions": 2}, "junk", {"numSessions": "3", "numDiffsFound": 4, "lastPlayedAt": -5} ],
        "purchases": [ 1, {"time": 20, "price": 100, "indices": [1, "2", -3, 4.7, null, {}]}, {"time": "21", "price": [1]} ],
        "cancellations": {"time": 20},
        "unknownKey": {"anything": 1}
    })");
    DeviceAlbumStats record = DeviceAlbumStats::fromObject(stored);
    EXPECT_EQ(record.deviceID(), "");
    EXPECT_EQ(record.version(), 0u);
    EXPECT_EQ(record.numCollectedRings(), 0);
    EXPECT_EQ(record.lastPerfectLevelDate(), std::nullopt);
    // A broken entry keeps its place: the list is indexed by image.
    ASSERT_EQ(record.numImageStats(), 3);
    EXPECT_EQ(record.getImageStats(0).numSessions(), 2);
    EXPECT_EQ(record.getImageStats(1), ImageStats());
    EXPECT_EQ(record.getImageStats(2).numSessions(), 0);
    EXPECT_EQ(record.getImageStats(2).numDiffsFound(), 4);
    EXPECT_EQ(record.getImageStats(2).lastPlayedAt(), std::nullopt);
    std::vector<ImagePurchase> purchases, cancellations;
    // Position means nothing for purchases, so the entry 1, which is no object, is dropped and two
    // of three remain. Of the first one's indices, 1 stays and 4.7 is cut to 4; the string, the
    // negative number, null and the object are dropped.
    ASSERT_EQ(record.getImagePurchases(purchases).size(), 2u);
    EXPECT_EQ(purchases[0].time(), 20u);
    EXPECT_EQ(purchases[0].indices(), (std::vector<int>{1, 4}));
    EXPECT_EQ(purchases[1].time(), 0u);
    EXPECT_EQ(purchases[1].priceInRings(), 0);
    EXPECT_TRUE(record.getCancellations(cancellations).empty());

    for (const char* text : {"null", "[]", "\"record\"", "42"}) {
        DeviceAlbumStats empty = DeviceAlbumStats::fromObject(json::parse(text));
        EXPECT_EQ(empty.numImageStats(), 0) << text;
        EXPECT_EQ(empty.numPurchases(), 0) << text;
    }
}

TEST_F(RecordTest, OutOfRangeNumbersAreClampedNeverOverflowed)
{
    // nlohmann::json turns a braced list of pairs that start with a string into an object and
    // other lists into arrays, so imageStats and purchases are arrays of two objects each.
    json stored = {{"numCollectedRings", 1e20},
                   {"version", -7},
                   {"imageStats", {{{"numSessions", INT_MAX}, {"numGameOvers", -1e12}}, {{"numDiffsFound", -1000}}}},
                   {"purchases", {{{"time", 1e12}, {"price", INT_MAX}}, {{"time", 1}, {"price", INT_MAX}}}}};
    DeviceAlbumStats record = DeviceAlbumStats::fromObject(stored);
    EXPECT_EQ(record.numCollectedRings(), INT_MAX);
    record.addRings(10);
    EXPECT_EQ(record.numCollectedRings(), INT_MAX);
    EXPECT_EQ(record.version(), 0u);
    // The sum is 4294967294, which does not fit an int, so the prices have to be added in 64 bits.
    EXPECT_EQ(record.numSpentRings(), 2 * std::int64_t(INT_MAX));
    record.getImageStats(0).startLevel();
    EXPECT_EQ(record.getImageStats(0).numSessions(), INT_MAX);
    // No count is ever negative: a stored negative one would turn into a bonus where the
    // game subtracts it.
    EXPECT_EQ(record.getImageStats(0).numGameOvers(), 0);
    EXPECT_EQ(record.getImageStats(1).numDiffsFound(), 0);
    EXPECT_EQ(DeviceAlbumStats::fromObject({{"numCollectedRings", -25}}).numCollectedRings(), 0);
    std::vector<ImagePurchase> purchases;
    EXPECT_EQ(record.getImagePurchases(purchases)[0].time(), UINT32_MAX);
}
