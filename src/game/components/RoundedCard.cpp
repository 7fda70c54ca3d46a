#include "game/components/RoundedCard.h"

#include "game/data/Assets.h"

namespace game {

std::shared_ptr<display::Image> makeRoundedCard(double width, double height, display::Rgb color)
{
    // The texture carries its nine-slice grid (Assets): the corners keep their radius.
    auto card = std::make_shared<display::Image>(Assets::getTexture("rounded-box-r16"));
    card->resize(width, height);
    card->setColor(color);
    return card;
}

} // namespace game
