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

#include "BenchImageFile.h"

#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/data/ImageData.h"
#include "game/kit/Animations.h"
#include "game/level/Level.h"
#include "game/level/LevelImage.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/scene/Container.h"
#include "platform/display/scene/Painter.h"
#include "platform/display/sdl/SdlWindow.h"
#include "platform/fs/Directories.h"
#include "platform/runtime/Device.h"
#include "platform/runtime/RunLoop.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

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

// A level brought to the state measured: in play, two differences found, a hint just
// shown.
struct LevelInPlay {
    std::unique_ptr<display::Framework> framework;
    std::shared_ptr<game::Level> level;

    explicit LevelInPlay(display::Window* window)
    {
        prepareGame();
        auto data = std::make_shared<game::ImageData>(bench::benchImageFile(1024));
        bool loaded = false;
        data->load([&] { loaded = true; });
        platform::RunLoop::main().runUntil([&] { return loaded; }, 60000);
        framework = std::make_unique<display::Framework>([] { return std::make_shared<display::Container>(); }, window,
                                                         platform::RunLoop::main(), display::FrameworkOptions{320, 480});
        framework->start();
        platform::RunLoop::main().runUntil([&] { return framework->root() != nullptr; }, 1000);
        auto* root = static_cast<display::Container*>(framework->root());
        level = root->addChild(std::make_shared<game::Level>(game::Level::Definition{
            .width = 320, .height = 480, .imageData = data, .numDiffs = 4, .numPlayableImages = 20, .numWildcards = 3}));
        level->setup(0, game::GameMode::classic());
        root->addEventListener(display::Event::ENTER_FRAME, [this](display::Event& e) { level->advanceTime(e.data().toNumber()); });
        level->activate();
        tap(160, 120);  // lifts the cover
        advanceUntil([&] { return !level->isPaused(); });
        for (int i = 0; i < 2; ++i) {
            display::Rectangle area = level->lowerImage().getDifferenceBoundsAt(i);
            tap(area.x + area.width / 2, level->lowerImage().y() + area.y + area.height / 2);
        }
        advanceUntil([&] { return level->sparkleLayer().numChildren() == 2; });
    }
    ~LevelInPlay()
    {
        level->removeFromParent(display::Dispose::Yes);
        level.reset();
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

} // namespace
