#pragma once

#include "game/data/TextFormat.h"
#include "platform/display/text/TextField.h"

#include <string>

// A text field that can also show a whole number: writing intValue stores it and shows
// it in decimal; reading gives the stored number, whatever the text shows since. A
// tween on intValue makes a counter count up or down:
//   juggler.tween(field, 1)->animate({field, &TextFieldEx::intValue, &TextFieldEx::setIntValue}, 250);
//
// Like every text field it batches with its neighbours while its text is shorter than
// 32 characters and is drawn on its own otherwise.

namespace game {

class TextFieldEx : public display::TextField {
public:
    TextFieldEx(double width, double height, std::string text = {}, TextFormat format = {});

    int intValue() const { return intValue_; }
    void setIntValue(int value);

private:
    int intValue_ = 0;
};

} // namespace game
