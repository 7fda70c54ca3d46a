// One frame of a level in play on a phone's stage (320 x 480 points): both images over
// a real photo, the HUD with three wildcards, the score and the time bar, two found
// markers and a hint's sparkles (two emitters), each frame 1/60 s on the level's clock.
// Measured over the 120 frames that the sparkles run:
//  - logic and painting: the frame's game logic (touches, the level, HUD, markers and
//    particles advancing) and the painter's pass over the tree into batches, no GPU;
//  - on llvmpipe in a tiny window: the same plus uploading and issuing the draw calls,
//    with almost nothing to fill, so the time is the CPU's;
//  - on llvmpipe at a phone's 640 x 960 pixels: the whole frame, the software
//    rasteriser's filling included.
// The draw calls are the frame's.
//
// The frame of play as the player sees it, on a phone of 750 x 1334 pixels (375 x 667
// points): the application's background photo, the session's frosted backdrop and
// the level in its 3D strip, as the root and the session stack them. Its CPU time per
// frame, the GL driver's threads included and the frame finished on the GPU, beside
// its floor in the same iteration: one opaque photo over the whole screen.
//
//   build/bin/bench_game --benchmark_filter=PlayFrame --benchmark_repetitions=5
//
// Counters: floor_ms, ratio (the median over the iterations of frame / floor), screens
// (the pixels the frame fills, in screens), drawCalls. The second case draws what the
// level hides as well, for comparison.

#include "BenchImageFile.h"

#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/data/ImageData.h"
#include "game/kit/Animations.h"
#include "game/kit/Background.h"
#include "game/kit/MilkGlass.h"
#include "game/level/Level.h"
#include "game/level/LevelImage.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/scene/Container.h"
#include "platform/display/scene/Container3D.h"
#include "platform/display/scene/Image.h"
#include "platform/display/scene/Painter.h"
#include "platform/display/scene/RenderDevice.h"
#include "platform/display/scene/Stage.h"
#include "platform/display/sdl/SdlWindow.h"
#include "platform/fs/Directories.h"
#include "platform/runtime/Device.h"
#include "platform/runtime/RunLoop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kSparkleFrames = 120;

// The game's assets, settings and texts, once for the run.
void prepareGame()
{
    static bool prepared = [] {
        static std::filesystem::path root = std::filesystem::temp_directory_path() / "quibly-bench-level-device";
        platform::Directories::useDeviceRoot(root);
        platform::Directories::setApplicationDirectory(QUIBLY_SOURCE_DIR);
        platform::Device::setPreferredLanguages({"en"});
        platform::RunLoop::resetMain({platform::TimeMode::Virtual});
        game::Config::init();
        game::Animations::registerTransitions();
        bool loaded = false;
        game::Assets::loadBasicAssets(2, [&] { game::Assets::loadSupplementAssets([&] { loaded = true; }); });
        platform::RunLoop::main().runUntil([&] { return loaded; }, 60000);
        return true;
    }();
    (void)prepared;
}

// What lies under a level in a session: none, or the root's background photo and the
// session's frosted backdrop with the level in its 3D strip.
enum class Layers { LevelOnly, Session };

// A level brought to the state measured: in play, two differences found, a hint just
// shown.
struct LevelInPlay {
    std::unique_ptr<display::Framework> framework;
    std::shared_ptr<game::Background> background;
    std::shared_ptr<game::Level> level;

    explicit LevelInPlay(display::Window* window, double width = 320, double height = 480,
                         Layers layers = Layers::LevelOnly)
    {
        prepareGame();
        auto data = std::make_shared<game::ImageData>(bench::benchImageFile(1024));
        bool loaded = false;
        data->load([&] { loaded = true; });
        platform::RunLoop::main().runUntil([&] { return loaded; }, 60000);
        framework = std::make_unique<display::Framework>([] { return std::make_shared<display::Container>(); }, window,
                                                         platform::RunLoop::main(), display::FrameworkOptions{width, height});
        framework->start();
        platform::RunLoop::main().runUntil([&] { return framework->root() != nullptr; }, 1000);
        auto* root = static_cast<display::Container*>(framework->root());
        level = std::make_shared<game::Level>(game::Level::Definition{
            .width = width, .height = height, .imageData = data, .numDiffs = 4, .numPlayableImages = 20, .numWildcards = 3});
        if (layers == Layers::LevelOnly) {
            root->addChild(level);
        } else {
            // As the root and the session in play place them (Game::OVERLAP, the pause
            // board's width).
            constexpr double kOverlap = 60;
            background = root->addChild(std::make_shared<game::Background>(width, height));
            background->setBlendMode(display::BlendMode::None);
            game::MilkGlass::setBackground(background);
            auto glass = root->addChild(std::make_shared<game::MilkGlass>(3 * width, height + 2 * kOverlap));
            glass->setPosition(-game::Level::OUTER_MARGIN - std::clamp(0.9 * width, 300.0, 450.0), -kOverlap);
            auto strip = root->addChild(std::make_shared<display::Container3D>());
            strip->setPosition(width / 2, height / 2);
            strip->addChild(level);
            level->setPosition(-width / 2, -height / 2);
        }
        level->setup(0, game::GameMode::classic());
        root->addEventListener(display::Event::ENTER_FRAME, [this](display::Event& e) { level->advanceTime(e.data().toNumber()); });
        level->activate();
        tap(160, 120);  // lifts the cover
        advanceUntil([&] { return !level->isPaused(); });
        for (int i = 0; i < 2; ++i) {
            display::Rectangle area = level->lowerImage().getDifferenceBoundsAt(i);
            display::Point at = level->localToGlobal(
                {area.x + area.width / 2, level->lowerImage().y() + area.y + area.height / 2});
            tap(at.x, at.y);
        }
        advanceUntil([&] { return level->sparkleLayer().numChildren() == 2; });
    }
    ~LevelInPlay()
    {
        level->removeFromParent(display::Dispose::Yes);
        level.reset();
        background.reset();
        framework.reset();
    }

