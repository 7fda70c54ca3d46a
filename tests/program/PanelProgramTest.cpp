// The real program's menu panels, headless on the virtual clock. The leaderboard for a
// player signed in to a services folder that holds two players' scores from earlier
// games: reached from the start panel by script, its local and worldwide lists, a new
// social scope, and that scope again after a restart (opened with --panel). And how
// each panel looks on a phone and a tablet, the settings and the leaderboard in all
// four languages, read back through the script's texts: every text on the screen, none
// a missing text's ID.
//
// With QUIBLY_PANEL_SHOTS set to a folder, the screenshots are copied there
// (docs/screenshots/panels/ holds the ones that were looked at).

#include "ProgramRun.h"
#include "ShownTexts.h"

#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"
#include "platform/runtime/RunLoop.h"
#include "platform/services/FolderGameServices.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

using testsupport::ProgramRun;
using testsupport::ShownText;
using testsupport::find;
using testsupport::readTexts;
using testsupport::textsOf;

namespace {

const char* kActivated = R"({"wait": "Album activated - started main menu."})";
const char* kClassicBoards[] = {"quibly.go.classic", "quibly.go.classic.club"};

std::string step(const char* key, const std::string& value, double after)
{
    return nlohmann::json{{"after", after}, {key, value}}.dump();
}

std::string quit()
{
    return R"({"after": 0.1, "quit": true})";
}

// Scores as earlier games left them: each player signed in to the folder and
// submitted a score to both Classic boards.
void submitScores(const std::filesystem::path& folder, const std::vector<std::tuple<const char*, const char*, int>>& scores)
{
    platform::RunLoop::resetMain();
    platform::RunLoop& loop = platform::RunLoop::main();
    std::filesystem::create_directories(folder);
    for (const auto& [id, alias, score] : scores) {
        platform::FolderGameServices services(folder, platform::GameServicePlayer{id, alias});
        int answered = 0;
        std::string error;
        auto onError = [&](const std::string& message) {
            error = message;
            ++answered;
        };
        services.signIn([&] { ++answered; }, onError);
        ASSERT_TRUE(loop.runUntil([&] { return answered == 1; }, 10000));
        for (const char* board : kClassicBoards)
            services.submitScore(board, score, "1", [&] { ++answered; }, onError);
        ASSERT_TRUE(loop.runUntil([&] { return answered == 3; }, 10000));
        ASSERT_EQ(error, "");
    }
}

std::vector<std::string> signedIn(const std::filesystem::path& services)
{
    return {"--game-services", "folder:" + services.string(), "--player", "anna:Anna"};
}

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The text of the first field that contains the part.
std::string containing(const std::vector<ShownText>& texts, const std::string& part)
{
    for (const ShownText& shown : texts)
        if (shown.text.find(part) != std::string::npos)
            return shown.text;
    return {};
}

} // namespace

TEST(ProgramPanels, TheLeaderboardShowsBothListsWithThePlayerInBoldAndKeepsItsScope)
{
    ProgramRun device;
    std::filesystem::path services = device.scratch("services");
    submitScores(services, {{"bert", "Bert", 5600}, {"anna", "Anna", 4200}});

    ASSERT_EQ(device.run(signedIn(services),
                         {kActivated, step("tapText", "Leaderboard", 1), step("texts", "board.txt", 2),
                          step("tapText", "All Players", 0.1), step("texts", "picker.txt", 1),
                          step("tapText", "Friends", 0.1), step("texts", "friends.txt", 1.5), quit()}),
              0)
        << device.process().output();
    std::vector<ShownText> board = readTexts(device.scratch("board.txt"));
    for (const char* shown : {"Classic", "This Device", "Worldwide", "All Players", "All Time", "back"})
        EXPECT_NO_THROW(find(board, shown)) << shown;
    // This device's ten default scores less five (a signed-in player sees the world too);
    // the world's two, the player's own in bold.
    EXPECT_NE(containing(board, "10000<br>9000<br>8000<br>7000<br>6000"), "") << device.process().output();
    EXPECT_EQ(containing(board, "6000<br>5000"), "");
    EXPECT_EQ(containing(board, "1. Bert"), "1. Bert<br><b>2. Anna</b>");
    EXPECT_EQ(containing(board, "5600"), "5600<br><b>4200</b>");

    // The social picker, then Friends: the player and her friends, who are none.
    for (const char* option : {"All Players", "Friends", "Club Members"})
        EXPECT_NO_THROW(find(readTexts(device.scratch("picker.txt")), option)) << option;
    std::vector<ShownText> friends = readTexts(device.scratch("friends.txt"));
    EXPECT_NO_THROW(find(friends, "Friends"));
    EXPECT_EQ(containing(friends, "Anna"), "<b>1. Anna</b>") << device.process().output();

    // Stored: the next start opens the panel at once (--panel) on the same scope.
    ASSERT_EQ(device.run(join(signedIn(services), {"--panel", "Leaderboard"}),
                         {kActivated, step("texts", "again.txt", 2), quit()}),
              0)
        << device.process().output();
    std::vector<ShownText> again = readTexts(device.scratch("again.txt"));
    EXPECT_NO_THROW(find(again, "Friends"));
    EXPECT_EQ(containing(again, "Anna"), "<b>1. Anna</b>");
    EXPECT_FALSE(device.process().contains("[Error]")) << device.process().output();

    // A panel the game does not have is refused before anything starts.
    EXPECT_EQ(device.run({"--panel", "Shop"}, {}), 2);
    EXPECT_TRUE(device.process().contains("--panel takes one of")) << device.process().output();
}

