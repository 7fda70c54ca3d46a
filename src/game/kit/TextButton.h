#pragma once

#include "game/data/TextFormat.h"
#include "game/kit/PressableButton.h"
#include "platform/display/text/TextField.h"

#include <string>

// A text that is a button: a text field (text, format, size fitting as usual) with the
// game's press rule and pressed look. Made by the dialogs' button rows, the tab bar,
// the picker and KitHelpers::createTextButton, which gives the panels' standard one.

namespace game {

class TextButton : public PressableButton<display::TextField> {
public:
    TextButton(double width, double height, std::string text = {}, TextFormat format = {});
};

} // namespace game
