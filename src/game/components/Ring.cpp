/*
 * An image of the "df-ring" texture, tinted with COLOR and with its pivot aligned at construction.
 */
#include "game/components/Ring.h"

#include "game/data/LevelAssets.h"

namespace game {

Ring::Ring() : Image(LevelAssets::getTexture("df-ring"))
{
    setColor(COLOR);
    alignPivot();
}

void Ring::setOuterColor(display::Rgb color)
{
    outerColor_ = color;
}

} // namespace game
