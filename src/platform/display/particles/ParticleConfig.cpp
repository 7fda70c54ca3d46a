/*
 * Fills a particle configuration from a JSON object, key by key. The overloaded read helpers leave
 * their output untouched when a key is absent, so the struct's defaults survive. A value of the
 * wrong shape ends in fail, which throws, and the partly filled configuration is never returned.
 */
#include "platform/display/particles/ParticleConfig.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace display {

namespace {
// Does not return: the callers go straight on to use the value after a failed check, so this must
// keep throwing.
void fail(const std::string& key, const char* expected)
{
    throw std::invalid_argument("particle configuration: \"" + key + "\" must be " + expected);
}

void read(const nlohmann::json& o, const std::string& key, double& out)
{
    auto it = o.find(key);
    if (it == o.end())
        return;
    if (!it->is_number())
        fail(key, "a number");
    out = it->get<double>();
}

// Goes through the double overload, starting from the current default, so an absent key passes the
// range check with that default. Fractions are cut off: 12.9 becomes 12. At the limit, 16000
// particles need 64000 vertices, which still fits 16 bits.
void read(const nlohmann::json& o, const std::string& key, int& out)
{
    double value = out;
    read(o, key, value);
    // Four vertices a particle, indexed with 16 bits.
    if (value < 0 || value > 16000)
        fail(key, "a count from 0 to 16000");
    out = int(value);
}

void read(const nlohmann::json& o, const std::string& key, Point& out)
{
    auto it = o.find(key);
    if (it == o.end())
        return;
    // The size test must come before the element tests, since indexing a const JSON array past its
    // end is undefined.
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        fail(key, "[x, y]");
    out = {(*it)[0].get<double>(), (*it)[1].get<double>()};
}

void read(const nlohmann::json& o, const std::string& key, ParticleConfig::Rgba& out)
{
    auto it = o.find(key);
    if (it == o.end())
        return;
    if (!it->is_array() || it->size() != 4)
        fail(key, "[r, g, b, a]");
    for (auto& v : *it)
        if (!v.is_number())
            fail(key, "[r, g, b, a]");
    out = {(*it)[0].get<double>(), (*it)[1].get<double>(), (*it)[2].get<double>(), (*it)[3].get<double>()};
}
} // namespace

ParticleConfig ParticleConfig::fromJson(const nlohmann::json& o)
{
    if (!o.is_object())
        throw std::invalid_argument("particle configuration: not a JSON object");
    ParticleConfig c;
    if (auto it = o.find("texture"); it != o.end()) {
        if (!it->is_string())
            fail("texture", "a name");
        c.texture = it->get<std::string>();
    }
    read(o, "maxParticles", c.maxParticles);
    read(o, "duration", c.duration);
    read(o, "lifespan", c.lifespan);
    read(o, "lifespanVariance", c.lifespanVariance);
    read(o, "emitAngle", c.emitAngle);
    read(o, "emitAngleVariance", c.emitAngleVariance);
    read(o, "speed", c.speed);
    read(o, "speedVariance", c.speedVariance);
    read(o, "gravity", c.gravity);
    read(o, "radialAcceleration", c.radialAcceleration);
    read(o, "radialAccelerationVariance", c.radialAccelerationVariance);
    read(o, "tangentialAcceleration", c.tangentialAcceleration);
    read(o, "tangentialAccelerationVariance", c.tangentialAccelerationVariance);
    read(o, "sourcePositionVariance", c.sourcePositionVariance);
    read(o, "startSize", c.startSize);
    read(o, "startSizeVariance", c.startSizeVariance);
    read(o, "endSize", c.endSize);
    read(o, "endSizeVariance", c.endSizeVariance);
    read(o, "startRotation", c.startRotation);
    read(o, "startRotationVariance", c.startRotationVariance);
    read(o, "endRotation", c.endRotation);
    read(o, "endRotationVariance", c.endRotationVariance);
    read(o, "startColor", c.startColor);
    read(o, "startColorVariance", c.startColorVariance);
    read(o, "endColor", c.endColor);
    read(o, "endColorVariance", c.endColorVariance);
    if (auto it = o.find("blend"); it != o.end()) {
        // A value that is not a string equals neither name, so it also ends in fail.
        if (*it == "normal")
            c.blend = BlendMode::Normal;
        else if (*it == "add")
            c.blend = BlendMode::Add;
        else
            fail("blend", "\"normal\" or \"add\"");
    }
    // Must stay above zero: the particle system divides lifespan by maxParticles to get its
    // emission interval, and an interval of zero would keep its spawn loop from ending.
    if (c.lifespan <= 0)
        fail("lifespan", "above 0");
    return c;
}

} // namespace display
