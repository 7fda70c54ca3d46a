/*
 * Only forwards its arguments; PressableButton supplies the text field and the press behaviour.
 */
#include "game/kit/TextButton.h"

namespace game {

TextButton::TextButton(double width, double height, std::string text, TextFormat format)
    : PressableButton(width, height, std::move(text), std::move(format))
{
}

} // namespace game
