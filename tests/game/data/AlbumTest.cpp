/*
 * Runs the album class against a loopback HTTP server that serves a small generated album, with
 * temporary folders standing in for the device's storage. Most tests share one fixture: it points
 * the global settings at that server, an album then reads status and manifest, queues images, and
 * the test checks stored files, request counts and log lines. Waiting is done by turning the main
 * run loop until a condition holds, so a callback arrives only while a test settles. Many checks
 * lean on exact log texts, so a reworded message breaks them. The class state of the album
 * outlives its objects, and tests that act out a new app start reset it by hand.
 */
#include "game/data/Album.h"

#include "game/data/GameKit.h"
#include "game/data/GameMode.h"
#include "game/data/ImageData.h"
#include "game/data/Player.h"
#include "game/data/ServiceSettings.h"
#include "game/data/CachingDataLoader.h"
#include "platform/display/textures/TextureAtlas.h"
#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/services/NoGameServices.h"

#include "support/album/SmallAlbum.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

using game::Album;
using game::GameMode;
using game::IndexRange;
using platform::FileSystem;
using platform::RunLoop;
using testsupport::LoopbackHttpServer;
using testsupport::SmallAlbum;
using Fault = LoopbackHttpServer::Fault;

namespace {

// Has to agree with the profile chosen in SetUp: a height of 500 gives the 512 folder, and
// "standardExtended" gives etc2. Request counts and faults are looked up by this path, so a
// mismatch would leave a fault without effect.
const std::string kServerFolder = "/media/quibly/albums/default/512/etc2/";

// Puts the process-wide state (run loop, folders, HTTP options, service settings, game modes) into
// a known condition before each test and undoes it afterwards, because tests in one binary share
// it.
class AlbumTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Virtual loop time lets retry delays of 1 s and 30 s pass without real waiting and makes
        // differences between log times exact enough to compare with EXPECT_EQ.
        RunLoop::resetMain({platform::TimeMode::Virtual});
        platform::Directories::useDeviceRoot(device.path());
        // The stalling faults keep a connection open without sending more, so it is this timeout
        // that turns them into failed downloads.
        platform::HttpClient::shared().setOptions({.stallTimeoutMs = testsupport::LoopbackHttpServer::kStallTimeoutMs});
        game::ServiceSettings::set("albumServer", server.url(""));
        Album::resetClassState();
        Album::chooseDeviceProfile(500, "standardExtended");
        GameMode::resetAll();
        // Each test gets its own copy of the album and may rewrite the served files without
        // changing what the next test sees.
        SmallAlbum::copyTo(site.path());
        server.serveFolder(site.path());
        // The loop time of every log line, to see when retries happen.
        observer = platform::Log::addObserver(
            [this](std::string_view line) { lineTimes.emplace_back(std::string(line), RunLoop::main().nowMs()); });
    }
    void TearDown() override
    {
        // The observer captures this and appends to lineTimes, so it has to be gone before the
        // fixture is destroyed.
        platform::Log::removeObserver(observer);
        game::ServiceSettings::reset();
        platform::HttpClient::shared().setOptions({});
        platform::Directories::reset();
        Album::resetClassState();
        GameMode::resetAll();
        RunLoop::resetMain();
    }

    // Returns whether the condition came true in time. The default limit of 120000 ms of loop time
    // leaves room for several retries at 30 s each; a caller that ignores the result relies on its
    // next check to notice a timeout.
    bool settle(const std::function<bool()>& done, double timeoutMs = 120000)
    {
        return RunLoop::main().runUntil(done, timeoutMs);
    }

    // "complete" or the error message.
    std::string init(Album& album)
    {
        // Stays empty until one of the two callbacks runs, which keeps an error with an empty
        // message apart from no answer at all.
        std::optional<std::string> outcome;
        album.init([&](const nlohmann::json&) { outcome = "complete"; }, [&](const std::string& m) { outcome = m; });
        settle([&] { return outcome.has_value(); });
        // If neither callback came before the timeout, the text matches no expected outcome, so
        // the caller's comparison fails instead of the test hanging.
        return outcome.value_or("no outcome");
    }

    // Downloads every image; returns the IDs in the order IMAGE_DOWNLOADED named them.
    std::vector<std::string> downloadAll(Album& album)
    {
        // Completion is recognised by a log line, not by a count, so it also ends when nothing had
        // to be fetched. A line left from an earlier round would end the wait at once: clear the
        // log before calling this a second time in a test.
        std::vector<std::string> downloaded;
        auto listener = album.addEventListener(Album::IMAGE_DOWNLOADED,
                                               [&](display::Event& e) { downloaded.push_back(e.data().toString()); });
        album.downloadImages(IndexRange(0, album.totalNumImages()).toArray());
        settle([&] { return log.contains("No more images to download."); });
        // The listener holds a reference to the local vector, so it must not stay registered after
        // the return.
        listener.remove();
        return downloaded;
    }

    std::string serverPath(const std::string& own) const { return kServerFolder + own; }
    // The device-side counterpart of kServerFolder. It depends on the same 512 and etc2 choice and
    // on the album name "default".
    std::filesystem::path store() const { return device / "cache/com.orvane.quibly.go/albums/default/512/etc2"; }
    // The file the server hands out, for comparing contents or for changing the album while a test
    // runs.
    std::filesystem::path served(const std::string& own) const { return SmallAlbum::folder(site.path()) / own; }

    // Counts matching lines from 1 and returns the loop time of the requested one, or -1 if there
    // are fewer. Two missing lines give a difference of 0, which cannot pass for an expected delay
    // of 1000.
    double timeOf(const std::string& text, int occurrence = 1) const
    {
        // The count goes down only on a match, because && skips the decrement otherwise. With
        // occurrence 2, the first match lowers it to 1 and the second to 0, which returns.
        for (const auto& [line, ms] : lineTimes)
            if (line.find(text) != std::string::npos && --occurrence == 0)
                return ms;
        return -1;
    }

    // Every file below a folder, as relative paths.
    static std::set<std::string> filesBelow(const std::filesystem::path& folder)
    {
        // A missing folder counts as empty; without the check the directory iterator would throw.
        std::set<std::string> files;
        if (!std::filesystem::exists(folder))
            return files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files.insert(std::filesystem::relative(entry.path(), folder).generic_string());
        return files;
    }

    // Members are destroyed in reverse order, so the server goes before the folder it serves from.
    // Keep both folders declared ahead of it.
    testsupport::TempDir device;
    testsupport::TempDir site;
    LoopbackHttpServer server;
    testsupport::LogCapture log;
    int observer = 0;
    // Filled from SetUp on and independent of the log capture: log.clear() leaves it alone, so
    // tests that measure times clear it themselves.
    std::vector<std::pair<std::string, double>> lineTimes;
};

} // namespace