    void tap(double x, double y)
    {
        static int finger = 0;
        framework->touchProcessor().enqueue(++finger, display::TouchPhase::Began, x, y);
        advance(3);
        framework->touchProcessor().enqueue(finger, display::TouchPhase::Ended, x, y);
        advance(3);
    }
    // Frames by hand, the run loop's timers between them (the level's waits run 1 ms later).
    void advance(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            framework->advanceTime(kFrame);
            platform::RunLoop::main().runFor(kFrame * 1000);
        }
    }
    template <typename Pred>
    void advanceUntil(Pred done)
    {
        for (int i = 0; i < 60 * 60 && !done(); ++i)
            advance(1);
    }
};

void BM_LevelFrameLogicAndPainting(benchmark::State& state)
{
    LevelInPlay scene(nullptr);
    display::Painter painter;
    auto paint = [&] {
        painter.beginFrame();
        painter.beginPass({0, 0, 640, 960}, 320, 480, display::Clear::Yes);
        painter.renderRoot(scene.framework->stage());
        painter.finishFrame();
    };
    paint();
    for (auto _ : state) {
        scene.framework->advanceTime(kFrame);
        paint();
        benchmark::DoNotOptimize(painter.renderList().vertices.data());
    }
    state.counters["drawCalls"] = painter.statistics().drawCalls;
    state.counters["objects"] = painter.statistics().drawnObjects;
    state.counters["sparkles"] = scene.level->sparkleLayer().numChildren();
}
BENCHMARK(BM_LevelFrameLogicAndPainting)->Iterations(kSparkleFrames)->Unit(benchmark::kMicrosecond);

// range(0): window width in pixels.
void BM_LevelFrameOnGl(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const int width = int(state.range(0));
    display::sdl::SdlWindow window({"bench", width, width * 3 / 2, true});
    LevelInPlay scene(&window);
    scene.framework->render();
    for (auto _ : state) {
        scene.framework->advanceTime(kFrame);
        scene.framework->render();
    }
    state.counters["drawCalls"] = scene.framework->statistics().drawCalls;
    state.counters["objects"] = scene.framework->statistics().drawnObjects;
    state.counters["sparkles"] = scene.level->sparkleLayer().numChildren();
    state.SetLabel(width < 100 ? "llvmpipe, 8 x 12 pixels" : "llvmpipe, 640 x 960 pixels");
}
BENCHMARK(BM_LevelFrameOnGl)->Arg(8)->Arg(640)->Iterations(kSparkleFrames)->Unit(benchmark::kMillisecond);

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// range(0): 1 skips what opaque layers hide (the game), 0 draws it all the same.
void BM_PlayFrame(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    constexpr double kWidth = 375, kHeight = 667;
    display::sdl::SdlWindow window({"bench", 750, 1334, true});
    LevelInPlay scene(&window, kWidth, kHeight, Layers::Session);
    const bool skips = state.range(0) != 0;
    scene.framework->painter().setHiddenLayers(skips ? display::Painter::HiddenLayers::Skipped
                                                     : display::Painter::HiddenLayers::Drawn);
    auto* root = static_cast<display::Container*>(scene.framework->root());
    // The floor: the photo alone, opaque, over the whole screen.
    auto floor = root->addChild(std::make_shared<display::Image>(scene.background->texture()));
    floor->setBlendMode(display::BlendMode::None);
    floor->resize(kWidth, kHeight);
    auto frame = [&](bool play) {
        for (int i = 0; i < root->numChildren(); ++i)
            root->childAt(i)->setVisible((root->childAt(i).get() == floor.get()) != play);
        double start = processCpuMs();
        scene.framework->advanceTime(kFrame);
        scene.framework->render();
        window.renderDevice()->finish();
        return processCpuMs() - start;
    };
    frame(true);
    frame(false);
    double floorMs = 0, screens = 0;
    int drawCalls = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        double ms = frame(true);
        screens = scene.framework->painter().coveredPixels() / (750.0 * 1334.0);
        drawCalls = scene.framework->statistics().drawCalls;
        double floorFrame = frame(false);
        state.SetIterationTime(ms / 1000);
        floorMs += floorFrame;
        ratios.push_back(ms / floorFrame);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["floor_ms"] = floorMs / double(state.iterations());
    state.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["screens"] = screens;
    state.counters["drawCalls"] = drawCalls;
    state.SetLabel(skips ? "hidden layers skipped" : "hidden layers drawn");
}
BENCHMARK(BM_PlayFrame)->Arg(1)->Arg(0)->Iterations(kSparkleFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
