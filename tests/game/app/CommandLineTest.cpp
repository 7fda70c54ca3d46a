/*
 * Pins down which command lines the game accepts, what values they turn into and which ones it
 * refuses. Accepted lines are parsed and their option fields compared, while refused ones must
 * throw CommandLineError with a message. The usage text is held to the same options. The panel
 * names come from PanelRegistry, so the last test fills that registry before it parses any of
 * them.
 */
#include "game/app/CommandLine.h"
#include "game/menu/Panel.h"
#include "game/menu/PanelRegistry.h"
#include "game/panels/GamePanels.h"

#include <gtest/gtest.h>

using game::CommandLine;
using game::CommandLineError;
using game::CommandLineOptions;

namespace {
// Parses with a fixed idea of which setting keys exist: the callback accepts two names, so "--set
// colour=blue" is refused for its key and not for its form.
CommandLineOptions parse(const std::vector<std::string>& args)
{
    return CommandLine::parse(args, [](std::string_view key) { return key == "albumServer" || key == "tallyhawkProjectID"; });
}
} // namespace

TEST(CommandLine, ReadsEveryOptionInBothForms)
{
    // The value may follow as the next argument or after "="; --set appears in both forms and adds
    // up in order. --panel has to stay out, as it is refused together with --play-level.
    CommandLineOptions o = parse({"--data-dir", "/tmp/dev", "--set", "albumServer=http://127.0.0.1:8080",
                                  "--set=tallyhawkProjectID=7", "--lang", "fr-FR,nl", "--screen=1080x2400", "--dpi",
                                  "420", "--device", "ipad", "--game-services", "folder:/tmp/shared", "--player",
                                  "alice:Alice Liddell", "--headless", "--draw-every-frame", "--virtual-time=30", "--exit-after", "12.5",
                                  "--script", "run.script", "--log", "game.log", "--play-level", "7", "--mode=zen",
                                  "--autoplay=0.5"});
    EXPECT_EQ(o.dataDir, std::filesystem::path("/tmp/dev"));
    EXPECT_EQ(o.settings, (std::vector<std::string>{"albumServer=http://127.0.0.1:8080", "tallyhawkProjectID=7"}));
    EXPECT_EQ(o.languages, (std::vector<std::string>{"fr-FR", "nl"}));
    EXPECT_EQ(o.screenWidth, 1080);
    EXPECT_EQ(o.screenHeight, 2400);
    EXPECT_EQ(o.dpi, 420);
    EXPECT_EQ(o.device, platform::DeviceKind::IPad);
    EXPECT_EQ(o.gameServices, "folder:/tmp/shared");
    // The optional is dereferenced below, so the test must stop here if it is empty.
    ASSERT_TRUE(o.player);
    // The colon splits "alice:Alice Liddell" into id and alias, and the space stays in the alias.
    EXPECT_EQ(o.player->id, "alice");
    EXPECT_EQ(o.player->alias, "Alice Liddell");
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.drawEveryFrame);
    EXPECT_EQ(o.virtualTimeFps, 30);
    EXPECT_EQ(o.exitAfterSeconds, 12.5);
    EXPECT_EQ(o.script, std::filesystem::path("run.script"));
    EXPECT_EQ(o.logFile, std::filesystem::path("game.log"));
    EXPECT_EQ(o.playLevel, 7);
    // The short name on the command line becomes the game's own mode name, here "zen" to
    // "modeZen".
    EXPECT_EQ(o.mode, "modeZen");
    EXPECT_EQ(o.autoplaySkill, 0.5);
    EXPECT_FALSE(o.help);
}

TEST(CommandLine, DefaultsAreADesktopInRealTimeWithoutServices)
{
    CommandLineOptions o = parse({});
    EXPECT_EQ(o.device, platform::DeviceKind::Desktop);
    EXPECT_EQ(o.gameServices, "none");
    EXPECT_FALSE(o.virtualTimeFps);
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.drawEveryFrame);
    EXPECT_FALSE(o.playLevel);
    EXPECT_FALSE(o.mode);
    // Level 0 is a valid image index, so "not given" has to be an empty optional and cannot be
    // expressed as 0.
    EXPECT_EQ(parse({"--play-level", "0"}).playLevel, 0);
    EXPECT_EQ(parse({"--play-level", "3", "--mode", "bonus"}).mode, "modeBonus");
    // Without "=FPS" the rate is 60; a number in the next argument would not be taken as the rate.
    EXPECT_EQ(parse({"--virtual-time"}).virtualTimeFps, 60);
    // Nobody plays for the player unless asked; asked, a good player does.
    EXPECT_FALSE(o.autoplaySkill);
    EXPECT_EQ(parse({"--autoplay"}).autoplaySkill, 1);
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_FALSE(o.checkOnly);
    EXPECT_TRUE(parse({"--check-options", "--dpi", "320"}).checkOnly);
}

