// A frame of 1,000 images from one atlas and 2,000 glyphs of text (100 short text
// fields), painted with batching and, in the same run, without it: the CPU time of
// traversing the tree and building the frame's batches (GPU excluded), with the draw
// calls each way. The next cases render the frame on the real GL renderer (llvmpipe
// headless), batched and not: in a tiny window (the CPU cost of painting and GL calls)
// and at a phone's size.
//
// The extras scene: 100 images and 10 texts inside two nested masks, a logo drawn
// through a cached glow, and a particle system of 200 particles advanced every frame;
// painted alone, and rendered on GL like the first.

#include "platform/display/filters/DropShadowFilter.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/particles/ParticleSystem.h"
#include "platform/display/scene/Image.h"
#include "platform/display/scene/Painter.h"
#include "platform/display/scene/PixelCoverage.h"
#include "platform/display/scene/Quad.h"
#include "platform/display/scene/Stage.h"
#include "platform/display/sdl/SdlWindow.h"
#include "platform/display/text/Font.h"
#include "platform/display/text/TextField.h"
#include "platform/display/textures/TextureAtlas.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

// Every allocation of the program is counted, so a frame can show that it needs none.
// (The replacement pair is malloc and free underneath, which GCC cannot see.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> allocations{0};
}
void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

using namespace display;