// Follows a start on an empty device from manifest to images to thumbnails, then compares the
// whole cache folder with the expected list, so a stray file fails as well as a missing one.
TEST_F(AlbumTest, FirstRunFillsTheStoreWithExactlyTheAlbumsFiles)
{
    Album album;
    ASSERT_EQ(init(album), "complete");
    EXPECT_TRUE(log.contains("[Info] Downloaded manifest for default album."));
    EXPECT_EQ(album.totalNumImages(), 3);
    // A range is a first index and a count: (0, 2) covers images 0 and 1, and (2, 1) covers only
    // image 2. Bonus images are numbered straight after the standard ones.
    EXPECT_EQ(album.standardImageRange(), IndexRange(0, 2));
    EXPECT_EQ(album.bonusImageRange(), IndexRange(2, 1));
    // Reading the manifest also hands the ranges to the game modes: classic and zen both get the
    // standard images, bonus gets the rest.
    EXPECT_EQ(GameMode::classic().imageRange(), IndexRange(0, 2));
    EXPECT_EQ(GameMode::zen().imageRange(), IndexRange(0, 2));
    EXPECT_EQ(GameMode::bonus().imageRange(), IndexRange(2, 1));
    // The delay in seconds once a manifest has been read. Before that it is 1 s, which the tests
    // with broken manifests measure.
    EXPECT_EQ(Album::RETRY_DELAY, 30);
    EXPECT_EQ(album.getImageID(2), "cups");
    EXPECT_EQ(album.getImageID(3), std::nullopt);
    // The manifest makes the image known by ID and index, but it is not available, and has no data
    // object, until its file is on the device.
    EXPECT_FALSE(album.isImageAvailable(0));
    EXPECT_EQ(album.getImageData(0), nullptr);

    EXPECT_EQ(downloadAll(album), SmallAlbum::ids());
    for (const std::string& id : SmallAlbum::ids())
        EXPECT_TRUE(log.contains("[Info] Successfully downloaded image " + id));
    EXPECT_TRUE(album.isImageAvailable(2));

    std::shared_ptr<display::TextureAtlas> atlas;
    // FAIL() returns only from the lambda it stands in, so the ASSERT_TRUE after the wait is what
    // ends the test if no atlas came.
    album.loadThumbAtlas([&](auto a) { atlas = a; }, [](const std::string& m) { FAIL() << m; });
    settle([&] { return atlas != nullptr; });
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->names(), (std::vector<std::string>{"coffee", "cups", "rocket"}));
    EXPECT_TRUE(log.contains("[Info] Successfully downloaded thumb atlas."));

    std::set<std::string> expected = {"status.json",       "manifest.json",      "versions.json",      "thumbs/thumbs.atf",
                                      "thumbs/thumbs.xml", "images/coffee.atf", "images/rocket.atf", "images/cups.atf"};
    EXPECT_EQ(filesBelow(device / "cache"), [&] {
        std::set<std::string> full;
        for (const std::string& own : expected)
            full.insert("com.orvane.quibly.go/albums/default/512/etc2/" + own);
        return full;
    }());
    // No partial download may be left in the temporary folder.
    EXPECT_TRUE(filesBelow(device / "tmp").empty());
    // The version table is written on the device and has no served counterpart to compare with;
    // the other files must match the server's byte for byte.
    expected.erase("versions.json");
    for (const std::string& own : expected)
        EXPECT_EQ(FileSystem::readFile(store() / own), FileSystem::readFile(served(own))) << own;

    nlohmann::json manifest = nlohmann::json::parse(FileSystem::readTextFile(served("manifest.json")));
    nlohmann::json versions = nlohmann::json::parse(FileSystem::readTextFile(store() / "versions.json"));
    // The table is flat: the key "thumbs" and the image IDs sit side by side, each with the
    // version its manifest entry had when the file was fetched.
    nlohmann::json expectedVersions = {{"thumbs", manifest["thumbs"]["version"]}};
    for (const std::string& id : SmallAlbum::ids())
        expectedVersions[id] = manifest["images"][id]["version"];
    EXPECT_EQ(versions, expectedVersions);

    // The files are real: an image data file of the store loads.
    std::shared_ptr<game::ImageData> data = album.getImageData(0);
    ASSERT_TRUE(data);
    bool loaded = false;
    data->load([&] { loaded = true; });
    settle([&] { return loaded; });
    EXPECT_EQ(data->imageWidth(), 384);
    EXPECT_EQ(data->imageHeight(), 256);
    EXPECT_EQ(data->numDifferences(), 3);
    ASSERT_TRUE(data->origTexture());
    // The region begins at y = 256, just where a picture 256 high ends, and has the same 384 by
    // 256 size as the original.
    EXPECT_EQ(data->diffTexture()->region(), display::Rectangle(0, 256, 384, 256));
}

