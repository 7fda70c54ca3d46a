#pragma once

#include "game/modals/Dialog.h"

#include <string>
#include <vector>

// A question with the buttons to answer it: one text, centred, above the named
// buttons. "modalClosed" carries the name of the button pressed. A text of more than
// 200 characters is set smaller (12 points instead of 20).

namespace game {

class ConfirmDialog : public Dialog {
public:
    static constexpr std::size_t LONG_TEXT = 200;

    ConfirmDialog(std::string text, std::vector<std::string> buttonNames);

    const std::string& text() const { return text_; }

protected:
    std::shared_ptr<display::DisplayObject> createTopArea(double width) override;

private:
    std::string text_;
};

} // namespace game
