/*
 * Holds the one shop factory in a function-local static, empty until set, which setter and getter
 * share.
 */
#include "game/panels/album/AlbumShop.h"

namespace game {

namespace {
AlbumShop::Factory& current()
{
    static AlbumShop::Factory factory;
    return factory;
}
} // namespace

void AlbumShop::setFactory(Factory factory)
{
    current() = std::move(factory);
}

const AlbumShop::Factory& AlbumShop::factory()
{
    return current();
}

} // namespace game
