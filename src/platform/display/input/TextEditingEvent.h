#pragma once

#include "platform/display/events/Event.h"

#include <string>

// "textEditing", dispatched on the stage while the system's input method composes a
// text that is not typed yet (the candidates of a Chinese or Japanese IME, a word the
// on-screen keyboard is still guessing): the composition so far and the cursor in it
// (start and length in characters). An empty text ends the composition; what it
// became arrives as "textInput".

namespace display {

class TextEditingEvent : public Event {
public:
    static constexpr const char* TEXT_EDITING = "textEditing";

    TextEditingEvent(std::string text, int start, int length)
        : Event(TEXT_EDITING), text_(std::move(text)), start_(start), length_(length)
    {
    }

    const std::string& text() const { return text_; }
    int start() const { return start_; }
    int length() const { return length_; }

private:
    std::string text_;
    int start_;
    int length_;
};

} // namespace display
