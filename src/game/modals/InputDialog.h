#pragma once

#include "game/modals/Dialog.h"

#include <memory>
#include <string>

namespace ui {
class TextInput;
}

// A question with a one-line answer (the pause board's "Enter your name:"): a
// description, a text input of at most MAX_CHARS characters, and Cancel and OK (or OK
// alone). The card sits at a third of the stage's height, above where the system's
// keyboard comes up.
//
// The input is made a moment after the dialog appears: after the fade-in for the first
// input dialog of the run (the system's text field would show before the card has
// settled), at the next tick for later ones; it gets the keyboard focus after the
// fade-in. The keyboard's enter closes the dialog with "ok" when the answer is not
// blank and is ignored otherwise; the OK button closes with "ok" whatever the answer,
// and the caller decides what a blank one means. text() is the answer, trimmed; a
// listener of "modalClosed" can still read it.

namespace game {

class InputDialog : public Dialog {
public:
    static constexpr std::size_t MAX_CHARS = 14;
    static constexpr double INPUT_HEIGHT = 30;
    static constexpr double INPUT_PADDING = 10;  // inside the box, left and right
    static constexpr double INPUT_GAP = 20;      // below the description

    explicit InputDialog(std::string description, std::string defaultText = {}, bool allowCancel = true);

    // The input's text (the default text until the input exists), without white space
    // at either end.
    std::string text() const;
    // Null until it is made.
    ui::TextInput* textInput() const { return input_.get(); }

    // How many input dialogs have faded in during this run (tests start over).
    static int numShown();
    static void resetNumShown();

protected:
    void init(double width, double height) override;
    std::shared_ptr<display::DisplayObject> createTopArea(double width) override;
    void fadeIn(double animTime) override;

private:
    void createTextInput();

    std::string description_;
    std::string defaultText_;
    std::shared_ptr<display::DisplayObject> placeholder_;
    std::shared_ptr<ui::TextInput> input_;
};

} // namespace game
