/*
 * Parses particle configurations from JSON and steps particle systems by hand, without a window or
 * a texture. Time moves through advanceTime() alone, mostly in the 1/60 s steps of run(), so the
 * number of particles, the moment of completion and the positions can be compared with values
 * worked out on paper. A system is built from a parsed configuration, started, advanced, and then
 * read through its particle count, vertex data and bounds.
 */
#include "platform/display/particles/ParticleSystem.h"
#include "platform/fs/FileSystem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace display;

namespace {
ParticleConfig parse(const char* json)
{
    return ParticleConfig::fromJson(nlohmann::json::parse(json));
}

void run(ParticleSystem& system, double seconds)
{
    // The 1e-9 keeps rounding errors in the summed t from adding a step: 0.5 s is 30 steps even if
    // they add up to slightly less than 0.5. A time that is no multiple of 1/60 is rounded up to
    // the next step.
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60)
        system.advanceTime(1.0 / 60);
}
} // namespace

TEST(ParticleConfig, TheGamesEffectsParseAndMistakesAreNamed)
{
    for (const char* name : {"sparkles", "confetti", "flashlights"}) {
        auto text = platform::FileSystem::readTextFile(std::string(QUIBLY_SOURCE_DIR "/assets/particle-systems/") + name +
                                                       ".json");
        ParticleConfig c = ParticleConfig::fromJson(nlohmann::json::parse(text));
        // Each effect names a texture that is called like its own file.
        EXPECT_EQ(c.texture, name);
        EXPECT_GT(c.maxParticles, 0);
    }
    ParticleConfig flash = parse(R"({"blend": "add", "startColor": [1, 0.5, 0, 1], "gravity": [0, 9]})");
    EXPECT_EQ(flash.blend, BlendMode::Add);
    EXPECT_DOUBLE_EQ(flash.startColor.g, 0.5);
    EXPECT_DOUBLE_EQ(flash.gravity.y, 9);
    EXPECT_EQ(flash.maxParticles, 50);  // missing keys keep their defaults

    // One mistake per case: a wrong type, a short list, an unknown blend mode, two numbers out of
    // range and a root that is no object. A lifespan of 0 would also leave no emission rate, which
    // is maxParticles divided by it.
    for (const char* bad : {R"({"speed": "fast"})", R"({"gravity": [1]})", R"({"blend": "screen"})",
                            R"({"lifespan": 0})", R"({"maxParticles": -3})", "[]"}) {
        EXPECT_THROW(parse(bad), std::invalid_argument) << bad;
    }
    try {
        parse(R"({"startColor": [1, 1, 1]})");
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("startColor"), std::string::npos);
    }
}

TEST(ParticleSystem, EmitsAtItsRateForItsDurationAndCompletesOnce)
{
    // 30 particles over a lifespan of 1.5 s: 20 a second.
    ParticleSystem system(parse(R"({"maxParticles": 30, "lifespan": 1.5, "duration": 2})"), nullptr);
    system.setRandomSeed(1);
    int completions = 0;
    system.addEventListener(Event::COMPLETE, [&](Event&) { ++completions; });
    system.start();
    run(system, 0.5);
    // 0.5 s at 20 a second makes 10, give or take one for where the step falls.
    EXPECT_NEAR(system.numParticles(), 10, 1);
    run(system, 1.6);
    EXPECT_FALSE(system.isEmitting());
    // At 2.1 s emission ended 0.1 s ago and the particles born after 0.6 s are alive: 1.4 s x 20 =
    // 28. Each of them has four vertices.
    EXPECT_LE(system.numParticles(), 30);  // maxParticles at a time
    EXPECT_GT(system.numParticles(), 20);
    EXPECT_EQ(system.vertexData().size(), std::size_t(system.numParticles()) * 4);
    run(system, 1.2);  // 3.3 s: the last ones, born at 2 s, live until 3.5 s
    EXPECT_EQ(completions, 0);
    // Now at 3.6 s, past the death of the last particle; completion waits for that and not for the
    // end of emission.
    run(system, 0.3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(system.numParticles(), 0);
    run(system, 1);
    EXPECT_EQ(completions, 1);

    // Forever, until stopped; stopping with the particles cleared completes nothing.
    system.start(-1);
    run(system, 10);
    EXPECT_TRUE(system.isEmitting());
    system.stop(display::ParticleSystem::Particles::Clear);
    run(system, 1);
    EXPECT_EQ(system.numParticles(), 0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(system.hitTest({0, 0}), nullptr);
}

TEST(ParticleSystem, ParticlesMoveFromTheEmitterAndChangeColourAndSize)
{
    ParticleSystem system(parse(R"({"maxParticles": 1, "lifespan": 1, "speed": 100, "emitAngle": 90,
        "gravity": [50, 0], "startSize": 10, "endSize": 20, "startColor": [1, 0, 0, 1], "endColor": [0, 0, 1, 0]})"),
                          nullptr);
    system.setEmitterPosition(5, 5);
    // Emission is over after the single step that follows, so one particle remains, about half way
    // through its lifespan of 1 s after the run.
    system.start(0.01);
    system.advanceTime(0.01);
    run(system, 0.5);
    ASSERT_EQ(system.numParticles(), 1);
    Rectangle b = system.bounds(&system);
    // Straight down at 100 points/s, drifting right with gravity; size on its way to 20.
    EXPECT_NEAR(b.y + b.height / 2, 5 + 50, 2);
    // Gravity adds half of 50 x 0.5² = 6.25 points, which puts the centre at x = 11.25.
    EXPECT_NEAR(b.x + b.width / 2, 5 + 0.5 * 50 * 0.25, 1.5);
    EXPECT_NEAR(b.width, 15, 0.5);
    const Vertex& v = system.vertexData()[0];
    // Half way through its life each value is midway between start and end: red falls from 255 to
    // 128, blue rises from 0 to 128, and alpha is 0.5.
    EXPECT_NEAR(Color::red(v.color), 128, 4);
    EXPECT_NEAR(Color::blue(v.color), 128, 4);
    EXPECT_NEAR(v.alpha, 0.5, 0.02);
}
