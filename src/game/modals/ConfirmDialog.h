#pragma once

#include "game/modals/Dialog.h"

#include <string>
#include <vector>

// A question with the buttons that answer it, in the order given: one text (Ubuntu-L
// 20, centred) above the named buttons. "modalClosed" carries the name of the button
// pressed. A text of more than LONG_TEXT characters is set at 0.6 of the size (12
// points), so the debug panel's long notices fit. With a single button the back key
// presses it (the root's "retry").

namespace game {

class ConfirmDialog : public Dialog {
public:
    static constexpr std::size_t LONG_TEXT = 200;  // characters, not bytes
    static constexpr double LONG_TEXT_SCALE = 0.6;

    ConfirmDialog(std::string text, std::vector<std::string> buttonNames);

    const std::string& text() const { return text_; }

protected:
    std::shared_ptr<display::DisplayObject> createTopArea(double width) override;

private:
    std::string text_;
};

} // namespace game
