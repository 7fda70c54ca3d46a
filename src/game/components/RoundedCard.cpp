/*
 * Sets the nine-slice grid before the size, so that resizing stretches the middle and not the
 * corners.
 */
#include "game/components/RoundedCard.h"

#include "game/data/Assets.h"

namespace game {

std::shared_ptr<display::Image> makeRoundedCard(double width, double height, display::Rgb color)
{
    auto card = std::make_shared<display::Image>(Assets::getTexture("rounded-box-r16"));
    if (card->texture()) {
        double w = card->texture()->width(), h = card->texture()->height();
        // A 64 by 64 texture gives a 28 by 28 middle inside borders of 18.
        card->setScale9Grid(display::Rectangle(18, 18, w - 36, h - 36));
    }
    card->resize(width, height);
    card->setColor(color);
    return card;
}

} // namespace game