namespace {

struct Screen {
    const char* name;
    std::vector<std::string> options;
    double width, height;  // points
};

// A few frames a second are enough for still screens. The tablet's stage has a
// tablet's size in points at one pixel each: llvmpipe draws four times the pixels
// slowly, and the layout is the same.
const Screen kPhone{"phone", {"--screen", "750x1334", "--dpi", "320", "--device", "phone", "--virtual-time=15"}, 375, 667};
const Screen kTablet{"tablet", {"--screen", "768x1024", "--dpi", "160", "--device", "tablet", "--virtual-time=15"}, 768, 1024};

nlohmann::json textsOfLanguage(const std::string& code)
{
    return nlohmann::json::parse(
        platform::FileSystem::readTextFile(std::filesystem::path(QUIBLY_SOURCE_DIR) / "assets/text" / (code + ".json")));
}

// What the eye would find wrong without looking: a text off the screen (but the logo's,
// which a tall panel pushes up), two texts over each other (a list's names and scores
// share their box on purpose), a missing text shown as its ID.
void expectReadable(const std::vector<ShownText>& texts, const Screen& screen, const std::string& name)
{
    SCOPED_TRACE(name);
    ASSERT_FALSE(texts.empty());
    for (const ShownText& t : texts) {
        if (t.text == "Quibly!")
            continue;
        EXPECT_GE(t.x, 0) << t.text;
        EXPECT_GE(t.y, 0) << t.text;
        EXPECT_LE(t.x + t.width, screen.width + 1) << t.text;
        EXPECT_LE(t.y + t.height, screen.height + 1) << t.text;
        EXPECT_FALSE(t.text.size() > 2 && t.text.front() == '?' && t.text.back() == '?') << t.text;
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const ShownText &a = texts[i], &b = texts[j];
            bool sameBox = a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
            double across = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
            double down = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
            EXPECT_FALSE(!sameBox && across > 1 && down > 1) << "\"" << a.text << "\" and \"" << b.text << "\"";
        }
}

void keep(ProgramRun& device, const std::string& shot)
{
    platform::Bitmap image = platform::ImageCodec::decode(platform::FileSystem::readFile(device.scratch(shot)));
    EXPECT_GT(image.width, 0) << shot;
    if (const char* folder = std::getenv("QUIBLY_PANEL_SHOTS"))
        std::filesystem::copy_file(device.scratch(shot), std::filesystem::path(folder) / shot,
                                   std::filesystem::copy_options::overwrite_existing);
}

// Every panel on one screen: settings and leaderboard in each language (the
// leaderboard reached from the start panel by its button's text), info and debug in
// English.
void showEveryPanel(const Screen& screen)
{
    ProgramRun device;
    std::filesystem::path services = device.scratch("services");
    submitScores(services, {{"bert", "Bert", 5600}, {"anna", "Anna", 4200}});
    std::vector<std::string> options = join(screen.options, signedIn(services));
    const std::string prefix = std::string(screen.name) + "-";

    for (const char* code : {"en", "de", "el", "nl"}) {
        SCOPED_TRACE(code);
        nlohmann::json language = textsOfLanguage(code);
        std::string settings = prefix + "settings-" + code, board = prefix + "leaderboard-" + code;
        ASSERT_EQ(device.run(join(options, {"--lang", code, "--panel", "Settings"}),
                             {kActivated, step("texts", settings + ".txt", 1), step("screenshot", settings + ".png", 0),
                              step("back", "", 0.1), step("tapText", language["leaderboard"], 1),
                              step("texts", board + ".txt", 1), step("screenshot", board + ".png", 0), quit()}),
                  0)
            << device.process().output();
        std::vector<ShownText> shownSettings = readTexts(device.scratch(settings + ".txt"));
        expectReadable(shownSettings, screen, settings);
        for (const char* id : {"sound", "music", "autoWildcard"})
            EXPECT_NO_THROW(find(shownSettings, language[id].get<std::string>() + ":")) << id;
        EXPECT_NO_THROW(find(shownSettings, language["autoWildcardDesc"]));
        std::vector<ShownText> shownBoard = readTexts(device.scratch(board + ".txt"));
        expectReadable(shownBoard, screen, board);
        for (const char* id : {"modeClassic", "thisDevice", "worldwide", "scope_public", "alltime", "back"})
            EXPECT_NO_THROW(find(shownBoard, language[id])) << id;
        EXPECT_EQ(containing(shownBoard, "1. Bert"), "1. Bert<br><b>2. Anna</b>");
        keep(device, settings + ".png");
        keep(device, board + ".png");
    }
    for (const char* panel : {"Info", "Debug"}) {
        std::string name = prefix + panel;
        ASSERT_EQ(device.run(join(options, {"--panel", panel}),
                             {kActivated, step("texts", name + ".txt", 1), step("screenshot", name + ".png", 0), quit()}),
                  0)
            << device.process().output();
        expectReadable(readTexts(device.scratch(name + ".txt")), screen, name);
        keep(device, name + ".png");
    }
}

} // namespace

TEST(ProgramPanels, EveryPanelReadsWellOnAPhone)
{
    showEveryPanel(kPhone);
}

TEST(ProgramPanels, EveryPanelReadsWellOnATablet)
{
    showEveryPanel(kTablet);
}
