#include "game/data/Player.h"

#include "game/base/Helpers.h"
#include "game/data/AlbumLedger.h"
#include "game/data/FakeAlbum.h"
#include "game/data/GameKit.h"
#include "game/data/ServicesTest.h"
#include "platform/services/FolderGameServices.h"

#include <gtest/gtest.h>

#include <random>

using game::AlbumLedger;
using game::AlbumStats;
using game::GameKit;
using game::ImagePurchase;
using game::Player;
using platform::FolderGameServices;
using platform::GameServicePlayer;

namespace {

// One player's devices, each with its own device root (settings, saved-game cache) and
// its own connection to one shared game-services folder. The bridge is class-level,
// as on a phone, so the test moves it from device to device: a device acts only while
// it is the one in use, and every step runs to its end before the next device moves.
class MultiDeviceTest : public testsupport::ServicesTest {
protected:
    struct Device {
        std::string label;
        std::unique_ptr<testsupport::TempDir> root;
        std::shared_ptr<FolderGameServices> services;
        std::unique_ptr<Player> player;
        AlbumStats& stats() const { return *player->albumStats(); }
    };

    void SetUp() override
    {
        ServicesTest::SetUp();
        Player::setAlbumFactory([](const std::string& name) { return std::make_unique<testsupport::FakeAlbum>(name); });
    }
    void TearDown() override
    {
        devices.clear();
        Player::setAlbumFactory(nullptr);
        ServicesTest::TearDown();
    }

    Device& addDevice(std::optional<GameServicePlayer> native = GameServicePlayer{"alice", "Alice"})
    {
        return addDevice(shared.path(), std::move(native));
    }
    Device& addDevice(const std::filesystem::path& folder,
                      std::optional<GameServicePlayer> native = GameServicePlayer{"alice", "Alice"})
    {
        auto device = std::make_unique<Device>();
        device->label = "device" + std::to_string(devices.size() + 1);
        device->root = std::make_unique<testsupport::TempDir>("quibly-device");
        device->services = std::make_shared<FolderGameServices>(folder, std::move(native));
        devices.push_back(std::move(device));
        return *devices.back();
    }

    // The device whose turn it is: its files, its settings, its connection.
    void use(Device& device)
    {
        settle();
        useDeviceRoot(device.root->path());
        GameKit::reset();
        usePlatform(device.services);
        GameKit::authenticate(nullptr);
        settle();
    }

    // First start: login and album activation, as the application root does them.
    void start(Device& device)
    {
        use(device);
        Player::logIn([&](std::unique_ptr<Player> player, const std::optional<std::string>&) { device.player = std::move(player); });
        settle();
        ASSERT_TRUE(device.player);
        bool activated = false;
        device.player->activateAlbum("default", [&] { activated = true; }, nullptr);
        settle();
        ASSERT_TRUE(activated);
    }

    void save(Device& device)
    {
        use(device);
        device.player->save(nullptr, nullptr);
        settle();
    }
    void refresh(Device& device)
    {
        use(device);
        device.stats().refresh(nullptr, nullptr);
        settle();
    }
    // Every device saves, then every device refreshes twice: the second round carries
    // the cancellations of the first to all.
    void exchange()
    {
        for (auto& device : devices)
            device->services->setOnline(true);
        for (auto& device : devices)
            save(*device);
        for (int round = 0; round < 2; ++round)
            for (auto& device : devices)
                refresh(*device);
    }
    std::vector<int> buyPack(Device& device, std::uint32_t seed)
    {
        use(device);
        game::Random random = game::Random::fromSeed(seed, seed + 1);
        std::vector<int> images =
            device.stats().getRandomMissingImageIndices(5, {0, 50}, game::AlbumStats::Order::Ascending, &random);
        later();
        device.stats().acquireImages(100, images);
        device.player->saveEventually();
        settle();
        return images;
    }
    std::vector<int> ownedSorted(const Device& device)
    {
        std::vector<int> owned = device.stats().getOwnedImageIndices();
        std::sort(owned.begin(), owned.end());
        return owned;
    }
    void later(double seconds = 2) { clock->advanceMs(seconds * 1000); }

