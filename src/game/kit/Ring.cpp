/*
 * Keeps its own pointer to the style it gives the image, so that setOuterColor() can recolour the
 * outline in place and then request the redraw.
 */
#include "game/kit/Ring.h"

#include "game/data/Assets.h"

namespace game {

Ring::Ring() : Image(Assets::getTexture("df-ring")), style_(std::make_shared<display::DistanceFieldStyle>(SOFTNESS))
{
    style_->setupOutline(OUTLINE_WIDTH, display::Color::BLACK);
    setStyle(style_);
    setColor(COLOR);
    alignPivot();
}

void Ring::setOuterColor(display::Rgb color)
{
    style_->setOutlineColor(color);
    setRequiresRedraw();
}

} // namespace game