namespace {
constexpr int kImages = 1000;
constexpr int kTexts = 100;
constexpr int kGlyphsPerText = 20;

std::string regionName(int i)
{
    std::string name = "r";
    name += std::to_string(i);
    return name;
}

void buildScene(Stage& stage)
{
    static bool fonts = [] {
        Font::registerFont("Ubuntu-R", "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf");
        return true;
    }();
    (void)fonts;
    // One 512 x 512 atlas of 64 regions.
    auto sheet = Texture::fromColor(512, 512, Color::WHITE);
    TextureAtlas atlas(sheet);
    for (int i = 0; i < 64; ++i)
        atlas.addRegion(regionName(i), {double(i % 8) * 64, double(i / 8) * 64, 64, 64});
    auto images = stage.addChild(std::make_shared<Container>());
    for (int i = 0; i < kImages; ++i) {
        auto image = images->addChild(std::make_shared<Image>(atlas.texture(regionName(i % 64))));
        image->setPosition(i % 40 * 8, i / 40 * 18);
        image->setScale(0.25);
        image->setRotation(i * 0.01);
        image->setColor(i % 2 ? 0xFFC30B : 0xFFFFFF);
    }
    TextFormat format;
    format.font = "Ubuntu-R";
    format.size = 12;
    format.color = 0x000000;
    auto texts = stage.addChild(std::make_shared<Container>());
    for (int i = 0; i < kTexts; ++i) {
        std::string text = "Level ";
        text += std::to_string(100 + i);
        text += " score 9876";
        text.resize(kGlyphsPerText, 'x');
        auto field = texts->addChild(std::make_shared<TextField>(160, 16, text, format));
        field->setPosition(i % 2 * 160, i / 2 * 9);
    }
}

// Two nested masks around images and texts, a cached glow, 200 particles (already
// flowing: advanced for three seconds). Returns the particle system to advance.
std::shared_ptr<ParticleSystem> buildExtrasScene(Stage& stage)
{
    buildScene(stage);  // for the fonts and the atlas; then only a part of it is kept
    auto images = std::dynamic_pointer_cast<Container>(stage.childAt(0));
    auto texts = std::dynamic_pointer_cast<Container>(stage.childAt(1));
    images->removeChildren(100, -1, display::Dispose::Yes);
    texts->removeChildren(10, -1, display::Dispose::Yes);
    auto outer = stage.addChildAt(std::make_shared<Container>(), 0);
    outer->setMask(std::make_shared<Quad>(300, 400));
    auto inner = outer->addChild(std::make_shared<Container>());
    auto innerMask = std::make_shared<Quad>(260, 300);
    innerMask->setPosition(20, 20);
    inner->setMask(innerMask);
    inner->addChild(images);
    inner->addChild(texts);
    TextFormat format;
    format.font = "Ubuntu-R";
    format.size = 40;
    format.color = 0x9E0000;
    auto logo = stage.addChild(std::make_shared<TextField>(300, 60, "Quibly!", format));
    logo->setPosition(10, 400);
    auto glow = DropShadowFilter::glow(Color::WHITE, 0.5, 1);
    glow->cache();
    logo->setFilter(glow);
    ParticleConfig config;
    config.maxParticles = 200;
    config.lifespan = 2;
    config.speed = 40;
    config.emitAngleVariance = 180;
    config.sourcePositionVariance = {100, 100};
    auto particles = stage.addChild(std::make_shared<ParticleSystem>(config, Texture::fromColor(8, 8, Color::WHITE)));
    particles->setEmitterPosition(160, 240);
    particles->setRandomSeed(1);
    particles->start();
    for (int i = 0; i < 180; ++i)
        particles->advanceTime(1.0 / 60);
    return particles;
}

void paintFrame(benchmark::State& state)
{
    const bool batching = state.range(0) != 0;
    Stage stage(320, 480);
    buildScene(stage);
    Painter painter;
    painter.setBatchingEnabled(batching);
    auto paint = [&] {
        painter.beginFrame();
        painter.beginPass({0, 0, 640, 960}, 320, 480, display::Clear::Yes);
        painter.renderRoot(stage);
        painter.finishFrame();
    };
    paint();  // glyphs into the atlas, buffers to their size
    long before = allocations.load();
    for (auto _ : state) {
        paint();
        benchmark::DoNotOptimize(painter.renderList().vertices.data());
    }
    state.counters["allocsPerFrame"] = double(allocations.load() - before) / double(state.iterations());
    state.counters["drawCalls"] = painter.statistics().drawCalls;
    state.counters["objects"] = painter.statistics().drawnObjects;
    state.counters["vertices"] = double(painter.renderList().vertices.size());
    state.SetLabel(batching ? "batched" : "one draw call per object");
}
BENCHMARK(paintFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// What the frame's statistic of filled pixels costs the painter, of the same frame.
void countCoveredPixels(benchmark::State& state)
{
    Stage stage(320, 480);
    buildScene(stage);
    Painter painter;
    painter.beginFrame();
    painter.beginPass({0, 0, 640, 960}, 320, 480, display::Clear::Yes);
    painter.renderRoot(stage);
    painter.finishFrame();
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelCoverage::count(painter.renderList()));
    state.counters["triangles"] = double(painter.renderList().indices.size() / 3);
}
BENCHMARK(countCoveredPixels)->Unit(benchmark::kMicrosecond);

// range(0): batching on or off; range(1): window width in pixels. A tiny window leaves
// llvmpipe almost nothing to fill, so the time is the CPU's: painting plus GL calls.
void renderFrameOnGl(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const int width = int(state.range(1));
    sdl::SdlWindow window({"bench", width, width * 3 / 2, true});
    platform::RunLoop loop({platform::TimeMode::Virtual});
    Framework framework([] { return std::make_shared<Container>(); }, &window, loop, {320, 480});
    buildScene(framework.stage());
    framework.painter().setBatchingEnabled(state.range(0) != 0);
    framework.render();
    long before = allocations.load();
    for (auto _ : state)
        framework.render();
    state.counters["allocsPerFrame"] = double(allocations.load() - before) / double(state.iterations());
    state.counters["drawCalls"] = framework.statistics().drawCalls;
    state.SetLabel(std::string(state.range(0) ? "batched" : "unbatched") +
                   (width < 100 ? ", llvmpipe, 8 x 12 pixels" : ", llvmpipe, 640 x 960 pixels"));
}
BENCHMARK(renderFrameOnGl)->Args({1, 8})->Args({0, 8})->Args({1, 640})->Args({0, 640})->Unit(benchmark::kMillisecond);
void paintExtrasFrame(benchmark::State& state)
{
    Stage stage(320, 480);
    auto particles = buildExtrasScene(stage);
    Painter painter;
    auto frame = [&] {
        particles->advanceTime(1.0 / 60);
        painter.beginFrame(&stage);
        painter.beginPass({0, 0, 640, 960}, 320, 480, display::Clear::Yes);
        painter.renderRoot(stage);
        painter.finishFrame();
    };
    frame();  // the glow's passes, once: it is cached from then on
    frame();
    long before = allocations.load();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(painter.renderList().vertices.data());
    }
    state.counters["allocsPerFrame"] = double(allocations.load() - before) / double(state.iterations());
    state.counters["drawCalls"] = painter.statistics().drawCalls;
    state.counters["particles"] = particles->numParticles();
    state.SetLabel("2 nested masks, cached glow, 200 particles: advance and paint");
}
BENCHMARK(paintExtrasFrame)->Unit(benchmark::kMicrosecond);

void renderExtrasFrameOnGl(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const int width = int(state.range(0));
    sdl::SdlWindow window({"bench", width, width * 3 / 2, true});
    platform::RunLoop loop({platform::TimeMode::Virtual});
    Framework framework([] { return std::make_shared<Container>(); }, &window, loop, {320, 480});
    auto particles = buildExtrasScene(framework.stage());
    framework.render();
    framework.render();
    long before = allocations.load();
    for (auto _ : state) {
        particles->advanceTime(1.0 / 60);
        framework.render();
    }
    state.counters["allocsPerFrame"] = double(allocations.load() - before) / double(state.iterations());
    state.counters["drawCalls"] = framework.statistics().drawCalls;
    state.SetLabel(width < 100 ? "extras, llvmpipe, 8 x 12 pixels" : "extras, llvmpipe, 640 x 960 pixels");
}
BENCHMARK(renderExtrasFrameOnGl)->Arg(8)->Arg(640)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
