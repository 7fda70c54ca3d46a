// Combining the records of a player's devices, and choosing a level's image from them:
// ten device records with 250 images each, as a player with a full album and a phone,
// a tablet and a few replaced devices has them. Each measurement sits beside its floor:
// touching every purchased index once (what any combination must do), and sorting the
// candidates by their last play (what any choice among the least recently played must
// do).

#include "game/data/AlbumLedger.h"
#include "game/data/AlbumStats.h"
#include "game/data/GameKit.h"
#include "game/data/SavedGameCache.h"
#include "game/data/SavedGameData.h"
#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>

namespace {

constexpr int kNumDevices = 10;
constexpr int kNumImages = 250;
const game::IndexRange kAlbum(0, kNumImages);

// The ten records, stored as cache files of a device root and read by the statistics'
// own initialisation (offline: all from the cache).
struct Fixture {
    std::filesystem::path root;
    std::unique_ptr<game::AlbumStats> stats;

    Fixture()
    {
        platform::Log::setStdoutEnabled(false);
        platform::RunLoop::resetMain({platform::TimeMode::Virtual});
        root = std::filesystem::temp_directory_path() / "quibly-bench-albumstats";
        std::filesystem::remove_all(root);
        platform::Directories::useDeviceRoot(root);
        auto clock = std::make_shared<platform::ManualWallClock>(2467004889045.0);
        platform::RunLoop::main().setWallClock(clock);
        std::mt19937 random(7);
        std::vector<int> images = kAlbum.toArray();
        std::shuffle(images.begin(), images.end(), random);
        for (int device = 0; device < kNumDevices; ++device) {
            game::DeviceAlbumStats record("device" + std::to_string(device));
            record.addRings(1000);
            for (int image = 0; image < kNumImages; ++image) {
                clock->advanceMs(random() % 1000);
                record.getImageStats(image).startLevel();
                record.getImageStats(image).endLevel(3, random() % 2, game::ImageStats::LevelEnd::Completed);
            }
            // This device's share of the album: 25 images, as an initial set or packs of 5.
            for (int pack = 0; pack < 5; ++pack) {
                clock->advanceMs(2000);
                std::vector<int> indices(images.begin() + device * 25 + pack * 5, images.begin() + device * 25 + pack * 5 + 5);
                record.acquireImages(device == 0 && pack == 0 ? 0 : 100, indices,
                                     device == 0 && pack == 0 ? game::InitialSet::Yes : game::InitialSet::No);
            }
            platform::FileSystem::writeFileAtomic(
                *game::SavedGameCache::fileOf("albumStats_player_default_device" + std::to_string(device)),
                game::SavedGameData::encode(record.toObject()));
        }
        stats = std::make_unique<game::AlbumStats>("default", "player", "device0");
        bool done = false;
        stats->init([&] { done = true; });
        platform::RunLoop::main().runUntil([&] { return done; }, 60000);
        if (stats->records().size() != kNumDevices || stats->numOwnedImages() != kNumImages)
            std::abort();
    }
    ~Fixture()
    {
        stats.reset();
        game::GameKit::reset();
        std::filesystem::remove_all(root);
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void Reference_TouchEveryPurchasedIndex(benchmark::State& state)
{
    const auto& records = fixture().stats->records();
    for (auto _ : state) {
        std::vector<bool> seen(kNumImages);
        std::vector<game::ImagePurchase> purchases;
        for (const auto& [id, record] : records)
            record.getImagePurchases(purchases);
        for (const game::ImagePurchase& purchase : purchases)
            for (int index : purchase.indices())
                seen[std::size_t(index)] = true;
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(Reference_TouchEveryPurchasedIndex);

void CombineTenRecords(benchmark::State& state)
{
    game::AlbumStats& stats = *fixture().stats;
    for (auto _ : state) {
        game::AlbumLedger ledger(stats.records());
        benchmark::DoNotOptimize(ledger.ownedImageIndices().size());
        benchmark::DoNotOptimize(ledger.sanitize(stats.numCollectedRings()));
    }
}
BENCHMARK(CombineTenRecords);

void Reference_SortCandidatesByLastPlay(benchmark::State& state)
{
    std::mt19937 random(3);
    std::vector<std::pair<int, double>> candidates;
    for (int image = 0; image < kNumImages; ++image)
        candidates.emplace_back(image, double(random()));
    for (auto _ : state) {
        auto sorted = candidates;
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        benchmark::DoNotOptimize(sorted);
    }
}
BENCHMARK(Reference_SortCandidatesByLastPlay);

void ChooseLevelImageFromTenRecords(benchmark::State& state)
{
    game::AlbumStats& stats = *fixture().stats;
    for (auto _ : state)
        benchmark::DoNotOptimize(stats.getRandomImageIndexForGameSession(kAlbum, [](int) { return true; }));
}
BENCHMARK(ChooseLevelImageFromTenRecords);

} // namespace
