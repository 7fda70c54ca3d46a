#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The text of a single-line input as it is edited: characters (code points, so an
// "é" or a Greek letter is one), a cursor and a selection (from the anchor to the
// cursor), and a limit on the number of characters. Typed text, keys and taps map onto
// its operations; it knows nothing of how the text is shown.
//
// Typed text replaces the selection; what does not fit the limit is dropped, and
// control characters (line breaks, tabs) never enter. Text is UTF-8 at the edges.

namespace ui {

class EditBuffer {
public:
    explicit EditBuffer(std::size_t maxChars = 0) : max_(maxChars) {}

    std::string text() const;
    // Cut to the limit; the cursor goes to the end.
    void setText(std::string_view utf8);
    std::size_t length() const { return text_.size(); }
    const std::u32string& characters() const { return text_; }

    // 0: no limit. A lower limit cuts the text.
    std::size_t maxChars() const { return max_; }
    void setMaxChars(std::size_t maxChars);

    std::size_t cursor() const { return cursor_; }
    std::size_t anchor() const { return anchor_; }
    std::size_t selectionStart() const { return cursor_ < anchor_ ? cursor_ : anchor_; }
    std::size_t selectionEnd() const { return cursor_ < anchor_ ? anchor_ : cursor_; }
    bool hasSelection() const { return cursor_ != anchor_; }
    void select(std::size_t anchor, std::size_t cursor);
    void selectAll() { select(0, text_.size()); }

    // Each returns whether the text changed.
    bool insert(std::string_view utf8);
    bool backspace();
    bool deleteForward();

    // Extend: the selection grows from its anchor (shift held); Collapse: it shrinks to
    // the cursor.
    enum class Selection { Collapse, Extend };
    void moveTo(std::size_t index, Selection selection);
    void moveLeft(Selection selection);
    void moveRight(Selection selection);
    void home(Selection selection) { moveTo(0, selection); }
    void end(Selection selection) { moveTo(text_.size(), selection); }

private:
    bool eraseSelection();

    std::u32string text_;
    std::size_t cursor_ = 0;
    std::size_t anchor_ = 0;
    std::size_t max_;
};

} // namespace ui