TEST(CommandLine, RefusesBadOptionsAndValuesWithAMessage)
{
    // Some rows carry extra options so that just one thing is wrong with them: ":Alice" comes with
    // a services folder, leaving the empty id as the fault, and "arcade" comes with a level,
    // leaving the unknown mode. Limits differ between options: 0 is refused for --dpi and
    // --autoplay but is a valid --play-level.
    const std::vector<std::vector<std::string>> bad = {
        {"--nonsense"},
        {"stray"},
        {"--dpi"},
        {"--dpi", "many"},
        {"--dpi", "0"},
        {"--screen", "1080"},
        {"--screen", "1080x-5"},
        {"--screen", "10.5x20"},
        {"--device", "toaster"},
        {"--game-services", "cloud"},
        {"--game-services", "folder:"},
        {"--set", "noValue"},
        {"--set", "=x"},
        {"--set", "colour=blue"},
        {"--lang", "fr FR"},
        {"--lang", "fr,,nl"},
        {"--virtual-time", "30"},  // the rate only after "="
        {"--virtual-time=0"},
        {"--headless=yes"},
        {"--exit-after", "-1"},
        {"--player", ":Alice", "--game-services", "folder:/x"},
        {"--player", "alice"},  // nothing to sign in to
        {"--log", ""},
        {"--play-level", "-1"},
        {"--play-level", "2.5"},
        {"--play-level", "3", "--mode", "arcade"},
        {"--mode", "zen"},  // a mode for no level
        {"--autoplay", "2"},  // the skill only after "="
        {"--autoplay=0"},
        {"--autoplay=fast"},
    };
    for (const auto& args : bad) {
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        try {
            parse(args);
            // ADD_FAILURE does not end the test, so one run names every line wrongly accepted. An
            // exception of another type is not caught below and fails the test.
            ADD_FAILURE() << "accepted: " << joined;
        } catch (const CommandLineError& e) {
            EXPECT_FALSE(std::string(e.what()).empty()) << joined;
        }
    }
}

TEST(CommandLine, UsageListsEveryOption)
{
    std::string usage = CommandLine::usage();
    // The value part is searched for along with the name, so a changed choice of values has to be
    // changed in the usage text too.
    for (const char* option : {"--data-dir DIR", "--set KEY=VALUE", "--lang LIST", "--screen WxH", "--dpi N",
                               "--device phone|tablet|ipad|desktop", "--game-services none|folder:DIR",
                               "--player ID[:ALIAS]", "--headless", "--draw-every-frame", "--virtual-time[=FPS]", "--exit-after SECONDS",
                               "--script FILE", "--log FILE", "--play-level IMAGE_INDEX", "--mode classic|zen|bonus",
                               "--panel NAME", "--autoplay[=SKILL]", "--check-options", "--help"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(CommandLine, OpensThePanelsOfTheRegistryButTheStartPanel)
{
    // The names --panel accepts are those registered at the time of parsing, so this has to come
    // first.
    game::GamePanels::registerAll();
    for (const char* name : {"Settings", "Info", "Debug", "Leaderboard", "GameMode", "Album"})
        EXPECT_EQ(parse({"--panel", name}).panel, name);
    EXPECT_FALSE(parse({}).panel);
    // The names are listed in alphabetical order and without Start. This is checked before Probe
    // joins, which would otherwise come between Leaderboard and Settings.
    EXPECT_NE(CommandLine::usage().find("Album, Debug, GameMode, Info, Leaderboard, Settings"), std::string::npos)
        << CommandLine::usage();

    // A panel joins the choice by registering.
    EXPECT_THROW(parse({"--panel", "Probe"}), CommandLineError);
    game::PanelRegistry::registerPanel("Probe", [](game::Player* player) { return std::make_shared<game::Panel>(player); });
    EXPECT_EQ(parse({"--panel=Probe"}).panel, "Probe");

    // Refused are the start panel, a name in the wrong case, a missing name, and a panel together
    // with a level.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--panel", "Start"}, {"--panel", "settings"}, {"--panel"}, {"--panel", "Info", "--play-level", "1"}})
        EXPECT_THROW(parse(bad), CommandLineError) << bad.back();
}
