/*
 * Forwards texture and sound requests to one replaceable set of callbacks, testing each callback
 * before its call so that a partly filled provider works.
 */
#include "game/data/LevelAssets.h"

#include "platform/display/Texture.h"

namespace game {

namespace {
// Created on first use, so it exists however early install is called.
LevelAssets::Provider& provider()
{
    static LevelAssets::Provider instance;
    return instance;
}
} // namespace

void LevelAssets::install(Provider provider_)
{
    provider() = std::move(provider_);
}

void LevelAssets::reset()
{
    provider() = {};
}

std::shared_ptr<display::Texture> LevelAssets::getTexture(std::string_view name)
{
    return provider().texture ? provider().texture(name) : nullptr;
}

// Without a sound callback, onStart is dropped and never called.
void LevelAssets::playSound(const std::string& name, SoundStart onStart)
{
    if (provider().playSound)
        provider().playSound(name, std::move(onStart));
}

void LevelAssets::stopSound(platform::StreamId stream)
{
    if (provider().stopSound)
        provider().stopSound(stream);
}

} // namespace game
