/*
 * Stores the number beside the text, so reading it back needs no parsing.
 */
#include "game/kit/TextFieldEx.h"

namespace game {

TextFieldEx::TextFieldEx(double width, double height, std::string text, TextFormat format)
    : TextField(width, height, std::move(text), std::move(format))
{
}

void TextFieldEx::setIntValue(int value)
{
    intValue_ = value;
    setText(std::to_string(value));
}

} // namespace game
