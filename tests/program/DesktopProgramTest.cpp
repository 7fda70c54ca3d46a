// The real program as a desktop user meets it. In a window on an X server of its own
// (Xvfb, one 1280 x 1024 screen, no window manager): the README's tablet and phone open
// a window that fits the screen; a resized window lays the start panel out again and
// F11 takes the whole screen and gives it back; the leaderboard and album panels follow
// a window resized to a phone's size and back; the X server going away ends the game
// as a quit does, with the local leaderboard saved. Without any display, and with a
// data folder the game cannot write, it says so at once.
//
// Where Xvfb is missing the window cases are skipped with a message; one server serves
// a suite's cases. A window draws every frame, where headless runs draw only what they
// read: the game the quick player plays to its end before the X server goes is the run
// that draws every frame of a whole game.

#include "ProgramRun.h"
#include "ShownTexts.h"
#include "XvfbServer.h"

#include "platform/fs/FileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <unistd.h>

using testsupport::ChildProcess;
using testsupport::ProgramRun;
using testsupport::ShownText;
using testsupport::WindowGeometry;
using testsupport::XvfbServer;

namespace {

constexpr const char* kWindowName = "Quibly";
constexpr const char* kActivated = "Album activated - started main menu.";
constexpr int kFileTimeoutMs = 120000;

bool waitForFile(const std::filesystem::path& file, const ChildProcess& process, int timeoutMs = kFileTimeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() > deadline || process.contains("quibly: "))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void touch(const std::filesystem::path& file)
{
    platform::FileSystem::writeTextFileAtomic(file, "");
}

// Every text the start panel shows lies inside the stage, the panel's buttons centred.
void expectStartPanelWithin(const std::vector<ShownText>& texts, double width, double height)
{
    ASSERT_FALSE(texts.empty());
    for (const ShownText& text : texts) {
        EXPECT_GE(text.x, 0) << text.text;
        EXPECT_GE(text.y, 0) << text.text;
        EXPECT_LE(text.x + text.width, width + 0.5) << text.text;
        EXPECT_LE(text.y + text.height, height + 0.5) << text.text;
    }
    for (const char* button : {"Quibly!", "Start Game", "Leaderboard"})
        EXPECT_NEAR(testsupport::find(texts, button).centreX(), width / 2, 1) << button;
}

class DesktopProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (XvfbServer::isInstalled())
            server = std::make_unique<XvfbServer>();
    }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override
    {
        if (!server)
            GTEST_SKIP() << "Xvfb is not installed (Debian's xvfb; scripts/setup installs it)";
    }

    static inline std::unique_ptr<XvfbServer> server;
};

} // namespace

