/*
 * Edits one line of text held as code points, turning UTF-8 into code points on the way in and
 * back on the way out. The operations share the text, a cursor and an anchor; cursor and anchor
 * are kept between 0 and the text's length, and are equal when nothing is selected. Deletions and
 * typing first go through eraseSelection(), and cursor moves go through moveTo(), which does the
 * clamping.
 */
#include "platform/ui/EditBuffer.h"

#include "platform/display/text/HtmlText.h"

#include <algorithm>

namespace ui {

std::string EditBuffer::text() const
{
    return display::HtmlText::encodeUtf8(text_);
}

void EditBuffer::setText(std::string_view utf8)
{
    text_.clear();
    cursor_ = anchor_ = 0;
    insert(utf8);
}

void EditBuffer::setMaxChars(std::size_t maxChars)
{
    max_ = maxChars;
    // The cut takes characters off the end, so both ends of the selection are pulled back with it:
    // with 8 characters, the cursor at 7 and a new limit of 5, the cursor lands on 5.
    if (max_ > 0 && text_.size() > max_) {
        text_.resize(max_);
        cursor_ = std::min(cursor_, max_);
        anchor_ = std::min(anchor_, max_);
    }
}

void EditBuffer::select(std::size_t anchor, std::size_t cursor)
{
    anchor_ = std::min(anchor, text_.size());
    cursor_ = std::min(cursor, text_.size());
}

bool EditBuffer::eraseSelection()
{
    if (!hasSelection())
        return false;
    std::size_t start = selectionStart();
    text_.erase(start, selectionEnd() - start);
    cursor_ = anchor_ = start;
    return true;
}

bool EditBuffer::insert(std::string_view utf8)
{
    std::u32string typed = display::HtmlText::decodeUtf8(utf8);
    std::erase_if(typed, [](char32_t c) { return c < 0x20 || c == 0x7F; });
    bool changed = eraseSelection();
    // Room is counted after the selection is gone: with a limit of 10 and 8 characters left, 5
    // typed ones are cut to 2. The inner min keeps the unsigned subtraction from wrapping.
    if (max_ > 0)
        typed.resize(std::min(typed.size(), max_ - std::min(max_, text_.size())));
    // Even with nothing to put in, an erased selection counts as a change.
    if (typed.empty())
        return changed;
    text_.insert(cursor_, typed);
    cursor_ += typed.size();
    anchor_ = cursor_;
    return true;
}

bool EditBuffer::backspace()
{
    if (eraseSelection())
        return true;
    if (cursor_ == 0)
        return false;
    text_.erase(--cursor_, 1);
    anchor_ = cursor_;
    return true;
}

bool EditBuffer::deleteForward()
{
    if (eraseSelection())
        return true;
    if (cursor_ >= text_.size())
        return false;
    text_.erase(cursor_, 1);
    return true;
}

void EditBuffer::moveTo(std::size_t index, Selection selection)
{
    cursor_ = std::min(index, text_.size());
    if (selection == Selection::Collapse)
        anchor_ = cursor_;
}

void EditBuffer::moveLeft(Selection selection)
{
    // Without Extend, a selection collapses to its left end and the cursor takes no further step.
    if (hasSelection() && selection == Selection::Collapse)
        moveTo(selectionStart(), Selection::Collapse);
    else
        moveTo(cursor_ > 0 ? cursor_ - 1 : 0, selection);
}

void EditBuffer::moveRight(Selection selection)
{
    if (hasSelection() && selection == Selection::Collapse)
        moveTo(selectionEnd(), Selection::Collapse);
    else
        moveTo(cursor_ + 1, selection);
}

} // namespace ui