TEST_F(AlbumTest, NextStartWithAnEqualStatusVersionMakesNoManifestRequest)
{
    {
        // The inner scope destroys the first album before the second one starts, as a real restart
        // would.
        Album first;
        ASSERT_EQ(init(first), "complete");
        downloadAll(first);
    }
    EXPECT_EQ(server.requestCount(serverPath("manifest.json")), 1);
    Album::resetClassState();
    // Chosen again after the reset so that the second album looks in the same 512/etc2 folder as
    // the first.
    Album::chooseDeviceProfile(500, "standardExtended");
    log.clear();

    Album again;
    ASSERT_EQ(init(again), "complete");
    // The status is asked for on every start, here twice in all. The manifest follows only if the
    // status version differs from the stored one, so its count stays at 1.
    EXPECT_EQ(server.requestCount(serverPath("status.json")), 2);
    EXPECT_EQ(server.requestCount(serverPath("manifest.json")), 1);
    EXPECT_FALSE(log.contains("Downloaded manifest"));
    // Versions equal to the manifest's: nothing is fetched, even when asked for.
    EXPECT_TRUE(downloadAll(again).empty());
    // Counts run over the whole test, so 1 means the first start's download and none from the
    // second.
    for (const std::string& id : SmallAlbum::ids())
        EXPECT_EQ(server.requestCount(serverPath("images/" + id + ".atf")), 1) << id;
}

TEST_F(AlbumTest, StatusFailuresWithALocalManifestWorkOffline)
{
    {
        Album first;
        ASSERT_EQ(init(first), "complete");
    }
    struct Case {
        std::function<void()> fault;
        std::string logged;
    };
    // Three kinds of failure: an HTTP error, a good answer whose body does not parse (logged as
    // status 0) and no connection at all (logged as -1). The last case moves the server address
    // away for good, so a case that needs the server has to stand before it.
    const Case cases[] = {
        {[&] { server.fault(serverPath("status.json"), Fault::status(503)); },
         "[Info] Cannot load album status from server. HttpStatus: 503, message: "},
        {[&] { server.fault(serverPath("status.json"), Fault::status(200, "not json")); },
         "[Info] Cannot load album status from server. HttpStatus: 0, message: [json.exception.parse_error"},
        {[&] { game::ServiceSettings::set("albumServer", "http://127.0.0.1:1"); },
         "[Info] Cannot load album status from server. HttpStatus: -1, message: "},
    };
    for (const Case& c : cases) {
        c.fault();
        log.clear();
        Album offline;
        EXPECT_EQ(init(offline), "complete") << c.logged;
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        EXPECT_EQ(offline.totalNumImages(), 3);
    }
    // The single request is the first start's; the offline starts used its stored copy.
    EXPECT_EQ(server.requestCount(serverPath("manifest.json")), 1);
}

// With neither server nor stored manifest, init reports an error and the album stays unusable but
// can be asked again.
TEST_F(AlbumTest, WithoutNetworkOrLocalManifestInitFails)
{
    game::ServiceSettings::set("albumServer", "http://127.0.0.1:1");
    Album album;
    EXPECT_EQ(init(album), "Unable to download manifest, and no local copy available");
    EXPECT_FALSE(album.isInitialized());
    // Before a manifest is read, the ratio falls back to the middle, 0.5, while credits and
    // thumbnails count as calls made too early and throw.
    EXPECT_EQ(album.getImageSafeXRatio(0), 0.5);
    EXPECT_THROW(album.getImageCredits(0), std::logic_error);
    EXPECT_THROW(album.loadThumbAtlas(nullptr, nullptr), std::logic_error);

    // A failed init can be repeated.
    game::ServiceSettings::set("albumServer", server.url(""));
    EXPECT_EQ(init(album), "complete");
}