TEST_F(DesktopProgram, TheReadmesTabletAndPhoneOpenAWindowThatFitsTheScreen)
{
    struct Device {
        const char* name;
        std::vector<std::string> options;
        double pixelsWide, pixelsHigh, stageWidth, stageHeight;
    };
    for (const Device& d : {Device{"ipad", {"--device", "ipad", "--screen", "1536x2048", "--dpi", "264"}, 1536, 2048, 768, 1024},
                            Device{"phone", {"--device", "phone", "--screen", "750x1334", "--dpi", "326"}, 750, 1334, 375, 667}}) {
        SCOPED_TRACE(d.name);
        ProgramRun device;
        device.useDisplay(server->display());
        ChildProcess& game = device.launch(d.options, {std::string(R"({"wait": ")") + kActivated + R"(", "after": 2, "texts": "menu.txt"})",
                                                       R"({"waitForFile": "looked", "quit": true})"});
        ASSERT_TRUE(waitForFile(device.scratch("menu.txt"), game)) << game.output();
        std::optional<WindowGeometry> window = server->window(kWindowName);
        touch(device.scratch("looked"));
        ASSERT_EQ(game.wait(ProgramRun::kTimeoutMs), 0) << game.output();

        // The largest window of the device's shape that the screen holds.
        ASSERT_TRUE(window);
        EXPECT_GE(window->x, 0);
        EXPECT_GE(window->y, 0);
        EXPECT_LE(window->x + window->width, XvfbServer::kScreenWidth);
        EXPECT_LE(window->y + window->height, XvfbServer::kScreenHeight);
        EXPECT_EQ(window->height, XvfbServer::kScreenHeight);
        EXPECT_NEAR(double(window->width) / window->height, d.pixelsWide / d.pixelsHigh, 0.002);
        // The stage is the device's, in points: the whole start panel shows.
        expectStartPanelWithin(testsupport::readTexts(device.scratch("menu.txt")), d.stageWidth, d.stageHeight);
    }
}

TEST_F(DesktopProgram, AResizedWindowLaysTheStartPanelOutAgainAndF11TakesTheWholeScreen)
{
    ProgramRun device;
    device.useDisplay(server->display());
    ChildProcess& game = device.launch({"--screen", "540x960"},
                                       {std::string(R"({"wait": ")") + kActivated + R"(", "after": 2, "texts": "before.txt"})",
                                        R"({"waitForFile": "resized", "after": 1, "texts": "resized.txt"})",
                                        R"({"after": 0.1, "key": "F11"})",
                                        R"({"after": 1, "texts": "full.txt"})",
                                        R"({"waitForFile": "looked", "key": "F11"})",
                                        R"({"after": 1, "texts": "back.txt"})",
                                        R"({"waitForFile": "looked-again", "quit": true})"});
    ASSERT_TRUE(waitForFile(device.scratch("before.txt"), game)) << game.output();
    expectStartPanelWithin(testsupport::readTexts(device.scratch("before.txt")), 540, 960);

    server->resizeWindow(kWindowName, 900, 700);
    touch(device.scratch("resized"));
    ASSERT_TRUE(waitForFile(device.scratch("full.txt"), game)) << game.output();
    std::optional<WindowGeometry> full = server->window(kWindowName);
    touch(device.scratch("looked"));
    ASSERT_TRUE(waitForFile(device.scratch("back.txt"), game)) << game.output();
    std::optional<WindowGeometry> back = server->window(kWindowName);
    touch(device.scratch("looked-again"));
    ASSERT_EQ(game.wait(ProgramRun::kTimeoutMs), 0) << game.output();

    // The stage follows the window: 900 x 700 points at one pixel each.
    {
        SCOPED_TRACE("900 x 700");
        expectStartPanelWithin(testsupport::readTexts(device.scratch("resized.txt")), 900, 700);
    }
    {
        SCOPED_TRACE("full screen");
        ASSERT_TRUE(full);
        EXPECT_EQ(full->x, 0);
        EXPECT_EQ(full->y, 0);
        EXPECT_EQ(full->width, XvfbServer::kScreenWidth);
        EXPECT_EQ(full->height, XvfbServer::kScreenHeight);
        expectStartPanelWithin(testsupport::readTexts(device.scratch("full.txt")), XvfbServer::kScreenWidth,
                               XvfbServer::kScreenHeight);
    }
    {
        SCOPED_TRACE("out of full screen");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, 900);
        EXPECT_EQ(back->height, 700);
        expectStartPanelWithin(testsupport::readTexts(device.scratch("back.txt")), 900, 700);
    }
}

// The panels that size themselves by the screen follow the window from a tablet's size
// to a phone's and back: the panel's rows across no edge of the window, below the
// logo's title, its last row in the window. With QUIBLY_PANEL_SHOTS set to a folder,
// the screenshots after each resize are copied there.
TEST_F(DesktopProgram, PanelsSizedByTheScreenFollowTheWindowToAPhoneAndBack)
{
    struct Size {
        const char* name;
        int width, height;
    };
    const Size phone{"phone", 375, 667}, tablet{"tablet", 768, 1024};
    for (const char* panel : {"Leaderboard", "Album"}) {
        SCOPED_TRACE(panel);
        ProgramRun device;
        device.useDisplay(server->display());
        const std::string prefix = std::string("resized-") + panel + "-";
        // The numbered album's guest owns every standard image: the album panel opens
        // under the triumph dialog, which the back key closes before the window changes.
        const bool album = std::string(panel) == "Album";
        std::vector<std::string> script = {
            std::string(R"({"wait": ")") + kActivated + R"(", "after": 2, )" + (album ? R"("back": true})" : R"("texts": "made.txt"})"),
            R"({"waitForFile": "phone", "after": 1, "texts": "phone.txt"})",
            R"({"after": 0, "screenshot": "phone.png"})",
            R"({"waitForFile": "tablet", "after": 1, "texts": "tablet.txt"})",
            R"({"after": 0, "screenshot": "tablet.png"})",
            R"({"waitForFile": "looked", "quit": true})"};
        if (album)
            script.insert(script.begin() + 1, R"({"after": 1, "texts": "made.txt"})");
        ChildProcess& game = device.launch({"--screen", "768x1024", "--panel", panel}, script);
        ASSERT_TRUE(waitForFile(device.scratch("made.txt"), game)) << game.output();
        for (const Size& size : {phone, tablet}) {
            server->resizeWindow(kWindowName, size.width, size.height);
            touch(device.scratch(size.name));
            ASSERT_TRUE(waitForFile(device.scratch(std::string(size.name) + ".png"), game)) << game.output();
        }
        touch(device.scratch("looked"));
        ASSERT_EQ(game.wait(ProgramRun::kTimeoutMs), 0) << game.output();

        for (const Size& size : {phone, tablet}) {
            SCOPED_TRACE(size.name);
            std::vector<ShownText> texts = testsupport::readTexts(device.scratch(std::string(size.name) + ".txt"));
            ASSERT_GT(texts.size(), 3u);
            // The panel's last row is in the window, its rows under the logo's title and
            // across no edge; what its list scrolls out of view lies below.
            const ShownText& back = testsupport::find(texts, "back");
            EXPECT_LE(back.y + back.height, size.height + 0.5);
            // A panel that takes the whole height pushes the logo out of the window.
            double logoBottom = 0;
            for (const ShownText& text : texts)
                if (text.text == "Quibly!")
                    logoBottom = text.y + text.height;
            for (const ShownText& text : texts) {
                if (text.text == "Quibly!")
                    continue;
                EXPECT_GE(text.y, std::max(0.0, logoBottom) - 0.5) << text.text;
                EXPECT_GE(text.x, -0.5) << text.text;
                EXPECT_LE(text.x + text.width, size.width + 0.5) << text.text;
            }
            std::filesystem::path shot = device.scratch(std::string(size.name) + ".png");
            if (const char* folder = std::getenv("QUIBLY_PANEL_SHOTS"))
                std::filesystem::copy_file(shot, std::filesystem::path(folder) / (prefix + size.name + ".png"),
                                           std::filesystem::copy_options::overwrite_existing);
        }
    }
}

TEST(DesktopProgramLosingItsDisplay, KillingTheXServerQuitsCleanlyWithTheLocalLeaderboardSaved)
{
    if (!XvfbServer::isInstalled())
        GTEST_SKIP() << "Xvfb is not installed (Debian's xvfb; scripts/setup installs it)";
    // A server of its own: this case ends it.
    XvfbServer server;
    ProgramRun device(true, ProgramRun::Served::LevelAlbum);
    device.useDisplay(server.display());
    // A quick player loses soon; the entry under the typed name is only in memory until
    // the game deactivates.
    ChildProcess& game = device.launch({"--autoplay=0.3"}, {R"({"wait": "Autoplay typed the name", "after": 1, "texts": "named.txt"})"});
    ASSERT_TRUE(waitForFile(device.scratch("named.txt"), game, ProgramRun::kTimeoutMs)) << game.output();
    server.kill();

    ASSERT_EQ(game.wait(60000), 0) << game.output();
    EXPECT_TRUE(game.contains("[Warning] The display went away: quitting")) << game.output();
    std::filesystem::path store = device.storage() / "quibly.game.data.Leaderboard.store";
    ASSERT_TRUE(std::filesystem::exists(store)) << game.output();
    EXPECT_NE(platform::FileSystem::readTextFile(store).find("\"Autoplayer\""), std::string::npos);
}

TEST(DesktopProgramWithoutADisplay, SaysSoAtOnceAndNamesHeadless)
{
    // No display named at all, and one named that nobody serves.
    for (const char* display : {"", ":65535"}) {
        SCOPED_TRACE(display);
        ProgramRun device(false);
        device.useDisplay(display);
        auto started = std::chrono::steady_clock::now();
        int status = device.run({}, {R"({"at": 0, "quit": true})"});
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::string output = device.process().output();
        EXPECT_EQ(status, 1) << output;
        EXPECT_LT(seconds, 10);
        EXPECT_NE(output.find("cannot open a window"), std::string::npos) << output;
        EXPECT_NE(output.find("--headless"), std::string::npos) << output;
        // Nothing of SDL's search for some other display on the way.
        EXPECT_EQ(output.find("XDG_RUNTIME_DIR"), std::string::npos) << output;
    }
}

TEST(DesktopProgramWithoutADisplay, ADataFolderItCannotWriteIsNamedBeforeAnythingOpens)
{
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& root)> prepare;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {"a file where the folder belongs",
              [](const std::filesystem::path& root) { platform::FileSystem::writeTextFileAtomic(root / "storage", ""); },
              "Cannot create directory "},
             {"a read-only folder",
              [](const std::filesystem::path& root) {
                  std::filesystem::create_directories(root / "storage");
                  std::filesystem::permissions(root, std::filesystem::perms(0755));
                  std::filesystem::permissions(root / "storage", std::filesystem::perms(0555));
              },
              "Cannot write in "},
         }) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir root("quibly-readonly");
        c.prepare(root.path());
        std::vector<std::string> args = {"--data-dir", root.path().string(), "--headless"};
        std::filesystem::path program = QUIBLY_PROGRAM;
        // Permissions do not stop root: the program runs as nobody then.
        if (::geteuid() == 0) {
            if (!std::filesystem::exists("/usr/bin/setpriv"))
                continue;
            args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program.string()});
            program = "/usr/bin/setpriv";
        }
        ChildProcess run(program, args);
        EXPECT_EQ(run.wait(20000), 1) << run.output();
        EXPECT_TRUE(run.contains(c.message + (root / "storage").string())) << run.output();
        EXPECT_TRUE(run.contains("--data-dir")) << run.output();
        std::filesystem::permissions(root / "storage", std::filesystem::perms(0755));
    }
}
