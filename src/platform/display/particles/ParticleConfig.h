#pragma once

#include "platform/display/geom/Point.h"
#include "platform/display/scene/BlendMode.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

// What a particle system emits, as the game's particle files describe it (the asset
// folder "particle-systems", one JSON object per effect; docs/architecture.md, Assets):
// how many particles live at once, for how long the emitter runs, each particle's
// lifespan, direction and speed, the accelerations on it, its size, rotation and
// colour at its birth and its death. A value with a variance is drawn uniformly from
// value ± variance for each particle. Angles in degrees (0 points right, 90 down),
// lengths in points, times in seconds, colours 0..1 with straight alpha.
//
// fromJson keeps the defaults for keys that are missing and throws
// std::invalid_argument, naming the key, for a value of the wrong kind.

namespace display {

struct ParticleConfig {
    struct Rgba {
        double r = 1, g = 1, b = 1, a = 1;
    };

    std::string texture;
    int maxParticles = 50;
    double duration = -1;  // negative: until stopped
    double lifespan = 1;
    double lifespanVariance = 0;
    double emitAngle = 0;
    double emitAngleVariance = 0;
    double speed = 0;
    double speedVariance = 0;
    Point gravity;
    double radialAcceleration = 0;
    double radialAccelerationVariance = 0;
    double tangentialAcceleration = 0;
    double tangentialAccelerationVariance = 0;
    Point sourcePositionVariance;
    double startSize = 10;
    double startSizeVariance = 0;
    double endSize = 10;
    double endSizeVariance = 0;
    double startRotation = 0;
    double startRotationVariance = 0;
    double endRotation = 0;
    double endRotationVariance = 0;
    Rgba startColor;
    Rgba startColorVariance{0, 0, 0, 0};
    Rgba endColor{1, 1, 1, 0};
    Rgba endColorVariance{0, 0, 0, 0};
    BlendMode blend = BlendMode::Normal;

    static ParticleConfig fromJson(const nlohmann::json& object);
};

} // namespace display
