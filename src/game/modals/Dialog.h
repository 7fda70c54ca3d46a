#pragma once

#include "game/modals/Modal.h"

#include "game/data/TextFormat.h"

#include <string>
#include <vector>

namespace display {
class TextField;
}

// A modal with a row of named buttons under its contents: the top area of
// createTopArea, a faint separator line, and the bottom area of createBottomArea (the
// buttons, right-aligned, the last one highlighted). A button's name is also the text
// ID of its label ("ok" "OK", "cancel" "Cancel", "retry" "Retry"). Pressing one closes
// the dialog, which then dispatches "modalClosed" with that name.
//
// The back key (which every modal consumes) presses the button of a dialog with
// exactly one; with none or several it does nothing.

namespace game {

class Dialog : public Modal {
public:
    static constexpr const char* BUTTON_OK = "ok";
    static constexpr const char* BUTTON_CANCEL = "cancel";
    static constexpr const char* BUTTON_RETRY = "retry";

    explicit Dialog(std::vector<std::string> buttonNames);

    const std::vector<std::string>& buttonNames() const { return buttonNames_; }
    // What a press of the named button does: closes the dialog, which then reports that
    // name. Nothing while it is closing.
    void pressButton(const std::string& name);

protected:
    void onBackKey() override;
    std::shared_ptr<display::DisplayObject> createContents(double width) override;
    // Above the line; nothing in the base.
    virtual std::shared_ptr<display::DisplayObject> createTopArea(double width);
    // Below the line: the row of buttons.
    virtual std::shared_ptr<display::DisplayObject> createBottomArea(double width);
    // Closes the dialog; "modalClosed" then carries data. Once only.
    void closeWith(display::EventData data);

    // A text of that width and format whose height fits the text: what the dialogs
    // write their titles, bodies and questions in.
    static std::shared_ptr<display::TextField> createFittedText(double width, const std::string& text,
                                                                const TextFormat& format);

private:
    std::vector<std::string> buttonNames_;
};

} // namespace game
