#pragma once

#include "platform/runtime/Device.h"
#include "platform/services/GameServicePlatform.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The command line of the quibly program, read into options without starting anything,
// so it can be tested on its own. Options take their value as the next argument or
// after "=" (--dpi 320, --dpi=320); --virtual-time takes its frame rate only after "="
// (--virtual-time=30). Every value is checked here: a bad option or value throws
// CommandLineError with a message for the user, and the program exits with status 2.
//
// The options are a table (option name, value, what it sets), so an option is one
// entry of it.

namespace game {

class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CommandLineOptions {
    std::optional<std::filesystem::path> dataDir;
    // "KEY=VALUE" overrides of the service settings, in the order given.
    std::vector<std::string> settings;
    std::optional<std::vector<std::string>> languages;
    std::optional<int> screenWidth;
    std::optional<int> screenHeight;
    std::optional<double> dpi;
    platform::DeviceKind device = platform::DeviceKind::Desktop;
    // "none" or "folder:DIR".
    std::string gameServices = "none";
    std::optional<platform::GameServicePlayer> player;
    bool headless = false;
    // Headless on the virtual clock, a frame is drawn only when something reads it (a
    // script's screenshot or texts, the statistics overlay); this draws every frame,
    // as a run with a window does.
    bool drawEveryFrame = false;
    // Frames per second of the virtual clock; none runs in real time.
    std::optional<double> virtualTimeFps;
    std::optional<double> exitAfterSeconds;
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> logFile;
    // A single level of this image, for development, in the mode of this ID
    // ("modeClassic", "modeZen", "modeBonus"; the settings' mode when none).
    std::optional<int> playLevel;
    std::optional<std::string> mode;
    // The menu panel to open once the menu has started, by its registry name.
    std::optional<std::string> panel;
    // The skill of the automated player (AutoPlayer); none: a person plays.
    std::optional<double> autoplaySkill;
    // Nothing runs: the options were only to be checked (a script checks them before
    // its slow steps).
    bool checkOnly = false;
    bool help = false;
};

class CommandLine {
public:
    static constexpr double kDefaultVirtualFps = 60;

    // args without the program's name. The service-setting keys that --set accepts are
    // checked with isKnownSetting.
    static CommandLineOptions parse(const std::vector<std::string>& args,
                                    const std::function<bool(std::string_view key)>& isKnownSetting);
    static std::string usage();
};

} // namespace game
