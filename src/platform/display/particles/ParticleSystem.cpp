/*
 * Simulates particles on the CPU and rewrites a mesh of quads from them at every step. After
 * start, advanceTime ages and moves the living particles, spawns new ones for the time passed,
 * rebuilds the mesh and last of all reports completion. Spawning fixes a particle's random choices
 * and turns its start and end values into rates per second, so a step only has to add them up.
 */
#include "platform/display/particles/ParticleSystem.h"

#include "platform/runtime/SecureRandom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace display {

namespace {
constexpr double kDegrees = std::numbers::pi / 180;

// Clamping matters because variances can push a colour outside 0..1, which would wrap around in a
// byte. For example 0.5 gives 127.5, rounded to 128.
std::uint8_t channel(double v)
{
    return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}
} // namespace

ParticleSystem::ParticleSystem(ParticleConfig config, std::shared_ptr<Texture> texture)
    : Mesh(VertexData(), IndexData(), std::move(texture)), config_(std::move(config))
{
    setTouchable(false);
    setBlendMode(config_.blend);
    std::uint8_t seed[8];
    platform::SecureRandom::fill(seed, sizeof(seed));
    random_ = 0;
    for (std::uint8_t b : seed)
        random_ = (random_ << 8) | b;
    // A xorshift generator never leaves the state zero, so every draw would be 0; any other
    // constant would do here.
    if (random_ == 0)
        random_ = 0x9E3779B97F4A7C15ull;
    particles_.reserve(std::size_t(std::max(0, config_.maxParticles)));
}

void ParticleSystem::setRandomSeed(std::uint64_t seed)
{
    random_ = seed ? seed : 0x9E3779B97F4A7C15ull;
}

double ParticleSystem::random()
{
    // xorshift64*: plenty for where a sparkle goes, and cheap enough per particle.
    random_ ^= random_ >> 12;
    random_ ^= random_ << 25;
    random_ ^= random_ >> 27;
    // The top 53 bits over 2^53 fit a double exactly, so the result never rounds up to 1.
    return double((random_ * 0x2545F4914F6CDD1Dull) >> 11) / double(1ull << 53);
}

// With value 10, variance 4 and a draw of 0.75 this gives 10 + 4 * 0.5 = 12. A zero variance takes
// no draw, so changing one from or to zero shifts the later draws of a seeded run.
double ParticleSystem::vary(double value, double variance)
{
    return variance == 0 ? value : value + variance * (random() * 2 - 1);
}

void ParticleSystem::setEmitterPosition(double x, double y)
{
    emitterX_ = x;
    emitterY_ = y;
}

void ParticleSystem::start(double duration)
{
    // NaN stands for "no duration given"; it has to be replaced before the comparison below, which
    // would be false for it.
    if (std::isnan(duration))
        duration = config_.duration;
    emissionLeft_ = duration < 0 ? FOREVER : duration;
    emitting_ = true;
    completionDue_ = true;
    // Drops the emission time carried over from an earlier run, so the first particle is due at
    // once.
    frameTime_ = 0;
}

void ParticleSystem::stop(Particles particles)
{
    emitting_ = false;
    emissionLeft_ = 0;
    // With Keep, completionDue_ stays set and advanceTime dispatches "complete" once the last
    // particle has died.
    if (particles == Particles::Clear) {
        particles_.clear();
        completionDue_ = false;
        rebuildMesh();
    }
}

void ParticleSystem::spawn()
{
    const ParticleConfig& c = config_;
    Particle p;
    // The floor keeps the divisions by life below finite, even when the variance exceeds the
    // lifespan.
    double life = std::max(0.01, vary(c.lifespan, c.lifespanVariance));
    p.timeLeft = life;
    p.x = p.startX = vary(emitterX_, c.sourcePositionVariance.x);
    p.y = p.startY = vary(emitterY_, c.sourcePositionVariance.y);
    double angle = vary(c.emitAngle, c.emitAngleVariance) * kDegrees;
    double speed = vary(c.speed, c.speedVariance);
    p.vx = std::cos(angle) * speed;
    p.vy = std::sin(angle) * speed;
    p.radialAcceleration = vary(c.radialAcceleration, c.radialAccelerationVariance);
    p.tangentialAcceleration = vary(c.tangentialAcceleration, c.tangentialAccelerationVariance);
    double startSize = std::max(0.1, vary(c.startSize, c.startSizeVariance));
    double endSize = std::max(0.1, vary(c.endSize, c.endSizeVariance));
    p.size = startSize;
    // A rate per second: growing from 10 to 30 over a life of 2 seconds gives 10.
    p.sizeDelta = (endSize - startSize) / life;
    double startRotation = vary(c.startRotation, c.startRotationVariance) * kDegrees;
    double endRotation = vary(c.endRotation, c.endRotationVariance) * kDegrees;
    p.rotation = startRotation;
    p.rotationDelta = (endRotation - startRotation) / life;
    auto colour = [&](const ParticleConfig::Rgba& value, const ParticleConfig::Rgba& variance) {
        // Braces evaluate from left to right, so the draws come in a fixed order and a seeded run
        // stays repeatable.
        return ParticleConfig::Rgba{vary(value.r, variance.r), vary(value.g, variance.g), vary(value.b, variance.b),
                                    vary(value.a, variance.a)};
    };
    ParticleConfig::Rgba from = colour(c.startColor, c.startColorVariance);
    ParticleConfig::Rgba to = colour(c.endColor, c.endColorVariance);
    p.r = from.r;
    p.g = from.g;
    p.b = from.b;
    p.a = from.a;
    p.dr = (to.r - from.r) / life;
    p.dg = (to.g - from.g) / life;
    p.db = (to.b - from.b) / life;
    p.da = (to.a - from.a) / life;
    particles_.push_back(p);
}

