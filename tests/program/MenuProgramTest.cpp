// The real program from launch into its menu: the start panel, the mode panel reached
// and left by script, the mode kept across a restart, and what phone and tablet show.

#include "ProgramRun.h"
#include "ShownTexts.h"

#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <sstream>

using testsupport::ProgramRun;
using testsupport::ShownText;
using testsupport::find;
using testsupport::readTexts;
using testsupport::textsOf;

namespace {

const char* kActivated = R"({"wait": "Album activated - started main menu."})";

std::string tap(double at, const ShownText& target)
{
    std::ostringstream line;
    line << R"({"at": )" << at << R"(, "tap": [)" << target.centreX() << ", " << target.centreY() << "]}";
    return line.str();
}

std::string step(double at, const std::string& action, const std::string& file)
{
    std::ostringstream line;
    line << R"({"at": )" << at << R"(, ")" << action << R"(": ")" << file << R"("})";
    return line.str();
}

std::string quit(double at)
{
    return R"({"at": )" + std::to_string(at) + R"(, "quit": true})";
}

// What the run loop and the framework did between two "counts" steps.
struct Counts {
    long turns, frames, timers, posts, shown;  // shown: drawn, or changed but not drawn headless

    static Counts read(const std::filesystem::path& file)
    {
        nlohmann::json j = nlohmann::json::parse(platform::FileSystem::readTextFile(file));
        return {j["turns"], j["frames"], j["timers"], j["posts"], j["drawn"].get<long>() + j["undrawn"].get<long>()};
    }
    Counts operator-(const Counts& o) const
    {
        return {turns - o.turns, frames - o.frames, timers - o.timers, posts - o.posts, shown - o.shown};
    }
};

} // namespace

TEST(ProgramMenu, StartsIntoTheStartPanelAndKeepsTheModeChosenOnTheModePanel)
{
    ProgramRun device;
    ASSERT_EQ(device.run({}, {kActivated, step(5, "texts", "start.txt"), quit(5.1)}), 0) << device.process().output();
    std::vector<ShownText> start = readTexts(device.scratch("start.txt"));
    EXPECT_EQ(textsOf(start),
              (std::vector<std::string>{"Quibly!", "Start Game", "Mode: Classic", "My Images", "Leaderboard"}));

    // The mode button leads to the mode panel: two modes (no Bonus image yet) and back.
    ASSERT_EQ(device.run({}, {kActivated, tap(5, find(start, "Mode: Classic")), step(6, "texts", "modes.txt"), quit(6.1)}), 0)
        << device.process().output();
    std::vector<ShownText> modes = readTexts(device.scratch("modes.txt"));
    EXPECT_EQ(textsOf(modes), (std::vector<std::string>{"Quibly!", "Classic", "Find all differences before the time runs out.",
                                                        "Zen", "Earn rings without time pressure.", "back"}));

    // Zen, then the back key: the start panel names the new mode.
    ASSERT_EQ(device.run({}, {kActivated, tap(5, find(start, "Mode: Classic")), tap(6, find(modes, "Zen")),
                              R"({"at": 6.5, "back": true})", step(7.5, "texts", "back.txt"), quit(7.6)}),
              0)
        << device.process().output();
    std::vector<ShownText> back = readTexts(device.scratch("back.txt"));
    EXPECT_EQ(textsOf(back), (std::vector<std::string>{"Quibly!", "Start Game", "Mode: Zen", "My Images", "Leaderboard"}));

    // The choice was saved: the next start shows it at once.
    ASSERT_EQ(device.run({}, {kActivated, step(5, "texts", "restart.txt"), quit(5.1)}), 0) << device.process().output();
    EXPECT_EQ(find(readTexts(device.scratch("restart.txt")), "Mode: Zen").text, "Mode: Zen");
}