TEST_F(AlbumTest, AnInitAskedForWhileOneRunsIsAnsweredByIt)
{
    // Offline has to come first: the online round stores a manifest on the device, and with that
    // copy an offline init would complete instead of failing.
    for (bool offline : {true, false}) {
        game::ServiceSettings::set("albumServer", offline ? "http://127.0.0.1:1" : server.url(""));
        // The server keeps counting across both rounds, so the status check uses the difference.
        // The manifest check can use totals because the offline round adds none.
        int before = server.requestCount(serverPath("status.json"));
        Album album;
        std::vector<std::string> outcomes;
        auto ask = [&] {
            album.init([&](const nlohmann::json&) { outcomes.push_back("complete"); },
                       [&](const std::string& m) { outcomes.push_back(m); });
        };
        ask();  // the start-up's, while the sign-in runs
        ask();  // the activation's, once the player is known
        settle([&] { return outcomes.size() == 2; });
        std::string expected = offline ? "Unable to download manifest, and no local copy available" : "complete";
        // Both callers get the same answer, failures included, from a single run of status and
        // manifest requests.
        EXPECT_EQ(outcomes, std::vector<std::string>(2, expected)) << "offline " << offline;
        EXPECT_EQ(server.requestCount(serverPath("status.json")) - before, offline ? 0 : 1);
        EXPECT_EQ(server.requestCount(serverPath("manifest.json")), offline ? 0 : 1);
    }
}

// Plays four starts against a changed album: one to fill the store, one cut short, one with a
// failing manifest and one that succeeds. The stored status is the mark that the stored manifest
// is current.
TEST_F(AlbumTest, ChangedStatusFetchesTheManifestAgainAndAFailedFetchIsTriedOnTheNextStart)
{
    {
        Album first;
        ASSERT_EQ(init(first), "complete");
    }
    // The server's album changes: a new status version, a manifest with a new image.
    nlohmann::json manifest = nlohmann::json::parse(FileSystem::readTextFile(served("manifest.json")));
    manifest["standard_image_ids"].push_back("extra");
    FileSystem::writeTextFileAtomic(served("manifest.json"), manifest.dump());
    FileSystem::writeTextFileAtomic(served("status.json"), R"({"version": "next"})");

    // While the new manifest is on its way, no status names a manifest that is not on the
    // device: a start after a crash here asks for the manifest again instead of trusting
    // the old one.
    server.fault(serverPath("manifest.json"), Fault::stallBeforeHeaders());
    {
        Album crashing;
        // Null callbacks are accepted here. The album is destroyed while the manifest request
        // still hangs, which stands for the crash.
        crashing.init(nullptr, nullptr);
        ASSERT_TRUE(settle([&] { return server.requestCount(serverPath("manifest.json")) == 2; }));
        EXPECT_FALSE(FileSystem::exists(store() / "status.json"));
    }

    // The connection breaks after 100 of 5000 announced bytes.
    server.fault(serverPath("manifest.json"), Fault::resetAfter(100, 5000));
    Album during;
    EXPECT_EQ(init(during), "complete");  // on the old manifest
    EXPECT_TRUE(log.contains("[Info] Could not download manifest: IOError"));
    EXPECT_EQ(during.totalNumImages(), 3);
    // Still without a status, so the next start cannot find an equal version and must fetch the
    // manifest again.
    EXPECT_FALSE(FileSystem::exists(store() / "status.json"));

    server.clearFault(serverPath("manifest.json"));
    Album after;
    EXPECT_EQ(init(after), "complete");
    EXPECT_EQ(after.totalNumImages(), 4);
    EXPECT_EQ(FileSystem::readTextFile(store() / "status.json"), R"({"version": "next"})");
    // One request for each of the four starts: first, crashing, during and after.
    EXPECT_EQ(server.requestCount(serverPath("manifest.json")), 4);
}

TEST_F(AlbumTest, AnUnreadableLocalManifestIsFetchedAgainAfterTheRetryDelay)
{
    {
        Album first;
        ASSERT_EQ(init(first), "complete");
    }
    Album::resetClassState();  // a new run: 1 s until a manifest has been read
    Album::chooseDeviceProfile(500, "standardExtended");
    // Cut off in mid-list. The stored status still equals the server's, so init first goes by this
    // local file and notices the damage only when parsing it.
    FileSystem::writeTextFileAtomic(store() / "manifest.json", "{\"standard_image_ids\": [");
    // Drops the first album's "Downloaded manifest" line; timeOf would otherwise find that one and
    // give a wrong difference.
    lineTimes.clear();
    Album album;
    EXPECT_EQ(init(album), "complete");
    EXPECT_TRUE(log.contains("[Warning] Could not read or parse manifest: "));
    EXPECT_EQ(timeOf("Downloaded manifest for default album.") - timeOf("Could not read or parse manifest"), 1000);
    EXPECT_EQ(album.totalNumImages(), 3);
}

TEST_F(AlbumTest, AFailingImageGoesToTheEndOfTheQueueAndIsRetriedAfterTheRetryDelay)
{
    Album album;
    ASSERT_EQ(init(album), "complete");
    // Image 0 is coffee and image 1 is rocket, so the failure hits the head of the queue.
    server.fault(serverPath("images/coffee.atf"), Fault::status(500));
    std::vector<std::string> downloaded;
    auto listener = album.addEventListener(Album::IMAGE_DOWNLOADED, [&](display::Event& e) {
        downloaded.push_back(e.data().toString());
        // The first success is rocket's. Lifting the fault at that moment lets coffee's next
        // attempt succeed.
        if (downloaded.size() == 1)
            server.clearFault(serverPath("images/coffee.atf"));
    });
    album.downloadImages({0, 1});
    settle([&] { return log.contains("No more images to download."); });
    EXPECT_EQ(downloaded, (std::vector<std::string>{"rocket", "coffee"}));
    EXPECT_TRUE(log.contains("[Info] Image download failed. Unexpected HTTP status 500 when attempting download from " +
                             server.url(serverPath("images/coffee.atf"))));
    // A manifest has been read, so the 30 s delay applies. Rocket's download falls within this
    // span and adds no loop time.
    EXPECT_EQ(timeOf("Successfully downloaded image coffee") - timeOf("Image download failed."), 30000);
}

