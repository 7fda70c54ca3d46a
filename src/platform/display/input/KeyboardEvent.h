#pragma once

#include "platform/display/events/Event.h"

// "keyDown" and "keyUp", dispatched on the stage (not bubbling). Key codes follow the
// usual desktop numbering: letters are their upper-case ASCII codes (X is 88), digits
// their ASCII codes, and the named keys below.
//
// The system back key (Android's back, Escape on a desktop) arrives as Keyboard::BACK.
// Listeners run by priority, so a dialog (priority 10) hears it before the panel
// below (priority 0) and may stop it; preventDefault keeps the platform from acting on
// it (leaving the app).

namespace display {

namespace Keyboard {
constexpr int BACKSPACE = 8;
constexpr int TAB = 9;
constexpr int ENTER = 13;
constexpr int SHIFT = 16;
constexpr int CONTROL = 17;
constexpr int ALT = 18;
constexpr int ESCAPE = 27;
constexpr int SPACE = 32;
constexpr int PAGE_UP = 33;
constexpr int PAGE_DOWN = 34;
constexpr int END = 35;
constexpr int HOME = 36;
constexpr int LEFT = 37;
constexpr int UP = 38;
constexpr int RIGHT = 39;
constexpr int DOWN = 40;
constexpr int DELETE = 46;
constexpr int F1 = 112;  // F2 .. F12 follow
constexpr int F11 = F1 + 10;
constexpr int BACK = 16777238;
constexpr int MENU = 16777234;
} // namespace Keyboard

// The modifier keys held with a key.
struct KeyModifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

class KeyboardEvent : public Event {
public:
    KeyboardEvent(std::string type, int keyCode, int charCode = 0, KeyModifiers modifiers = {})
        : Event(std::move(type)), keyCode_(keyCode), charCode_(charCode), ctrl_(modifiers.ctrl),
          shift_(modifiers.shift), alt_(modifiers.alt)
    {
    }

    int keyCode() const { return keyCode_; }
    // The character the key types (Unicode), 0 for keys that type none.
    int charCode() const { return charCode_; }
    bool ctrlKey() const { return ctrl_; }
    bool shiftKey() const { return shift_; }
    bool altKey() const { return alt_; }
    bool isBackKey() const { return keyCode_ == Keyboard::BACK; }

private:
    int keyCode_;
    int charCode_;
    bool ctrl_;
    bool shift_;
    bool alt_;
};

} // namespace display
