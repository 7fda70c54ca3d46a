// The real program from launch to the activated album, on a fresh and on a warm device
// root, as a guest and as a signed-in player, and offline on its first start.

#include "ProgramRun.h"

#include "game/base/Helpers.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"
#include "support/album/SmallAlbum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

using testsupport::ProgramRun;

namespace {

// Shared by the cases below as the mark of a finished start, both as a line to wait for and as a
// step in the expected order.
const char* kActivated = "Album activated - started main menu.";

// The position of each text in the log, in the order given; -1 for a missing one.
std::vector<long> positions(const std::string& log, const std::vector<std::string>& texts)
{
    std::vector<long> at;
    for (const std::string& text : texts) {
        // Each search starts at the beginning of the log, so a text that occurs more than once is
        // judged by its first occurrence.
        auto found = log.find(text);
        at.push_back(found == std::string::npos ? -1 : long(found));
    }
    return at;
}

// Checks presence and order apart, so a failure tells which it was. Positions {40, -1, 90} fail
// both checks, since -1 after 40 is not sorted; {-1, 40, 90} are sorted and fail only the presence
// check. Equal positions pass as ordered.
void expectInOrder(const std::string& log, const std::vector<std::string>& texts)
{
    std::vector<long> at = positions(log, texts);
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_GE(at[i], 0) << "missing: " << texts[i] << "\n" << log;
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << log;
}

// A folder that does not exist gives an empty list instead of an exception, so the caller's size
// check fails with a readable count. The names are sorted because directory iteration has no fixed
// order and callers compare whole lists.
std::vector<std::string> filesIn(const std::filesystem::path& folder, const std::string& extension)
{
    std::vector<std::string> names;
    if (!std::filesystem::is_directory(folder))
        return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == extension)
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Counts lines, not occurrences: a line that holds the text twice adds one.
long count(const std::vector<std::string>& lines, const std::string& text)
{
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Quits once the owned images are on the device.
const std::vector<std::string> kUntilDownloaded = {R"({"wait": "No more images to download.", "quit": true})"};

} // namespace

TEST(Program, FirstStartAsGuestDownloadsTwentyImagesAndTheSecondStartNone)
{
    // One device serves both runs, so the second start finds what the first one stored.
    ProgramRun device;
    ASSERT_EQ(device.run({}, kUntilDownloaded), 0) << device.process().output();
    std::string log = device.process().output();
    expectInOrder(log, {"This is session 1 on device ", "Using guest player login. Reason: Game Services not supported",
                        "Logged in player 'Player' (id: guest)", "Starting with 20 images", kActivated,
                        "No more images to download."});

    EXPECT_TRUE(std::filesystem::exists(device.storage() / "local.config"));
    std::vector<std::string> saved = filesIn(device.storage() / "savegames", ".saveGame");
    // An ASSERT, because the next line indexes saved[0].
    ASSERT_EQ(saved.size(), 1u) << log;
    EXPECT_TRUE(saved[0].starts_with("albumStats_guest_default_")) << saved[0];
    for (const char* file : {"status.json", "manifest.json", "versions.json"})
        EXPECT_TRUE(std::filesystem::exists(device.albumStore() / file)) << file;
    EXPECT_EQ(filesIn(device.albumStore() / "images", ".atf").size(), 20u);
    EXPECT_EQ(count(device.takeServerRequests(), "/images/"), 20);

    // The same arguments and script as before, so what differs from the first run comes from the
    // stored data alone.
    ASSERT_EQ(device.run({}, kUntilDownloaded), 0) << device.process().output();
    log = device.process().output();
    expectInOrder(log, {"This is session 2 on device ", "Starting with 20 images", kActivated});
    EXPECT_EQ(log.find("Successfully downloaded image"), std::string::npos) << log;
    // The twenty requests of the first run were taken above, so this list has to hold only those
    // of the second.
    EXPECT_EQ(count(device.takeServerRequests(), "/images/"), 0);
    // Comparing the whole list shows that the second start went on with the same saved game file
    // and added no other.
    EXPECT_EQ(filesIn(device.storage() / "savegames", ".saveGame"), saved);
}

TEST(Program, ASignedInPlayerKeepsTheSavedGameInTheServicesFolder)
{
    ProgramRun device;
    std::filesystem::path services = device.scratch("services");
    std::filesystem::create_directories(services);  // a shared folder that exists, empty
    ASSERT_EQ(device.run({"--game-services", "folder:" + services.string(), "--player", "alice:Alice"}, kUntilDownloaded), 0)
        << device.process().output();
    // The expected id comes from the game's own helper, so the case does not depend on how a
    // native id is wrapped.
    std::string id = game::Helpers::wrapNativePlayerID("alice");
    std::string log = device.process().output();
    expectInOrder(log, {"Logged in player 'Alice' (id: " + id + ")", "Starting with 20 images", kActivated});
    EXPECT_EQ(log.find("Using guest player login"), std::string::npos) << log;

    std::vector<std::string> saved;
    // These names are taken whole, without a filter on the extension, so an extra file of another
    // kind in the folder would fail the size check too.
    for (const auto& entry : std::filesystem::directory_iterator(services / "players/alice/savedgames"))
        saved.push_back(entry.path().filename().string());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved[0].starts_with("albumStats_" + id + "_default_")) << saved[0];
    // The device holds exactly one saved game as well, under the services folder's name with
    // ".saveGame" added.
    EXPECT_EQ(filesIn(device.storage() / "savegames", ".saveGame"), std::vector<std::string>{saved[0] + ".saveGame"});
}