// Breaks the transfer at several points and checks that a download replaces the stored file only
// when it is whole, and that the version table never vouches for the wrong bytes.
TEST_F(AlbumTest, AnInterruptedDownloadKeepsTheOldFileAndIsFetchedAgain)
{
    Album album;
    ASSERT_EQ(init(album), "complete");
    std::filesystem::path local = store() / "images/coffee.atf";
    std::size_t length = FileSystem::readFile(served("images/coffee.atf")).size();
    // The breaks fall before the first byte, after one byte, halfway, and one byte short of the
    // end. The last two faults end by a short body and by the stall timeout.
    const Fault faults[] = {Fault::resetAfter(0, length), Fault::resetAfter(1, length),
                            Fault::truncatedAfter(length / 2, length), Fault::stallAfter(length - 1, length)};
    for (const Fault& fault : faults) {
        // Each round starts from an old file whose version differs from the manifest's, as the
        // previous round left an up-to-date one that would not be fetched.
        FileSystem::writeTextFileAtomic(local, "the previous file");
        FileSystem::writeTextFileAtomic(store() / "versions.json", R"({"coffee": "previous"})");
        server.fault(serverPath("images/coffee.atf"), fault);
        log.clear();
        album.downloadImages({0});
        settle([&] { return log.contains("Image download failed."); });
        EXPECT_EQ(FileSystem::readTextFile(local), "the previous file");
        // The table names no version for a file that a download was about to replace: had
        // the process died right after the replace, the old version would stand beside
        // the new bytes.
        EXPECT_EQ(FileSystem::readTextFile(store() / "versions.json"), "{}");
        EXPECT_TRUE(filesBelow(device / "tmp").empty());

        server.clearFault(serverPath("images/coffee.atf"));
        // No new call to downloadImages is made: the failed image is still queued and is taken up
        // again after the retry delay.
        settle([&] { return log.contains("No more images to download."); });
        EXPECT_EQ(FileSystem::readFile(local), FileSystem::readFile(served("images/coffee.atf")));
        EXPECT_NE(FileSystem::readTextFile(store() / "versions.json").find(album.getImageID(0).value()), std::string::npos);
    }
}

// Shows the queue's two rules: a list given to an empty queue is kept with its repeats, while
// later lists add only what is not already waiting.
TEST_F(AlbumTest, QueueTakesAGivenListAsItIsAndNeverDoublesWhatItHolds)
{
    Album album;
    ASSERT_EQ(init(album), "complete");
    album.downloadImages({2, 0, 2});
    // The download of image 2 is in flight: 0 and 2 wait.
    EXPECT_EQ(album.downloadQueue(), (std::vector<int>{0, 2}));
    album.downloadImages({0, 1, 1});
    // From {0, 1, 1}, 0 is already waiting, the first 1 is added and the second 1 is then a
    // repeat, which gives 0, 2, 1.
    EXPECT_EQ(album.downloadQueue(), (std::vector<int>{0, 2, 1}));
    album.downloadImages({});
    settle([&] { return log.contains("No more images to download."); });
    std::vector<std::string> fetched;
    for (const auto& request : server.requests())
        if (request.path.find("/images/") != std::string::npos)
            fetched.push_back(request.path.substr(request.path.rfind('/') + 1));
    // Image 2 was queued twice but requested once, because its version is current when its second
    // turn comes.
    EXPECT_EQ(fetched, (std::vector<std::string>{"cups.atf", "coffee.atf", "rocket.atf"}));

    // A cleared queue lets the running download finish and then goes idle.
    FileSystem::remove(store() / "versions.json");
    log.clear();
    album.downloadImages({0, 1, 2});
    album.clearDownloadQueue();
    settle([&] { return log.contains("No more images to download."); });
    // Only the download already in flight completes; the two waiting images were dropped.
    EXPECT_EQ(log.count("Successfully downloaded image"), 1);
}

// IDs become part of file paths and URLs, so those that are not plain names are left out while the
// rest of the manifest is still used and indices stay without gaps.
TEST_F(AlbumTest, ImageIDsThatAreNoFileNamesAreLeftOut)
{
    nlohmann::json manifest = nlohmann::json::parse(FileSystem::readTextFile(served("manifest.json")));
    manifest["standard_image_ids"] = {"coffee", "../../x", "rocket", 5, "", "a/b"};
    manifest["bonus_image_ids"] = {"..", "cups", "c d"};
    // Gives the bad ID a proper entry, so that it can only be left out because of the ID itself.
    manifest["images"]["../../x"] = {{"version", "1"}};
    FileSystem::writeTextFileAtomic(served("manifest.json"), manifest.dump());
    Album album;
    ASSERT_EQ(init(album), "complete");
    EXPECT_EQ(album.totalNumImages(), 3);
    EXPECT_EQ(album.standardImageRange(), IndexRange(0, 2));
    EXPECT_EQ(album.bonusImageRange(), IndexRange(2, 1));
    EXPECT_EQ(album.getImageID(1), "rocket");
    // Four from the standard list ("../../x", the number 5, the empty string, "a/b") and two from
    // the bonus list ("..", "c d").
    EXPECT_EQ(log.count("[Warning] Skipping image "), 6);
    EXPECT_TRUE(log.contains("[Warning] Skipping image \"../../x\" of the manifest"));

    EXPECT_EQ(downloadAll(album), SmallAlbum::ids());
    for (const auto& request : server.requests())
        EXPECT_EQ(request.path.find(".."), std::string::npos) << request.path;
    // Where images/../../x.atf would end up: one step out of the images folder, one more out of
    // the store.
    EXPECT_FALSE(std::filesystem::exists(store().parent_path() / "x.atf"));
}

