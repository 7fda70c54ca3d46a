/*
 * Exercises a loader that fetches an address once, keeps the bytes in a file named by a hash of
 * the address, and answers later loads from that file. A loopback server supplies the data and
 * counts requests, which is how the tests tell a cached answer from a fetched one. The cache lives
 * below a temporary device root, so each test begins with an empty one. Results arrive through
 * callbacks while the main loop runs, never inside the load call.
 */
#include "game/data/CachingDataLoader.h"

#include "game/data/Config.h"
#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/RunLoop.h"

#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unordered_map>

#include <optional>

using game::CachingDataLoader;
using platform::Bytes;
using platform::FileSystem;
using platform::RunLoop;
using testsupport::LoopbackHttpServer;

namespace {

class CachingDataLoaderTest : public ::testing::Test {
protected:
    // The device root must be redirected before a loader touches the cache, or copies would land
    // outside the temporary folder.
    void SetUp() override
    {
        RunLoop::resetMain({platform::TimeMode::Virtual});
        platform::Directories::useDeviceRoot(root.path());
        server.serveFolder(site.path());
    }
    void TearDown() override
    {
        platform::Directories::reset();
        RunLoop::resetMain();
    }

    // The bytes as text, or "error: " and the message.
    std::string load(CachingDataLoader& loader, const std::string& url)
    {
        // Both callbacks write to this local by reference. It is checked for emptiness before the
        // loop runs, which proves that even local files and cached copies are delivered later; if
        // nothing arrives within the limit, the caller gets "no outcome".
        std::optional<std::string> outcome;
        loader.load(url, [&](Bytes data) { outcome = platform::toText(data); },
                    [&](const std::string& message) { outcome = "error: " + message; });
        EXPECT_FALSE(outcome) << "completed inside the call";
        RunLoop::main().runUntil([&] { return outcome.has_value(); }, 60000);
        return outcome.value_or("no outcome");
    }

    testsupport::TempDir root;
    testsupport::TempDir site;
    LoopbackHttpServer server;
};

} // namespace

TEST(CachingDataLoaderHash, NamesFilesByTheHashOfTheUtf16Text)
{
    // The hash starts at 5381 and, for each UTF-16 unit, multiplies by 33 and XORs the unit in,
    // modulo 2^32. Empty text therefore gives 5381 itself, which is 1505 in hex. For U+FFFD, 5381
    // * 33 = 0x2b5a5, and XOR with 0xfffd gives 0x24a58.
    const std::pair<std::string, std::string> cases[] = {
        {"", "1505"},
        {"abc", "b873285"},  // below 2^28: seven digits, no leading zero
        {"\xC3\xA9", "2b54c"},  // U+00E9, one code unit: (5381 * 33) ^ 0xE9
        {"\xFF", "24a58"},      // no UTF-8: stands for U+FFFD
        // U+1F600 is the two units D83D DE00.
        {"\xF0\x9F\x98\x80", [] {
             // Recomputes the expected name from the two surrogates, high one first; hashing the
             // four UTF-8 bytes or the single code point would give another result.
             std::uint32_t h = 5381;
             for (std::uint32_t unit : {0xD83Du, 0xDE00u})
                 h = (h * 33u) ^ unit;
             // Room for the eight hex digits of a 32-bit value and the terminator.
             char text[9];
             std::snprintf(text, sizeof text, "%x", h);
             return std::string(text);
         }()},
    };
    for (const auto& [url, name] : cases)
        EXPECT_EQ(CachingDataLoader::hashString(url), name) << url;
    EXPECT_EQ(CachingDataLoader::hashString("https://images.example/a-much-longer-address/portrait.jpg").size(), 8u);
}

TEST_F(CachingDataLoaderTest, FetchesEachAddressOnceAndReadsTheCopyAfterwards)
{
    FileSystem::writeTextFileAtomic(site / "ann.jpg", "portrait bytes");
    CachingDataLoader loader("profile-images");
    std::string url = server.url("/ann.jpg");
    EXPECT_EQ(load(loader, url), "portrait bytes");
    std::filesystem::path copy = game::Config::cacheDirectory() / "profile-images" / CachingDataLoader::hashString(url);
    EXPECT_EQ(loader.cacheFile(url), copy);
    EXPECT_EQ(FileSystem::readTextFile(copy), "portrait bytes");

    // With different content on the server, the loaded text shows whether the copy or the network
    // answered.
    FileSystem::writeTextFileAtomic(site / "ann.jpg", "changed on the server");
    EXPECT_EQ(load(loader, url), "portrait bytes");
    // A second loader with the same cache name finds the copy, so the cache is the folder on disk
    // and not the memory of one object.
    CachingDataLoader another("profile-images");
    EXPECT_EQ(load(another, url), "portrait bytes");
    // Three loads so far, one request.
    EXPECT_EQ(server.requestCount("/ann.jpg"), 1);

    // Another loader's folder has no copy yet.
    CachingDataLoader downloads;
    EXPECT_EQ(downloads.cacheName(), "downloads");
    EXPECT_EQ(load(downloads, url), "changed on the server");
}

