// quibly-display-demo [--headless] [--virtual-time] [--screenshot FILE] [--at SECONDS]
//                     [--script FILE] [--exit-after SECONDS] [--assets DIR]
//                     [--pieces DIR [--piece NAME]] [--stats]
//
// Shows the display framework's demo scene. Headless it renders offscreen; with
// --screenshot it writes the frame at --at seconds (1 unless given) as PNG and exits.
// With --pieces it writes one screenshot per piece of the framework's extras and the
// UI controls into DIR (only NAME's with --piece) and exits. --stats shows the
// statistics overlay.

#include "display-demo/DemoScene.h"
#include "display-demo/PieceGallery.h"
#include "game/kit/Animations.h"
#include "platform/display/automation/ScriptRunner.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/sdl/SdlEventPump.h"
#include "platform/display/sdl/SdlWindow.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"

#include <cstdio>
#include <functional>
#include <cstdlib>
#include <iostream>
#include <string>

using namespace display;

namespace {
// Turns the command line into settings, opens the window, run loop and framework, and runs until
// something stops the loop. Asset loading and root creation both lead to one function that either
// adds the demo scene to the root or shoots the piece gallery and stops. The later steps (draw
// call display, script, timed screenshot, exit timer) are callbacks on the same loop and share the
// scene pointer, which stays null until the scene is shown. They hold the locals of main by
// reference, so those must live until the loop returns.
struct Options {
    bool headless = false;
    bool virtualTime = false;
    std::string screenshot;
    double at = 1.0;
    std::string script;
    double exitAfter = 0;
    std::string assets = QUIBLY_SOURCE_DIR "/assets";
    std::string pieces;
    std::string piece;
    bool stats = false;
};

// Stops at the first unknown argument and returns false; options read before it are already
// written to o. What isn't given keeps its default.
bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on so the loop skips the value. An option at the end of the line without its
        // value gets an empty string, which atof turns into 0 for the numeric ones.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--virtual-time")
            o.virtualTime = true;
        else if (a == "--screenshot")
            o.screenshot = value();
        else if (a == "--at")
            o.at = std::atof(value().c_str());
        else if (a == "--script")
            o.script = value();
        else if (a == "--exit-after")
            o.exitAfter = std::atof(value().c_str());
        else if (a == "--assets")
            o.assets = value();
        else if (a == "--pieces")
            o.pieces = value();
        else if (a == "--piece")
            o.piece = value();
        else if (a == "--stats")
            o.stats = true;
        else
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr << "usage: quibly-display-demo [--headless] [--virtual-time] [--screenshot FILE] [--at SECONDS]\n"
                     "                           [--script FILE] [--exit-after SECONDS] [--assets DIR]\n"
                     "                           [--pieces DIR [--piece NAME]] [--stats]\n";
        return 2;
    }
    // The window is asked for at 640x960, twice the stage in both directions, so the proportions
    // match.
    constexpr double stageWidth = 320, stageHeight = 480;
    try {
        sdl::SdlWindow window({"Quibly display demo", 640, 960, options.headless});
        // The time mode has to be chosen before the reference to the main loop is taken and handed
        // to the window's pump, framework and assets.
        platform::RunLoop::resetMain({options.virtualTime ? platform::TimeMode::Virtual : platform::TimeMode::Real});
        platform::RunLoop& loop = platform::RunLoop::main();
        game::Animations::registerTransitions();

        FrameworkOptions frameworkOptions;
        frameworkOptions.stageWidth = stageWidth;
        frameworkOptions.stageHeight = stageHeight;
        frameworkOptions.skipUnchangedFrames = true;
#ifndef NDEBUG
        frameworkOptions.simulateMultitouch = true;
#endif
        Framework framework([] { return std::make_shared<Container>(); }, &window, loop, frameworkOptions);
        sdl::SdlEventPump pump(framework, window, loop);
        framework.start();

        // The scene joins the root once its assets are in; frames run meanwhile.
        AssetManager assets(loop);
        assets.enqueue(options.assets + "/textures/any");
        assets.enqueue(options.assets + "/textures/2x", 2);
        assets.enqueue(options.assets + "/fonts/bmp");
        assets.enqueue(options.assets + "/particle-systems");
        framework.setShowStats(options.stats);
        std::shared_ptr<demo::DemoScene> scene;
        auto showScene = [&] {
            // May be called repeatedly: it does nothing once the scene exists, or while the title
            // texture or the root is missing.
            if (scene || !assets.getTexture("title") || !framework.root())
                return;
            if (!options.pieces.empty()) {
                demo::PieceGallery gallery(assets, framework);
                for (const auto& path : gallery.shoot(options.pieces, options.piece))
                    std::printf("Screenshot %s\n", path.string().c_str());
                // Ends the run with scene still null, so the demo scene is never built in this
                // mode.
                loop.stop();
                return;
            }
            scene = std::make_shared<demo::DemoScene>(assets, framework.juggler(), stageWidth, stageHeight);
            // The cast holds because the factory given to the framework makes the root a
            // Container.
            static_cast<Container*>(framework.root())->addChild(scene);
        };
        bool loaded = false;
        assets.loadQueue([&] {
            loaded = true;
            showScene();
        });
        // Covers a root that is created after the assets are in. The loaded flag keeps the scene
        // from being built while the queue is only partly loaded, even if the title texture is
        // already there.
        framework.addEventListener(Event::ROOT_CREATED, [&](Event&) {
            if (loaded)
                showScene();
        });

        loop.setInterval(1000, [&] {
            if (scene)
                scene->showDrawCalls(framework.statistics().drawCalls);
        });

        ScriptRunner runner(framework, loop);
        if (!options.script.empty()) {
            runner.loadFile(options.script);
            runner.start();
        }
        // The screenshot is taken --at seconds after the scene appeared.
        std::function<void()> shoot, waitForScene;
        if (!options.screenshot.empty()) {
            shoot = [&] {
                platform::Bitmap shot = framework.screenshot();
                // Sets bytes 3, 7, 11 and so on, the fourth of each pixel, to 255 so that the PNG
                // is opaque.
                for (std::size_t i = 3; i < shot.pixels.size(); i += 4)
                    shot.pixels[i] = 255;
                platform::FileSystem::writeFileAtomic(options.screenshot, platform::ImageCodec::encodePng(shot));
                std::printf("Screenshot %s: %dx%d, %d draw calls\n", options.screenshot.c_str(), shot.width,
                            shot.height, framework.statistics().drawCalls);
                loop.stop();
            };
            // Looks for the scene every 10 ms by scheduling itself again, which is why it is a
            // named std::function. With --at 1.5 the shot comes 1500 ms after the check that finds
            // the scene.
            waitForScene = [&] {
                if (scene)
                    loop.setTimeout(options.at * 1000, shoot);
                else
                    loop.setTimeout(10, waitForScene);
            };
            waitForScene();
        }
        // Counts from here, not from the scene's appearance, so a short time can end the run
        // before the screenshot. Zero or less sets no timer.
        if (options.exitAfter > 0)
            loop.setTimeout(options.exitAfter * 1000, [&] { loop.stop(); });
        loop.run();
    } catch (const std::exception& e) {
        std::cerr << "quibly-display-demo: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