// Uses a manifest of 200 standard and 50 bonus IDs with just one image entry, to check index
// arithmetic and the values used when an entry is missing.
TEST_F(AlbumTest, ManifestListsGiveIndicesAndRanges)
{
    nlohmann::json manifest = {{"standard_image_ids", nlohmann::json::array()},
                               {"bonus_image_ids", nlohmann::json::array()},
                               {"images", {{"s7", {{"safe_x_ratio", 0.25}}}}}};
    auto id = [](char letter, int i) { return std::string(1, letter).append(std::to_string(i)); };
    for (int i = 0; i < 200; ++i)
        manifest["standard_image_ids"].push_back(id('s', i));
    for (int i = 0; i < 50; ++i)
        manifest["bonus_image_ids"].push_back(id('b', i));
    FileSystem::writeTextFileAtomic(served("manifest.json"), manifest.dump());
    Album album;
    ASSERT_EQ(init(album), "complete");
    EXPECT_EQ(album.totalNumImages(), 250);
    EXPECT_EQ(album.standardImageRange(), IndexRange(0, 200));
    EXPECT_EQ(album.bonusImageRange(), IndexRange(200, 50));
    // Index 200 is the first after the standard images 0 to 199, so it is the first bonus ID.
    EXPECT_EQ(album.getImageID(200), "b0");
    EXPECT_EQ(album.getImageID(-1), std::nullopt);
    EXPECT_EQ(album.getImageSafeXRatio(7), 0.25);
    // With a manifest loaded but no entry for the image, the ratio is 0, unlike the 0.5 given
    // before any manifest is read.
    EXPECT_EQ(album.getImageSafeXRatio(8), 0);
    // Credits of an entry without origin or author take every fallback.
    game::ImageCredits credits = album.getImageCredits(8);
    EXPECT_EQ(credits.authorName(), "unknown");
    EXPECT_EQ(credits.originUrl(), game::ServiceSettings::photoServiceHome());

    // Asking for 5 out of a range of 3 returns the whole range instead of repeating images or
    // failing.
    EXPECT_EQ(album.getRandomImageIndices(5, IndexRange(10, 3)), (std::vector<int>{10, 11, 12}));
    // Draws are random, so they are repeated. Without a range they must come from the standard
    // images and be distinct.
    for (int round = 0; round < 20; ++round) {
        std::vector<int> drawn = album.getRandomImageIndices(5, std::nullopt, false);
        ASSERT_EQ(drawn.size(), 5u);
        EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), 5u);
        for (int index : drawn)
            EXPECT_TRUE(album.standardImageRange().contains(index)) << index;
    }
}

// Both texts are refused as a whole and init keeps trying, calling neither callback.
TEST_F(AlbumTest, ManifestWithoutItsIdListsOrNestedTooDeepIsNotUsed)
{
    const std::string manifests[] = {
        R"({"standard_image_ids": ["a"]})",
        // Written out for the warning about a skipped ID, this one would overflow the stack.
        R"({"standard_image_ids": ["a", )" + std::string(200000, '[') + std::string(200000, ']') +
            R"(], "bonus_image_ids": []})",
    };
    for (const std::string& text : manifests) {
        // Clears what the previous round stored, so that each text has to come from the server.
        std::filesystem::remove_all(store());
        Album::resetClassState();  // a retry delay of 1 s again
        Album::chooseDeviceProfile(500, "standardExtended");
        log.clear();
        lineTimes.clear();
        FileSystem::writeTextFileAtomic(served("manifest.json"), text);
        Album album;
        std::optional<std::string> outcome;
        // The init helper is not used because it would wait for an answer that never comes here.
        album.init([&](const nlohmann::json&) { outcome = "complete"; }, [&](const std::string& m) { outcome = m; });
        settle([&] { return log.count("Could not read or parse manifest") >= 2; });
        EXPECT_FALSE(outcome);
        EXPECT_FALSE(album.isInitialized());
        // The refusal comes before the ID lists are walked, so the deeply nested entry never gets
        // as far as being written into a warning.
        EXPECT_FALSE(log.contains("Skipping image"));
        // Tried again after every RETRY_DELAY, 1 s while no manifest was ever read.
        EXPECT_EQ(timeOf("Could not read or parse manifest", 2) - timeOf("Could not read or parse manifest", 1), 1000);
    }
}

