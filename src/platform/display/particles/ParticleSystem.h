#pragma once

#include "platform/display/anim/Animatable.h"
#include "platform/display/particles/ParticleConfig.h"
#include "platform/display/scene/Mesh.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

// An emitter of textured particles (sparkles, confetti, flashlights): a mesh of one
// quad per living particle, rebuilt every step, so a system is one batch and batches
// with its neighbours that share its texture and blend mode.
//
// It moves only when advanced: add it to the animation clock it should run on (a
// level's, a dialog's). start() emits at maxParticles / lifespan particles a second,
// for a duration or until stop(); particles live on after the emitter stops. When the
// emitter has stopped and the last particle died, "complete" is dispatched (not
// bubbling), once per start. Particles live in the system's own space, around the
// emitter position; the system takes no touches.
//
// Random draws come from a generator of its own (seeded from the system's random
// source; setRandomSeed makes a run repeatable). A steady system allocates nothing.

namespace display {

class ParticleSystem : public Mesh, public Animatable {
public:
    static constexpr double FOREVER = std::numeric_limits<double>::infinity();

    ParticleSystem(ParticleConfig config, std::shared_ptr<Texture> texture);

    // The configuration is read at each emission: changes apply to new particles.
    ParticleConfig& config() { return config_; }
    const ParticleConfig& config() const { return config_; }

    // Emits for duration seconds (negative: FOREVER); without one, for the
    // configuration's duration (negative there too: FOREVER).
    void start(double duration = std::numeric_limits<double>::quiet_NaN());
    // Stops emitting; with Particles::Clear the living ones go too (no "complete").
    enum class Particles { Keep, Clear };
    void stop(Particles particles = Particles::Keep);
    bool isEmitting() const { return emitting_; }
    int numParticles() const { return int(particles_.size()); }

    double emitterX() const { return emitterX_; }
    double emitterY() const { return emitterY_; }
    void setEmitterPosition(double x, double y);
    void setRandomSeed(std::uint64_t seed);

    void advanceTime(double passedSeconds) override;

    DisplayObject* hitTest(const Point&) override { return nullptr; }

private:
    struct Particle {
        double x, y, startX, startY;
        double vx, vy;
        double radialAcceleration, tangentialAcceleration;
        double size, sizeDelta;
        double rotation, rotationDelta;  // radians
        double r, g, b, a, dr, dg, db, da;
        double timeLeft;
    };

    double random();                       // [0, 1)
    double vary(double value, double variance);
    void spawn();
    void rebuildMesh();

    ParticleConfig config_;
    std::vector<Particle> particles_;
    double emitterX_ = 0;
    double emitterY_ = 0;
    double emissionLeft_ = 0;
    double frameTime_ = 0;
    bool emitting_ = false;
    bool completionDue_ = false;
    std::uint64_t random_;
};

} // namespace display
