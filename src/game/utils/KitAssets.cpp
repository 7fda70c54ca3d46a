/*
 * Keeps three callbacks in one static record and forwards each request to its own; one that is not
 * set yields null or silence.
 */
#include "game/utils/KitAssets.h"

namespace game {

namespace {
struct Hooks {
    KitAssets::TextureLookup textures;
    KitAssets::SoundPlayer sounds;
    std::function<void()> triumphSound;
};

Hooks& hooks()
{
    static Hooks h;
    return h;
}
} // namespace

void KitAssets::use(TextureLookup textures, SoundPlayer sounds, std::function<void()> triumphSound)
{
    // Replaces all three together, so an argument left out also clears the callback set earlier.
    hooks() = {std::move(textures), std::move(sounds), std::move(triumphSound)};
}

void KitAssets::reset()
{
    hooks() = {};
}

std::shared_ptr<display::Texture> KitAssets::getTexture(std::string_view name)
{
    return hooks().textures ? hooks().textures(name) : nullptr;
}

void KitAssets::playSound(const std::string& name)
{
    if (hooks().sounds)
        hooks().sounds(name);
}

void KitAssets::playTriumphSound()
{
    if (hooks().triumphSound)
        hooks().triumphSound();
}

} // namespace game