TEST(Program, OfflineOnItsFirstStartItAsksToConnectUntilRetryFindsTheServer)
{
    // Built with false, the device has no server until startServer() is called below.
    ProgramRun device(false);
    // Only a path so far. The file is the test's signal to the script, whose second step waits for
    // it.
    std::filesystem::path serverStarted = device.scratch("server-started");
    // The dialog has faded in long before 5 s on the loop clock, which stands still while
    // the script waits for the server.
    auto& process = device.launch({}, {R"({"wait": "Album could not be initialized"})",
                                       R"({"waitForFile": ")" + serverStarted.string() + R"("})",
                                       R"({"at": 5, "screenshot": "retry.png"})",
                                       R"({"at": 5.1, "tap": [256, 315]})",
                                       R"({"wait": "No more images to download.", "quit": true})"});
    // The server must not start before this line is in the log, or the first attempt could succeed
    // and no dialog would appear.
    ASSERT_TRUE(process.waitForLine("Album could not be initialized - device is probably offline, with no cached data.",
                                    ProgramRun::kTimeoutMs))
        << process.output();
    device.startServer();
    // Written after the server is up. In the other order the script could tap Retry while nothing
    // listens yet.
    platform::FileSystem::writeTextFileAtomic(serverStarted, "");
    // The script's last step quits the program, so status 0 also means that the download ended
    // after the retry.
    ASSERT_EQ(process.wait(ProgramRun::kTimeoutMs), 0) << process.output();
    expectInOrder(process.output(), {"Album could not be initialized", kActivated});
    EXPECT_EQ(filesIn(device.albumStore() / "images", ".atf").size(), 20u);

    // The dialog's card in the middle of the screen, its button at the tapped place.
    platform::Bitmap shot = platform::ImageCodec::decode(platform::FileSystem::readFile(device.scratch("retry.png")));
    // A single point of the card, each channel within 4 of the expected value: the first may be
    // 236 to 244 around 0xF0, which is 240.
    const std::uint8_t* card = shot.pixel(160, 160);
    EXPECT_NEAR(card[0], 0xF0, 4);
    EXPECT_NEAR(card[1], 0xEF, 4);
    EXPECT_NEAR(card[2], 0xF5, 4);
    // Counts the pixels whose third channel exceeds the first by more than 60. The card's own
    // colour differs by only 5 (245 - 240), so plain card adds nothing. The area is 52 x 20 pixels
    // around the tapped point (256, 315), and more than 20 of its 1040 must count.
    int linkPixels = 0;
    for (int y = 305; y < 325; ++y)
        for (int x = 230; x < 282; ++x)
            linkPixels += shot.pixel(x, y)[2] > shot.pixel(x, y)[0] + 60;
    EXPECT_GT(linkPixels, 20) << "no Retry label where the script tapped";
}

TEST(Program, ABadOptionOrValueIsRefusedWithStatusTwo)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--dpi", "many"}, {"--set", "colour=blue"}, {"--fly"}}) {
        // Started directly instead of through ProgramRun, since neither a device nor a server is
        // needed to refuse an option.
        testsupport::ChildProcess quibly(QUIBLY_PROGRAM, args);
        EXPECT_EQ(quibly.wait(ProgramRun::kTimeoutMs), 2) << args[0];
        // wait() has joined the output reader by the time it returns an exit status, so these
        // checks see the complete output.
        EXPECT_TRUE(quibly.contains("quibly: ")) << quibly.output();
        EXPECT_TRUE(quibly.contains("Try 'quibly --help'.")) << quibly.output();
    }
    testsupport::ChildProcess help(QUIBLY_PROGRAM, {"--help"});
    EXPECT_EQ(help.wait(ProgramRun::kTimeoutMs), 0);
    EXPECT_TRUE(help.contains("--game-services none|folder:DIR"));
}

TEST(Program, SigtermQuitsThroughDeactivationSoTheAnalyticsBufferIsKept)
{
    ProgramRun device;
    // The script is empty, so nothing but the signal below ends the program.
    auto& process = device.launch({}, {});
    ASSERT_TRUE(process.waitForLine(kActivated, ProgramRun::kTimeoutMs)) << process.output();
    process.signal(SIGTERM);
    // Status 0 tells a regular exit from a death by the signal, which wait() would report as 128 +
    // 15 = 143.
    EXPECT_EQ(process.wait(ProgramRun::kTimeoutMs), 0) << process.output();
    std::filesystem::path buffer = device.root() / "cache/com.orvane.quibly.go.tallyhawk.buffer";
    // An ASSERT, so that a buffer that was not written stops the case here, before the file is
    // read.
    ASSERT_TRUE(std::filesystem::exists(buffer));
    EXPECT_NE(platform::FileSystem::readTextFile(buffer).find("imageCount"), std::string::npos)
        << "what was recorded after the last post";
}