    testsupport::TempDir shared{"quibly-shared"};
    std::vector<std::unique_ptr<Device>> devices;
};

int numValidInitialSets(const AlbumStats& stats)
{
    AlbumLedger ledger(stats.records());
    return int(std::count_if(ledger.validPurchases().begin(), ledger.validPurchases().end(),
                             [](const ImagePurchase& p) { return p.isInitialSet(); }));
}

} // namespace

TEST_F(MultiDeviceTest, TwoInitialSetsMadeOfflineEndAsOne)
{
    Device& phone = addDevice();
    Device& tablet = addDevice();
    for (Device* device : {&phone, &tablet}) {
        use(*device);  // signed in once, then offline from the first start of the game
        device->services->setOnline(false);
        later();
        start(*device);
        EXPECT_EQ(device->stats().numOwnedImages(), 20);
        EXPECT_EQ(numValidInitialSets(device->stats()), 1);
    }
    // Seeded from the player: both chose the same images.
    EXPECT_EQ(ownedSorted(phone), ownedSorted(tablet));

    exchange();
    for (Device* device : {&phone, &tablet}) {
        SCOPED_TRACE(device->label);
        EXPECT_EQ(device->stats().records().size(), 2u);
        EXPECT_EQ(numValidInitialSets(device->stats()), 1);
        EXPECT_EQ(device->stats().numOwnedImages(), 20);
    }
    // The earlier one stands, the phone's; the tablet's is void on both devices.
    std::vector<ImagePurchase> phoneSet, tabletSet;
    phone.stats().records().at(phone.stats().deviceID()).getImagePurchases(phoneSet);
    tablet.stats().records().at(tablet.stats().deviceID()).getImagePurchases(tabletSet);
    ASSERT_LT(phoneSet[0].time(), tabletSet[0].time());
    for (Device* device : {&phone, &tablet}) {
        EXPECT_FALSE(AlbumLedger(device->stats().records()).isCancelled(phoneSet[0].id())) << device->label;
        EXPECT_TRUE(AlbumLedger(device->stats().records()).isCancelled(tabletSet[0].id())) << device->label;
    }
    EXPECT_EQ(ownedSorted(phone), ownedSorted(tablet));
}

TEST_F(MultiDeviceTest, TwoDevicesSpending100Of150RingsOfflineEndWith50)
{
    Device& phone = addDevice();
    Device& tablet = addDevice();
    start(phone);
    phone.stats().addRings(150);
    save(phone);
    later();
    start(tablet);  // sees the phone's initial set and rings: no set of its own
    EXPECT_EQ(tablet.stats().numRings(), 150);
    EXPECT_EQ(numValidInitialSets(tablet.stats()), 1);

    phone.services->setOnline(false);
    tablet.services->setOnline(false);
    std::vector<int> first = buyPack(phone, 1);
    std::vector<int> second = buyPack(tablet, 2);
    EXPECT_EQ(phone.stats().numRings(), 50);
    EXPECT_EQ(tablet.stats().numRings(), 50);

    exchange();
    std::vector<ImagePurchase> tabletPurchases;
    tablet.stats().records().at(tablet.stats().deviceID()).getImagePurchases(tabletPurchases);
    ASSERT_EQ(tabletPurchases.size(), 1u);
    for (Device* device : {&phone, &tablet}) {
        SCOPED_TRACE(device->label);
        EXPECT_EQ(device->stats().numRings(), 50);
        EXPECT_TRUE(AlbumLedger(device->stats().records()).isCancelled(tabletPurchases[0].id()));
        for (int image : first)
            EXPECT_TRUE(device->stats().isImageOwned(image));
        for (int image : second)
            EXPECT_EQ(device->stats().isImageOwned(image), std::count(first.begin(), first.end(), image) > 0);
    }
    EXPECT_EQ(ownedSorted(phone), ownedSorted(tablet));
    // The tablet's pack is voided once, by whichever device saw both first.
    int cancellations = 0;
    for (const auto& [id, record] : phone.stats().records()) {
        std::vector<ImagePurchase> cancelled;
        cancellations += int(record.getCancellations(cancelled).size());
    }
    EXPECT_EQ(cancellations, 1);
}