void ParticleSystem::advanceTime(double passedSeconds)
{
    const double dt = std::max(0.0, passedSeconds);
    // Read at each step, so a change of gravity reaches living particles too, unlike the
    // accelerations stored at spawn.
    const Point gravity = config_.gravity;
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeLeft -= dt;
        if (p.timeLeft <= 0) {
            // Order does not matter: the last one fills the gap.
            p = particles_.back();
            particles_.pop_back();
            // No increment here: the particle moved into slot i has not had its step yet.
            continue;
        }
        double dx = p.x - p.startX, dy = p.y - p.startY;
        double distance = std::hypot(dx, dy);
        double rx = 0, ry = 0;
        // At its starting point a particle has no outward direction; skipping the division leaves
        // gravity alone to act on it.
        if (distance > 0.01) {
            rx = dx / distance;
            ry = dy / distance;
        }
        // The tangential direction is the outward one turned by 90 degrees, (-ry, rx). Straight
        // right of the start (rx 1, ry 0), radial 5 and tangential 3 give (5, 3) plus gravity.
        double ax = rx * p.radialAcceleration - ry * p.tangentialAcceleration + gravity.x;
        double ay = ry * p.radialAcceleration + rx * p.tangentialAcceleration + gravity.y;
        p.vx += ax * dt;
        p.vy += ay * dt;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.size = std::max(0.0, p.size + p.sizeDelta * dt);
        p.rotation += p.rotationDelta * dt;
        p.r += p.dr * dt;
        p.g += p.dg * dt;
        p.b += p.db * dt;
        p.a += p.da * dt;
        ++i;
    }

    if (emitting_ && config_.maxParticles > 0) {
        // Seconds between two births. With a lifespan of 2 and 50 particles it is 0.04: a first
        // step of 0.1 spawns three and leaves frameTime_ at -0.02, so the next is due 0.02 seconds
        // later.
        const double interval = config_.lifespan / config_.maxParticles;
        // Capped so that a long step does not emit beyond the end of the duration.
        frameTime_ += std::min(dt, emissionLeft_);
        while (frameTime_ > 0) {
            if (int(particles_.size()) < config_.maxParticles)
                spawn();
            // Paid even when the system is full, so missed births do not pile up and burst out
            // later.
            frameTime_ -= interval;
        }
        emissionLeft_ -= dt;
        if (emissionLeft_ <= 0)
            emitting_ = false;
    } else if (emitting_) {
        // With no particles allowed the duration still runs down, so "complete" is still
        // dispatched.
        emissionLeft_ -= dt;
        emitting_ = emissionLeft_ > 0;
    }
    rebuildMesh();

    if (!emitting_ && particles_.empty() && completionDue_) {
        // Cleared before dispatching, so a listener may call start again and that run keeps its
        // own completion.
        completionDue_ = false;
        dispatchEventWith(Event::COMPLETE);
    }
}

void ParticleSystem::rebuildMesh()
{
    const std::size_t n = particles_.size();
    if (n == 0 && vertices_.size() == 0)
        return;  // nothing was shown and nothing is: no redraw
    vertices_.resize(n * 4);
    indices_.clear();
    // A particle's size is its width; the height follows the texture's proportions.
    const double aspect = texture() && texture()->width() > 0 ? texture()->height() / texture()->width() : 1;
    for (std::size_t i = 0; i < n; ++i) {
        const Particle& p = particles_[i];
        double hw = p.size / 2, hh = p.size * aspect / 2;
        double cs = std::cos(p.rotation), sn = std::sin(p.rotation);
        Rgb color = Color::rgb(channel(p.r), channel(p.g), channel(p.b));
        float alpha = float(std::clamp(p.a, 0.0, 1.0));
        // Top left, top right, bottom left, bottom right: below, k % 2 picks the right edge and k
        // / 2 the bottom one.
        const double corners[4][2] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
        for (int k = 0; k < 4; ++k) {
            Vertex& v = vertices_[i * 4 + std::size_t(k)];
            double cx = corners[k][0], cy = corners[k][1];
            v.x = float(p.x + cx * cs - cy * sn);
            v.y = float(p.y + cx * sn + cy * cs);
            v.u = k % 2 ? 1.0f : 0.0f;
            v.v = k / 2 ? 1.0f : 0.0f;
            v.color = color;
            v.alpha = alpha;
        }
        auto base = std::uint16_t(i * 4);
        indices_.addQuad(base, std::uint16_t(base + 1), std::uint16_t(base + 2), std::uint16_t(base + 3));
    }
    setVertexDataChanged();
}

} // namespace display
