#pragma once

#include "platform/display/events/EventDispatcher.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/scene/Container.h"
#include "platform/display/scene/Image.h"
#include "platform/display/scene/Quad.h"
#include "platform/display/text/TextField.h"
#include "platform/ui/EditBuffer.h"

#include <memory>
#include <optional>
#include <string>

// A single-line text input: a box (an optional background texture, nine-sliced by the
// grid given or the texture's own, with inner padding left and right) showing the text in a format,
// with a blinking cursor and the selection drawn behind the text. A tap focuses it and
// puts the cursor where it lands (a double tap selects everything); a tap elsewhere on
// the stage, focusing another input or leaving the stage ends the focus.
//
// While focused it asks the window for text input (the system's keyboard on a phone,
// the input method on a desktop) and takes the stage's "textInput" (typed text),
// "textEditing" (an input method's composition, shown underlined at the cursor until
// it is typed) and keys: Backspace, Delete, Left, Right and Home, End (with Shift they
// select), Ctrl+A, and Enter, which dispatches "enter" with the text. Text beyond
// maxChars characters is not taken. "change" follows every change of the text by the
// user. None of its events bubble.
//
// One input has the focus at a time. Loop thread only.

namespace ui {

class TextInput : public display::Container {
public:
    static constexpr const char* ENTER = "enter";
    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";
    static constexpr double CURSOR_BLINK = 0.5;  // seconds on, then off
    static constexpr double CURSOR_WIDTH = 1.5;  // points

    TextInput(double width, double height);
    ~TextInput() override;

    std::string text() const { return buffer_.text(); }
    void setText(std::string_view text);
    std::size_t maxChars() const { return buffer_.maxChars(); }
    void setMaxChars(std::size_t maxChars);
    const EditBuffer& buffer() const { return buffer_; }
    void select(std::size_t anchor, std::size_t cursor);

    const display::TextFormat& textFormat() const { return field_->format(); }
    void setTextFormat(const display::TextFormat& format);
    void setBackground(std::shared_ptr<display::Texture> texture,
                       std::optional<display::Rectangle> scale9Grid = std::nullopt);
    void setPadding(double left, double right);

    bool hasFocus() const { return focused_ == this; }
    void setFocus(bool focus);
    static TextInput* focusedInput() { return focused_; }
    // The composition of the input method, while there is one.
    const std::string& composition() const { return composition_; }

    // Where the cursor is drawn, in the input's space (for tests and the IME).
    display::Rectangle cursorRect() const;
    bool cursorShown() const { return cursor_->visible(); }

    double boxWidth() const { return width_; }
    double boxHeight() const { return height_; }
    display::Rectangle bounds(const display::DisplayObject* targetSpace) const override;
    display::DisplayObject* hitTest(const display::Point& localPoint) override;
    void dispose() override;

private:
    void onKey(display::Event& event);
    void onTyped(const std::string& text);
    void onTouch(display::TouchEvent& event);
    void onStageTouch(display::TouchEvent& event);
    void onFrame(double passedSeconds);
    void edited(bool changed);
    void refresh();
    std::size_t characterAt(const display::Point& local) const;

    static TextInput* focused_;

    double width_;
    double height_;
    double paddingLeft_ = 0;
    double paddingRight_ = 0;
    double scroll_ = 0;  // how far the text is moved left to keep the cursor in view
    EditBuffer buffer_;
    std::string composition_;
    int compositionCursor_ = 0;
    double blink_ = 0;

    std::shared_ptr<display::Image> background_;
    std::shared_ptr<display::Container> inner_;
    std::shared_ptr<display::Quad> innerClip_;
    std::shared_ptr<display::Quad> selection_;
    std::shared_ptr<display::TextField> field_;
    std::shared_ptr<display::Quad> underline_;
    std::shared_ptr<display::Quad> cursor_;
    display::ListenerGroup stageListeners_;
};

} // namespace ui