TEST_F(MultiDeviceTest, AGuestWhoSignsInLaterKeepsRingsAndImages)
{
    Device& device = addDevice();
    device.services->setOnline(false);  // sign-in fails: the guest plays
    start(device);
    ASSERT_TRUE(device.player->isGuest());
    device.stats().addRings(30);
    std::vector<int> owned = ownedSorted(device);
    ASSERT_EQ(owned.size(), 20u);
    save(device);
    EXPECT_TRUE(AlbumStats::hasCachedData("guest"));

    device.services->setOnline(true);
    use(device);
    std::string id = GameKit::nativePlayerID();
    ASSERT_EQ(id, game::Helpers::wrapNativePlayerID("alice"));
    bool changed = false;
    device.player->changeTo(id, GameKit::nativePlayerName(), [&] { changed = true; }, nullptr);
    settle();
    ASSERT_TRUE(changed);

    EXPECT_EQ(device.player->id(), id);
    EXPECT_EQ(device.player->name(), "Alice");
    EXPECT_EQ(device.stats().playerID(), id);
    EXPECT_EQ(device.stats().numRings(), 30);
    EXPECT_EQ(ownedSorted(device), owned);
    EXPECT_FALSE(AlbumStats::hasCachedData("guest"));
    EXPECT_TRUE(log.contains("[Info] Deleted guest cache."));
    std::string name = device.stats().localDataName();
    EXPECT_TRUE(platform::FileSystem::exists(shared / ("players/alice/savedgames/" + name)));
    EXPECT_TRUE(platform::FileSystem::exists(*game::SavedGameCache::fileOf(name)));

    // A second device of the player finds it all there.
    Device& other = addDevice();
    later();
    start(other);
    EXPECT_EQ(other.stats().numRings(), 30);
    EXPECT_EQ(ownedSorted(other), owned);
}

// Many offline histories: rings collected and packs bought on random devices that go on
// and offline at random, with refreshes in between. After a full exchange every device
// must tell the same story.
TEST_F(MultiDeviceTest, RandomOfflineHistoriesAgreeAfterAFullExchange)
{
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        devices.clear();
        std::mt19937 random(seed);
        testsupport::TempDir folder("quibly-shared");
        for (int i = 0; i < 3; ++i)
            addDevice(folder.path());
        std::int64_t collected = 0;
        for (auto& device : devices) {
            use(*device);  // signed in once; from then on the player is known offline too
            device->services->setOnline(random() % 2 == 0);
            later();
            start(*device);
        }
        for (int step = 0; step < 60; ++step) {
            Device& device = *devices[random() % devices.size()];
            later(1 + random() % 5);
            switch (random() % 5) {
            case 0:
            case 1: {
                int rings = 1 + int(random() % 120);
                use(device);
                device.stats().addRings(rings);
                device.player->saveEventually();
                settle();
                collected += rings;
                break;
            }
            case 2:
                if (device.stats().numRings() >= 100 && device.stats().numOwnedImages() < 50)
                    buyPack(device, random());
                break;
            case 3:
                refresh(device);
                EXPECT_GE(device.stats().numRings(), 0);
                break;
            case 4:
                device.services->setOnline(!device.services->isOnline());
                break;
            }
        }
        exchange();
        const AlbumStats& first = devices[0]->stats();
        for (auto& device : devices) {
            SCOPED_TRACE(device->label);
            EXPECT_EQ(device->stats().numCollectedRings(), collected);  // nothing collected is lost
            EXPECT_EQ(device->stats().numRings(), first.numRings());
            EXPECT_GE(device->stats().numRings(), 0);
            EXPECT_EQ(ownedSorted(*device), ownedSorted(*devices[0]));
            EXPECT_EQ(numValidInitialSets(device->stats()), 1);
            EXPECT_GE(device->stats().numOwnedImages(), 20);
        }
        // The ring balance is what the packs that stand did not take.
        AlbumLedger ledger(first.records());
        std::int64_t standing = 0;
        for (const ImagePurchase& purchase : ledger.validPurchases())
            standing += purchase.priceInRings();
        EXPECT_EQ(first.numRings(), collected - standing);
        devices.clear();  // before their folder goes
    }
}