TEST(ProgramMenu, PhoneAndTabletShowTheGlassStripWithItsAccentUnderTheLogo)
{
    struct Screen {
        const char* name;
        std::vector<std::string> options;
        double width, height;  // points
    } screens[] = {
        {"phone", {"--screen", "750x1334", "--dpi", "320", "--device", "phone"}, 375, 667},
        {"tablet", {"--screen", "1536x2048", "--dpi", "320", "--device", "tablet"}, 768, 1024},
    };
    const char* keep = std::getenv("QUIBLY_MENU_SHOTS");
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        ProgramRun device;
        std::string startShot = std::string(screen.name) + "-start.png", modesShot = std::string(screen.name) + "-modes.png";
        ASSERT_EQ(device.run(screen.options, {kActivated, step(5, "texts", "start.txt"), step(5, "screenshot", startShot), quit(5.1)}), 0)
            << device.process().output();
        ASSERT_TRUE(std::filesystem::exists(device.scratch("start.txt"))) << device.process().output();
        std::vector<ShownText> start = readTexts(device.scratch("start.txt"));
        ASSERT_EQ(device.run(screen.options, {kActivated, tap(5, find(start, "Mode: Classic")),
                                              step(6, "screenshot", modesShot), quit(6.1)}),
                  0)
            << device.process().output();

        for (const std::string& name : {startShot, modesShot}) {
            platform::Bitmap shot = platform::ImageCodec::decode(platform::FileSystem::readFile(device.scratch(name)));
            ASSERT_EQ(shot.width, int(2 * screen.width));
            ASSERT_EQ(shot.height, int(2 * screen.height));
            if (keep)
                std::filesystem::copy_file(device.scratch(name), std::filesystem::path(keep) / name,
                                           std::filesystem::copy_options::overwrite_existing);
            // The logo's red title in the upper part of the screen.
            int red = 0;
            for (int y = 0; y < shot.height / 4; y += 2)
                for (int x = 0; x < shot.width; x += 2) {
                    const std::uint8_t* p = shot.pixel(x, y);
                    red += p[0] > 120 && p[1] < 40 && p[2] < 40;
                }
            EXPECT_GT(red, 500) << name;
        }
        // The accent line on the start panel's glass, 3 points high above the panel,
        // whose first row stands 7 points below its top.
        platform::Bitmap shot = platform::ImageCodec::decode(platform::FileSystem::readFile(device.scratch(startShot)));
        double panelTop = find(start, "Start Game").y - 7;
        const std::uint8_t* accent = shot.pixel(int(screen.width), int(2 * (panelTop - 1.5)));
        EXPECT_NEAR(accent[0], 0x00, 8);
        EXPECT_NEAR(accent[1], 0x68, 8);
        EXPECT_NEAR(accent[2], 0xA6, 8);
    }
}

TEST(ProgramMenu, AnIdleStartPanelAndPauseBoardRunNoFrameAndWakeOnlyForTimersATapDrawsAgain)
{
    ProgramRun device;
    // The start panel's animations are over after a few seconds; so are the pause
    // board's (the rings counted) after the level's first.
    ASSERT_EQ(device.run({}, {kActivated, R"({"after": 4, "counts": "start-a.json"})",
                              R"({"after": 10, "counts": "start-b.json"})", R"({"after": 0, "tapText": "Mode: Classic"})",
                              R"({"after": 0.5, "counts": "tapped.json"})", R"({"after": 0.5, "tapText": "back"})",
                              R"({"after": 1.5, "tapText": "Start Game"})", R"({"wait": "Activated level 0", "after": 1, "back": true})",
                              R"({"after": 6, "counts": "pause-a.json"})", R"({"after": 10, "counts": "pause-b.json"})",
                              R"({"after": 0, "quit": true})"}),
              0)
        << device.process().output();
    ASSERT_TRUE(device.process().contains("[Info] Moving to phase: phasePause")) << device.process().output();
    for (const char* screen : {"start", "pause"}) {
        SCOPED_TRACE(screen);
        Counts idle = Counts::read(device.scratch(std::string(screen) + "-b.json")) -
                      Counts::read(device.scratch(std::string(screen) + "-a.json"));
        EXPECT_EQ(idle.frames, 0);
        EXPECT_EQ(idle.shown, 0);
        // Every wake-up ran a timer or a completion; the timers are the step that counts,
        // the game services' player check every 2.5 s and the music's loop check.
        EXPECT_LE(idle.turns, idle.timers + idle.posts);
        EXPECT_LE(idle.timers, 7);
    }
    Counts tap = Counts::read(device.scratch("tapped.json")) - Counts::read(device.scratch("start-b.json"));
    EXPECT_GT(tap.frames, 10);
    EXPECT_GT(tap.shown, 10) << "the mode panel slides in";
}
