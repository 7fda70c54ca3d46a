// A whole level in the real program (quibly --play-level), headless on the virtual
// clock, on a phone's and a tablet's stage: the script taps the four differences of
// the image, read from its image data file as the server holds it, and one place beside
// them, and takes screenshots of the start cover, of play with two markers and of the
// end cover with its rings.
//
// With QUIBLY_LEVEL_SCREENSHOTS set to a folder, the screenshots are copied there
// (docs/screenshots/level/ holds the ones that were looked at).

#include "ProgramRun.h"
#include "ShownTexts.h"

#include "game/data/ImageData.h"
#include "game/level/LevelImage.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"
#include "platform/runtime/RunLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

using testsupport::ProgramRun;

namespace {

// At 160 dpi, one pixel a point.
struct Stage {
    const char* name;
    int width, height;
    const char* device;
    int imageDimension;
};

// Where a stage's level puts the differences of an image: the level fills the stage's
// width and is at most two square images high, centred; the lower image's touch areas
// (selected by the level's own rule, with the HUD's 30-point bars as overlays) are all
// four differences of the image, whatever order the level draws them in.
struct TapPlan {
    std::vector<display::Point> diffs;
    display::Point miss;
    display::Point upper;
    double lowerY = 0;
};

TapPlan plan(const std::filesystem::path& imageFile, const Stage& stage)
{
    platform::RunLoop::resetMain({platform::TimeMode::Virtual});
    auto data = std::make_shared<game::ImageData>(imageFile);
    bool loaded = false;
    data->load([&] { loaded = true; });
    platform::RunLoop::main().runUntil([&] { return loaded; }, 60000);
    double levelHeight = std::min(double(stage.height), 2.0 * stage.width + 2);
    double top = (stage.height - levelHeight) / 2, imageHeight = (levelHeight - 2) / 2;
    game::LevelImage lower(stage.width, imageHeight, data);
    EXPECT_EQ(lower.addRandomDifferences(4, 4, 45, 90, 15), 4);
    TapPlan result;
    result.lowerY = top + (levelHeight + 2) / 2;
    for (int i = 0; i < lower.numDiffs(); ++i) {
        display::Rectangle area = lower.getDifferenceBoundsAt(i);
        result.diffs.push_back({area.x + area.width / 2, result.lowerY + area.y + area.height / 2});
    }
    std::sort(result.diffs.begin(), result.diffs.end(), [](auto& a, auto& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Beside every touch area, clear of the HUD's bar.
    for (double y = imageHeight - 20; y > 30 && result.miss.x == 0; y -= 10)
        for (double x = 60; x < stage.width - 60; x += 10)
            if (lower.checkForDifferenceAt(x, y).empty()) {
                result.miss = {x, result.lowerY + y};
                break;
            }
    result.upper = {stage.width / 2.0, top + imageHeight / 2};
    data->dispose();
    platform::RunLoop::resetMain();
    return result;
}

std::string tap(const display::Point& p, double after)
{
    std::ostringstream line;
    line << R"({"after": )" << after << R"(, "tap": [)" << p.x << ", " << p.y << "]}";
    return line.str();
}

platform::Bitmap screenshot(ProgramRun& device, const std::string& name)
{
    return platform::ImageCodec::decode(platform::FileSystem::readFile(device.scratch(name)));
}

// The cover's colour: a random hue at saturation 0.1 and brightness 0.9.
bool isCoverColour(const std::uint8_t* p)
{
    int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
    return std::abs(high - 230) <= 3 && low >= high * 0.88;
}

class LevelProgramTest : public ::testing::TestWithParam<Stage> {};

} // namespace

TEST_P(LevelProgramTest, FourFindsAMissTheWinAndTheEndCover)
{
    const Stage& stage = GetParam();
    ProgramRun device(true, ProgramRun::Served::LevelAlbum);
    TapPlan taps = plan(device.served("images/image-00.atf", stage.imageDimension), stage);
    ASSERT_EQ(taps.diffs.size(), 4u);
    ASSERT_GT(taps.miss.x, 0);
    // A fresh device shows the tips (pause and wildcard in Classic): one tap lifts the
    // cover, one more ends the tips.
    std::vector<std::string> script = {
        R"({"wait": "Activated level 0", "after": 0.3, "screenshot": "start-cover.png"})",
        R"({"after": 0.01, "texts": "start-cover.txt"})",
        tap(taps.upper, 0.2),
        tap(taps.upper, 2.5),
        tap(taps.diffs[0], 1.5),
        tap(taps.diffs[1], 1.0),
        R"({"after": 1.0, "screenshot": "play.png"})",
        tap(taps.miss, 0.2),
        tap(taps.diffs[2], 1.0),
        tap(taps.diffs[3], 1.0),
        // The cover comes down 1 s after the decision and drops 4, 16 and 1 rings.
        R"({"wait": "Level event levelDecided", "after": 5.7, "screenshot": "end-cover.png"})",
        R"({"after": 0.01, "texts": "end-cover.txt"})",
        R"({"wait": "Level event levelComplete", "after": 0.5, "quit": true})",
    };
    ASSERT_EQ(device.run({"--play-level", "0", "--mode", "classic", "--screen",
                          std::to_string(stage.width) + "x" + std::to_string(stage.height), "--device", stage.device},
                         script),
              0)
        << device.process().output();

    std::vector<std::string> lines = device.process().lines();
    std::string log = device.process().output();
    auto count = [&](const std::string& text) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    auto countLines = [&](const std::string& line) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.ends_with(line); });
    };
    EXPECT_EQ(countLines("[Info] Level event ringsEarned: 1"), 4) << log;
    EXPECT_EQ(count("[Info] Level event scoreChanged:"), 5) << log;  // four finds, then the rest time
    // The daily bonus and the one for no wildcard, paid at the decision.
    EXPECT_EQ(countLines("[Info] Level event ringsEarned: 17"), 1) << log;
    auto decided = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.find("levelDecided") != std::string::npos; });
    ASSERT_NE(decided, lines.end()) << log;
    EXPECT_NE(decided->find("levelDecided: true (4 found, 0 by wildcard, "), std::string::npos) << *decided;
    EXPECT_NE(decided->find("Perfect! Found all differences 4, Daily bonus 16, No wildcard used 1"), std::string::npos)
        << *decided;
    // The miss cost a fifth of the 90 s.
    double elapsed = std::stod(decided->substr(decided->find("by wildcard, ") + 13));
    EXPECT_GT(elapsed, 18 + 5) << *decided;
    EXPECT_LT(elapsed, 18 + 9) << *decided;
    EXPECT_EQ(count("[Info] Level event levelComplete: true"), 1) << log;
    EXPECT_EQ(count(R"([Event] LevelComplete: {"album":"default","mode":"modeClassic"})"), 1) << log;

    // The cover's texts: the task at the start; the motivation and the result lines,
    // newest on top, at the end.
    std::vector<std::string> startTexts = testsupport::textsOf(testsupport::readTexts(device.scratch("start-cover.txt")));
    for (const char* text : {"Image #1", "Find 4 differences!", "Level 1", "Time: 90 seconds"})
        EXPECT_NE(std::find(startTexts.begin(), startTexts.end(), text), startTexts.end()) << text;
    std::vector<testsupport::ShownText> endTexts = testsupport::readTexts(device.scratch("end-cover.txt"));
    EXPECT_GT(testsupport::find(endTexts, "Perfect!").y, taps.lowerY);
    EXPECT_NO_THROW(testsupport::find(endTexts, R"(No wildcard used\nDaily bonus\nFound all differences\n)"));
    std::vector<std::string> endLines = testsupport::textsOf(endTexts);
    for (const char* gone : {"Level 1", "Time: 90 seconds", "Find 4 differences!"})
        EXPECT_EQ(std::find(endLines.begin(), endLines.end(), gone), endLines.end()) << gone;

    // The start cover hides the lower image; play shows both images and two markers;
    // the end cover is down again with the ring stack in its bottom-right corner.
    int lowerMiddle = int(taps.lowerY + (taps.lowerY - taps.upper.y) / 2);
    platform::Bitmap start = screenshot(device, "start-cover.png");
    ASSERT_EQ(start.width, stage.width);
    ASSERT_EQ(start.height, stage.height);
    EXPECT_TRUE(isCoverColour(start.pixel(stage.width / 2, lowerMiddle)));
    platform::Bitmap play = screenshot(device, "play.png");
    EXPECT_FALSE(isCoverColour(play.pixel(stage.width / 2, lowerMiddle)));
    platform::Bitmap end = screenshot(device, "end-cover.png");
    EXPECT_TRUE(isCoverColour(end.pixel(stage.width / 2, lowerMiddle)));
    int gold = 0;
    for (int y = stage.height - 120; y < stage.height - 20; ++y)
        for (int x = stage.width - 60; x < stage.width - 20; ++x) {
            const std::uint8_t* p = end.pixel(x, y);
            gold += p[0] > 200 && p[1] > 150 && p[2] < 80;
        }
    EXPECT_GT(gold, 200) << "no ring stack";

    if (const char* folder = std::getenv("QUIBLY_LEVEL_SCREENSHOTS"))
        for (const char* name : {"start-cover.png", "play.png", "end-cover.png"})
            std::filesystem::copy_file(device.scratch(name),
                                       std::filesystem::path(folder) / (std::string(stage.name) + "-" + name),
                                       std::filesystem::copy_options::overwrite_existing);
}

INSTANTIATE_TEST_SUITE_P(Stages, LevelProgramTest,
                         ::testing::Values(Stage{"phone", 320, 480, "phone", 512}, Stage{"tablet", 768, 1024, "tablet", 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelProgram, AnImageTheAlbumDoesNotHaveLeavesTheScreenEmpty)
{
    ProgramRun device;
    ASSERT_EQ(device.run({"--play-level", "99"},
                         {R"({"wait": "There is no image 99 to play in the album.", "after": 0.5, "quit": true})"}),
              0)
        << device.process().output();
    EXPECT_FALSE(device.process().contains("Activated level")) << device.process().output();
}