TEST_F(AlbumTest, ThumbAtlasRequestsShareOneDownloadAndFallBackOnOlderFiles)
{
    Album album;
    ASSERT_EQ(init(album), "complete");
    std::vector<std::string> outcomes;
    // A null atlas gets its own word, so it cannot pass for a success.
    auto done = [&](std::shared_ptr<display::TextureAtlas> atlas) { outcomes.push_back(atlas ? "atlas" : "null"); };
    auto failed = [&](const std::string& m) { outcomes.push_back(m); };
    album.loadThumbAtlas(done, failed);
    album.loadThumbAtlas(done, failed);
    // The second request finds the first one's download running and waits for its signal, so both
    // are answered while each file is requested once.
    settle([&] { return outcomes.size() == 2; });
    EXPECT_EQ(outcomes, (std::vector<std::string>{"atlas", "atlas"}));
    EXPECT_EQ(server.requestCount(serverPath("thumbs/thumbs.atf")), 1);
    EXPECT_EQ(server.requestCount(serverPath("thumbs/thumbs.xml")), 1);
    EXPECT_TRUE(log.contains("[Info] Thumb atlas download already in progress."));
    EXPECT_TRUE(log.contains("[Info] Thumb atlas download signal received."));

    // Up to date: no request.
    outcomes.clear();
    album.loadThumbAtlas(done, failed);
    settle([&] { return outcomes.size() == 1; });
    EXPECT_EQ(outcomes[0], "atlas");
    EXPECT_TRUE(log.contains("[Info] Using existing local thumb atlas."));
    EXPECT_EQ(server.requestCount(serverPath("thumbs/thumbs.atf")), 1);

    // A newer atlas that cannot be fetched: the older one serves.
    FileSystem::writeTextFileAtomic(store() / "versions.json", R"({"thumbs": "older"})");
    server.fault(serverPath("thumbs/thumbs.xml"), Fault::status(404));
    outcomes.clear();
    album.loadThumbAtlas(done, failed);
    settle([&] { return outcomes.size() == 1; });
    EXPECT_EQ(outcomes[0], "atlas");
    EXPECT_TRUE(log.contains("[Info] Thumb atlas download failed. Continuing with old atlas."));
    // The texture was replaced, the description not: no version names that pair, so the
    // next load fetches both again.
    EXPECT_EQ(FileSystem::readTextFile(store() / "versions.json"), "{}");

    // No older atlas either: the request fails, once, with no retry of its own.
    FileSystem::remove(store() / "thumbs/thumbs.xml");
    outcomes.clear();
    album.loadThumbAtlas(done, failed);
    settle([&] { return outcomes.size() == 1; });
    EXPECT_EQ(outcomes[0], "Thumb atlas download failed.");

    // Files that are there but do not form an atlas.
    server.clearFault(serverPath("thumbs/thumbs.xml"));
    // Well-formed XML, so the download itself succeeds and the failure comes from building the
    // atlas, which has its own message.
    FileSystem::writeTextFileAtomic(served("thumbs/thumbs.xml"), "<notAnAtlas/>");
    outcomes.clear();
    album.loadThumbAtlas(done, failed);
    settle([&] { return outcomes.size() == 1; });
    EXPECT_EQ(outcomes[0], "Could not create thumb texture atlas.");
}

// Joins album, player and game services: activation gives the player images, but a level can use
// one only after its file has been downloaded.
TEST_F(AlbumTest, AsThePlayersAlbumItFeedsTheImageChoiceOfALevel)
{
    game::Config::init();
    // Without game services the login ends with a guest player, which the test asserts below.
    game::GameKit::usePlatform(std::make_shared<platform::NoGameServices>());
    game::GameKit::init(nullptr);
    game::Player::setAlbumFactory([](const std::string& name) { return std::make_unique<Album>(name); });
    std::unique_ptr<game::Player> player;
    game::Player::logIn([&](std::unique_ptr<game::Player> p, const std::optional<std::string>&) { player = std::move(p); });
    settle([&] { return player != nullptr; });
    ASSERT_TRUE(player && player->isGuest());
    bool activated = false;
    player->activateAlbum("default", [&] { activated = true; }, [](const std::string& m) { FAIL() << m; });
    // Waits beyond the callback until the game services are idle and no I/O is pending, so that
    // nothing left over from activation mixes with the checks.
    settle([&] { return activated && game::GameKit::isIdle() && RunLoop::main().pendingIoCount() == 0; });
    ASSERT_TRUE(activated);

    auto* album = dynamic_cast<Album*>(player->album());
    ASSERT_TRUE(album && album->isInitialized());
    // Twenty initial images asked for, the two standard ones there are given.
    std::vector<int> owned = player->albumStats()->getOwnedImageIndices();
    // Sorted because the order in which images are given is not part of what is checked.
    std::sort(owned.begin(), owned.end());
    EXPECT_EQ(owned, (std::vector<int>{0, 1}));
    auto available = [album](int index) { return album->isImageAvailable(index); };
    // Both owned images are standard ones but neither is on the device yet, so there is no
    // candidate and the result is -1.
    EXPECT_EQ(player->albumStats()->getRandomImageIndexForGameSession(album->standardImageRange(), available), -1);

    album->downloadImages(owned);
    settle([&] { return log.contains("No more images to download."); });
    int chosen = player->albumStats()->getRandomImageIndexForGameSession(album->standardImageRange(), available);
    EXPECT_TRUE(chosen == 0 || chosen == 1) << chosen;
    EXPECT_TRUE(album->getImageData(chosen));

    // The fixture's TearDown does not cover the factory, GameKit and Config, so they are reset
    // here, after the player that used them is gone.
    player.reset();
    game::Player::setAlbumFactory(nullptr);
    game::GameKit::reset();
    game::Config::reset();
}