TEST_F(CachingDataLoaderTest, LocalFilesAreReadDirectlyAndNeverCached)
{
    FileSystem::writeTextFileAtomic(root / "local.png", "local bytes");
    CachingDataLoader loader;
    // A file URL and a bare path lead to the same file.
    EXPECT_EQ(load(loader, "file://" + (root / "local.png").string()), "local bytes");
    EXPECT_EQ(load(loader, (root / "local.png").string()), "local bytes");
    // Not even the cache folder has been created.
    EXPECT_FALSE(FileSystem::exists(game::Config::cacheDirectory() / "downloads"));
    // rfind with position 0 matches only at the start, so this is a prefix test: a missing local
    // file ends in the error callback.
    EXPECT_EQ(load(loader, "file://" + (root / "none.png").string()).rfind("error: ", 0), 0u);
}

TEST_F(CachingDataLoaderTest, FailuresCacheNothing)
{
    server.fault("/gone.jpg", LoopbackHttpServer::Fault::status(404));
    CachingDataLoader loader;
    EXPECT_EQ(load(loader, server.url("/gone.jpg")).rfind("error: ", 0), 0u);
    EXPECT_FALSE(FileSystem::exists(loader.cacheFile(server.url("/gone.jpg"))));

    // A copy that cannot be written still delivers; the next load fetches again.
    FileSystem::writeTextFileAtomic(site / "ann.jpg", "portrait bytes");
    // A plain file at the folder's path makes it impossible to store anything below it.
    FileSystem::writeTextFileAtomic(game::Config::cacheDirectory() / "downloads", "a file where the folder belongs");
    testing::internal::CaptureStderr();
    EXPECT_EQ(load(loader, server.url("/ann.jpg")), "portrait bytes");
    EXPECT_EQ(load(loader, server.url("/ann.jpg")), "portrait bytes");
    // The failed write shows up only on stderr; the caller still gets its data through the success
    // callback.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("error writing asset store cache: "), std::string::npos);
    // Two requests for two loads, since no copy was kept.
    EXPECT_EQ(server.requestCount("/ann.jpg"), 2);
}

TEST_F(CachingDataLoaderTest, AddressesWithEqualHashesShareOneCopy)
{
    // Two addresses of this server that hash alike. Which ones depends on the server's
    // port, so search three-character paths until two collide (a 32-bit hash of
    // 200,000 paths has many collisions).
    std::string first, second;
    // Maps each hash to the first address that produced it.
    std::unordered_map<std::string, std::string> seen;
    // 62 characters in three places give 238,328 addresses. They differ only in the last three
    // units, which confines their hashes to a span of under 150,000 values, so at least two must
    // agree.
    const std::string chars = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (char a : chars)
        for (char b : chars)
            for (char c : chars) {
                // The break leaves only the innermost loop. The outer loops run on, but each
                // further inner loop stops at its first pass, so the pair found stays untouched.
                if (!second.empty())
                    break;
                std::string candidate = server.url(std::string("/") + a + b + c);
                // On a duplicate key emplace keeps the older entry, so the iterator points at the
                // earlier address with the same hash.
                auto [it, added] = seen.emplace(CachingDataLoader::hashString(candidate), candidate);
                if (!added) {
                    first = it->second;
                    second = candidate;
                }
            }
    ASSERT_FALSE(second.empty());
    // Only the first address has a file behind it. Content for the second can therefore come only
    // from the shared copy.
    FileSystem::writeTextFileAtomic(site / first.substr(first.rfind('/') + 1), "first");
    CachingDataLoader loader;
    EXPECT_EQ(load(loader, first), "first");
    EXPECT_EQ(load(loader, second), "first");
    EXPECT_EQ(server.requestCount(second.substr(second.rfind('/'))), 0);
}

TEST_F(CachingDataLoaderTest, BitmapDataIsDecodedAtOnce)
{
    platform::Bitmap picture(3, 2);
    // Marks the last column of the last row, so swapped axes or a shifted row would show after
    // decoding.
    picture.pixel(2, 1)[0] = 200;
    picture.pixel(2, 1)[3] = 255;
    FileSystem::writeFileAtomic(site / "p.png", platform::ImageCodec::encodePng(picture));
    FileSystem::writeTextFileAtomic(site / "broken.png", "no picture");
    CachingDataLoader loader("profile-images");
    std::optional<platform::Bitmap> decoded;
    std::string error;
    std::size_t progressTotal = 0;
    // Each of the two loads passes nullptr for the callback it does not expect. If the wrong
    // outcome occurred, the wait below would run to its limit and the checks would fail.
    loader.loadBitmapData(server.url("/p.png"), [&](platform::Bitmap b) { decoded = std::move(b); }, nullptr,
                          [&](std::size_t, std::size_t total) { progressTotal = total; });
    loader.loadBitmapData(server.url("/broken.png"), nullptr, [&](const std::string& m) { error = m; });
    RunLoop::main().runUntil([&] { return decoded && !error.empty(); }, 60000);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->pixel(2, 1)[0], 200);
    EXPECT_GT(progressTotal, 0u);
    EXPECT_FALSE(error.empty());
    // The broken copy is cached and keeps failing without the network.
    error.clear();
    // The message was cleared first; otherwise the wait would end at once on the old one.
    loader.loadBitmapData(server.url("/broken.png"), nullptr, [&](const std::string& m) { error = m; });
    RunLoop::main().runUntil([&] { return !error.empty(); }, 60000);
    // Bytes are stored before they are decoded, so undecodable data also gets a copy and the
    // second attempt makes no request.
    EXPECT_EQ(server.requestCount("/broken.png"), 1);
}
