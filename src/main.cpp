// quibly: the game. See `quibly --help` and docs/architecture.md ("The program").
//
// Wires the platform's back ends to the game: the SDL window (or an offscreen one),
// the audio device, the run loop in real or virtual time, the game services of the
// command line, the input pump and the script runner, then hands over to Startup.
// Quitting (window close, Ctrl+Q, SIGTERM, --exit-after, a script's quit) deactivates
// the game first and then lets the saved games still on their way finish before the
// program ends.

#include "game/app/AutoPlayer.h"
#include "game/app/CommandLine.h"
#include "game/app/Root.h"
#include "game/app/Startup.h"
#include "game/panels/GamePanels.h"
#include "game/session/PlayLevel.h"
#include "game/data/GameMode.h"
#include "game/data/Assets.h"
#include "game/data/GameKit.h"
#include "game/data/ServiceSettings.h"
#include "game/data/Tallyhawk.h"
#include "game/base/Helpers.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundEffectPlayer.h"
#include "platform/display/automation/ScriptRunner.h"
#include "platform/display/sdl/SdlEventPump.h"
#include "platform/display/sdl/SdlWindow.h"
#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/runtime/AppLifecycle.h"
#include "platform/runtime/Device.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UrlOpener.h"
#include "platform/services/GameServicePlatform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

// The desktop window: a phone's shape that fits a 1080-pixel screen. A device's screen
// larger than the desktop shows shrunk to fit, its stage in points unchanged.
constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;
// How long quitting may wait, on the loop clock, for saves still on their way: past the
// game services' 10-second watchdog.
constexpr double kQuitGraceMs = 12000;

int refuse(const std::string& message)
{
    std::cerr << "quibly: " << message << "\nTry 'quibly --help'.\n";
    return 2;
}

// Applies the options that configure the platform before anything runs; returns an
// error message for a value that turns out unusable.
std::string configure(const game::CommandLineOptions& options)
{
    if (options.dataDir)
        platform::Directories::useDeviceRoot(*options.dataDir);
    for (const std::string& setting : options.settings)
        game::ServiceSettings::setFromArgument(setting);
    platform::Device::setKind(options.device);
    if (options.languages)
        platform::Device::setPreferredLanguages(*options.languages);
    if (options.logFile && !platform::Log::setFile(options.logFile->string()))
        return "cannot write the log file " + options.logFile->string();
    std::string error;
    std::shared_ptr<platform::GameServicePlatform> services =
        platform::GameServicePlatform::create(options.gameServices, options.player, error);
    if (!services)
        return error;
    game::GameKit::usePlatform(services);
    if (options.playLevel)
        game::PlayLevel::request({*options.playLevel, options.mode ? game::GameMode::fromID(*options.mode) : nullptr});
    if (options.panel)
        game::Root::requestPanel(*options.panel);
    // A run without a screen needs no sound card either; tests choose their own driver.
    // Nor does it hand addresses to a browser or mail program: it says what it would open.
    if (options.headless) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        platform::UrlOpener::setHandler([](const std::string& url) {
            game::Helpers::logInfo("Headless, not opening " + url);
            return true;
        });
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    // The game's panels are what --panel may name.
    game::GamePanels::registerAll();
    game::CommandLineOptions options;
    try {
        options = game::CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), [](std::string_view key) {
            auto keys = game::ServiceSettings::keys();
            return std::find(keys.begin(), keys.end(), key) != keys.end();
        });
    } catch (const game::CommandLineError& e) {
        return refuse(e.what());
    }
    if (options.help) {
        std::cout << game::CommandLine::usage();
        return 0;
    }
    if (options.checkOnly)
        return 0;
    if (std::string error = configure(options); !error.empty())
        return refuse(error);
    // Settings, progress and downloads all need the data folders: a run that could keep
    // none of them says so before anything opens.
    try {
        platform::Directories::checkWritable();
    } catch (const platform::FileError& e) {
        std::cerr << "quibly: the game cannot keep its data. " << e.what()
                  << "\nChoose a folder it can write with --data-dir DIR.\n";
        return 1;
    }

    platform::RunLoop::resetMain({options.virtualTimeFps ? platform::TimeMode::Virtual : platform::TimeMode::Real,
                                  options.virtualTimeFps.value_or(60)});
    platform::RunLoop& loop = platform::RunLoop::main();
    int exitCode = 0;
    try {
        display::sdl::SdlWindow window({.title = "Quibly",
                                        .width = options.screenWidth.value_or(kDefaultWidth),
                                        .height = options.screenHeight.value_or(kDefaultHeight),
                                        .headless = options.headless,
                                        .resizable = true,
                                        .fitToScreen = true});
        platform::AudioDevice audio;
        platform::SoundEffectPlayer effects(audio, loop);

        bool quitRequested = false;
        double quitAtMs = 0;
        auto quit = [&] {
            if (quitRequested)
                return;
            quitRequested = true;
            quitAtMs = loop.nowMs();
            platform::AppLifecycle::notifyDeactivated();
        };
        std::unique_ptr<display::sdl::SdlEventPump> pump;
        std::unique_ptr<display::ScriptRunner> runner;
        std::unique_ptr<game::AutoPlayer> autoPlayer;
        auto startup = std::make_unique<game::Startup>(game::StartupPlatform{
            .window = &window,
            .effects = &effects,
            .music = &audio.musicMixer(),
            .dpi = options.dpi,
            .onFrameworkCreated =
                [&](display::Framework& framework) {
                    pump = std::make_unique<display::sdl::SdlEventPump>(framework, window, loop);
                    // Headless on the virtual clock nobody sees the frames: only those a
                    // script reads are drawn.
                    framework.setDrawsFrames(options.drawEveryFrame || !options.headless || !options.virtualTimeFps);
                    pump->setOnQuit(quit);
                    // Deactivation has saved what a quit saves; the game services' queue
                    // is not waited for, and nothing returns into the driver.
                    pump->setOnDisplayLost([&] {
                        std::cout.flush();
                        std::cerr.flush();
                        std::fflush(nullptr);
                        std::_Exit(exitCode);
                    });
                    if (options.autoplaySkill)
                        autoPlayer = std::make_unique<game::AutoPlayer>(framework, loop, *options.autoplaySkill);
                    if (!options.script)
                        return;
                    runner = std::make_unique<display::ScriptRunner>(framework, loop);
                    runner->setOnQuit(quit);
                    try {
                        runner->loadFile(*options.script);
                        runner->start();
                    } catch (const display::ScriptError& e) {
                        std::cerr << "quibly: " << options.script->string() << ": " << e.what() << "\n";
                        exitCode = 2;
                        quit();
                    }
                },
        });
        if (options.exitAfterSeconds)
            loop.setTimeout(*options.exitAfterSeconds * 1000, quit);

        // After a quit the loop runs on (without frames) until the game services' queue is
        // done: a saved game on its way reaches the service and its cache file. Downloads
        // in flight are not waited for; they come again at the next start.
        auto finished = [&] {
            return quitRequested && (game::GameKit::isIdle() || loop.nowMs() - quitAtMs > kQuitGraceMs);
        };
        while (!finished())
            loop.runOnce();
        // What holds the window, the framework or the sound goes before them.
        runner.reset();
        autoPlayer.reset();
        pump.reset();
        startup.reset();
        game::Assets::reset();
        game::GameKit::reset();
        game::Tallyhawk::resetShared();
    } catch (const display::sdl::NoDisplayError& e) {
        std::cerr << "quibly: cannot open a window: " << e.what() << ".\nRun with --headless to play without one.\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "quibly: " << e.what() << "\n";
        return 1;
    }
    return exitCode;
}