TEST(AlbumDeviceProfile, DimensionFollowsTheStageHeightInDevicePixels)
{
    // Pairs sit on both sides of each limit: up to 568 gives 512, up to 1334 gives 1024, up to
    // 1700 gives 1536 and anything above gives 2048. A fraction does not lift a height over a
    // limit: 568.9 still gives 512, 569 is the first to give 1024.
    const std::pair<double, int> cases[] = {{0, 512},       {568, 512},     {568.9, 512},   {569, 1024}, {1334, 1024},
                                            {1335, 1536},   {1700, 1536},   {1700.5, 1536}, {1701, 2048}, {4000, 2048}};
    for (auto [height, dimension] : cases)
        EXPECT_EQ(Album::imageDimensionFor(height), dimension) << height;
}

TEST(AlbumDeviceProfile, TextureFormatFollowsTheRenderProfile)
{
    struct Case {
        const char* profile;
        bool iOS;
        const char* format;
    } cases[] = {{"standard", false, "etc"},          {"standard", true, "pvrtc"},
                 {"standardConstrained", false, "etc"}, {"baselineExtended", true, "pvrtc"},
                 {"baseline", false, "etc"},           {"baselineConstrained", true, "pvrtc"},
                 {"standardExtended", false, "etc2"},  {"standardExtended", true, "etc2"},
                 {"enhanced", false, "etc2"},          {"", false, "etc2"}};
    for (const Case& c : cases)
        EXPECT_EQ(Album::textureFormatFor(c.profile, c.iOS), c.format) << c.profile << " " << c.iOS;
}

// Runs without the fixture, so it sets the address and profile itself and resets both at the end.
TEST(AlbumPaths, RelativePathsJoinDimensionFormatAndOwnPath)
{
    game::ServiceSettings::set("albumServer", "https://albums.example");
    // A height of 2000 lies above 1700 and gives 2048; "baseline" gives etc.
    Album::chooseDeviceProfile(2000, "baseline");
    Album album("summer");
    EXPECT_EQ(album.resolvePath(Album::getImagePath("a-1")), "2048/etc/images/a-1.atf");
    // Remote and local addresses share the tail of album name, dimension, format and own path;
    // only the part in front differs.
    EXPECT_EQ(album.getRemoteUrl(Album::THUMB_XML_FILE), "https://albums.example/media/quibly/albums/summer/2048/etc/thumbs/thumbs.xml");
    EXPECT_EQ(album.getLocalUrl(Album::STATUS_FILE), game::Config::cacheDirectory() / "albums/summer/2048/etc/status.json");
    Album::resetClassState();
    game::ServiceSettings::reset();
}

TEST_F(AlbumTest, PortraitsTheAlbumServesItselfComeFromItsServerAndAreFetchedOnce)
{
    Album album;
    ASSERT_EQ(init(album), "complete");
    // The album tool gives every photographer a portrait in the album's own folder.
    std::string portrait = album.getImageCredits(0).authorProfileImageUrl();
    std::string folder = server.url(serverPath("portraits/"));
    ASSERT_EQ(portrait.substr(0, folder.size()), folder) << portrait;

    game::CachingDataLoader loader("profile-images");
    // Goes through the same loader and address each time, so the second call shows whether the
    // first one's picture was cached.
    auto fetch = [&] {
        std::optional<platform::Bitmap> picture;
        loader.loadBitmapData(portrait, [&](platform::Bitmap bitmap) { picture = std::move(bitmap); },
                              [&](const std::string& message) { ADD_FAILURE() << message; });
        settle([&] { return picture.has_value(); });
        return picture;
    };
    std::optional<platform::Bitmap> first = fetch();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->width, 128);
    EXPECT_EQ(first->height, 128);
    ASSERT_TRUE(fetch().has_value());
    // Cuts the server's base address off the portrait URL, because requests are counted by path.
    EXPECT_EQ(server.requestCount(portrait.substr(server.url("").size())), 1) << "the second view reads the cached copy";

    // Only plain relative paths are the album's own; anything else that is no web
    // address takes the photo service's portrait.
    nlohmann::json manifest = nlohmann::json::parse(FileSystem::readTextFile(served("manifest.json")));
    const std::string id = SmallAlbum::ids()[0];
    for (const char* address : {"../status.json", "/etc/passwd", "portraits/.hidden.png", "file:///etc/passwd", "//host/p.png"}) {
        manifest["images"][id]["author"]["profile_image_url"] = address;
        FileSystem::writeTextFileAtomic(served("manifest.json"), manifest.dump());
        // Every address gets its own status version. With an unchanged one the album would keep
        // the stored manifest and never see the new address.
        FileSystem::writeTextFileAtomic(served("status.json"), nlohmann::json{{"version", std::string("v-") + address}}.dump());
        Album again;
        ASSERT_EQ(init(again), "complete");
        EXPECT_EQ(again.getImageCredits(0).authorProfileImageUrl(), game::ServiceSettings::photoServicePortrait()) << address;
    }
}
