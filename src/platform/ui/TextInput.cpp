/*
 * Edits one line of text in a box on the stage. Handlers for keys, typed text, compositions and
 * touches change the edit buffer or the composition string, and refresh() then lays out the text,
 * the sliding offset, the cursor, the selection and the underline again from that state. Changes
 * the user makes to the buffer pass through edited(), which dispatches "change", while setText()
 * and select() go straight to refresh() and stay silent. The stage is listened to just while the
 * input has the focus, which a static pointer shared by the inputs records.
 */
#include "platform/ui/TextInput.h"

#include "platform/display/anim/FrameDemand.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/input/TextEditingEvent.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/scene/Stage.h"

#include <algorithm>
#include <cmath>

namespace ui {

using namespace display;

// Owns nothing: setFocus(false) and the destructor reset it, so it does not keep pointing at a
// destroyed input.
TextInput* TextInput::focused_ = nullptr;

TextInput::TextInput(double width, double height) : width_(width), height_(height)
{
    // Children are drawn in the order they are added, so the selection lies under the text, and
    // the underline and cursor lie over it. They share inner_, whose mask cuts off text that
    // slides into the padding.
    inner_ = addChild(std::make_shared<Container>());
    innerClip_ = std::make_shared<Quad>(width, height);
    inner_->setMask(innerClip_);
    selection_ = inner_->addChild(std::make_shared<Quad>(1, 1));
    selection_->setVisible(false);
    TextFormat format;
    format.horizontalAlign = HorizontalAlign::Left;
    field_ = inner_->addChild(std::make_shared<TextField>(width, height, "", format));
    field_->setWordWrap(false);
    field_->setAutoSize(TextAutoSize::Horizontal);
    field_->setTouchable(false);
    underline_ = inner_->addChild(std::make_shared<Quad>(1, 1));
    underline_->setVisible(false);
    cursor_ = inner_->addChild(std::make_shared<Quad>(CURSOR_WIDTH, 1));
    cursor_->setVisible(false);
    addEventListener(Event::TOUCH, [this](Event& e) { onTouch(static_cast<TouchEvent&>(e)); });
    addEventListener(Event::REMOVED_FROM_STAGE, [this](Event&) { setFocus(false); });
    refresh();
}

TextInput::~TextInput()
{
    if (focused_ == this)
        focused_ = nullptr;
}

void TextInput::dispose()
{
    // Comes before the base class's own disposal, since losing the focus still redraws the
    // children and dispatches "focusOut".
    setFocus(false);
    Container::dispose();
}

void TextInput::setText(std::string_view text)
{
    // An unfinished composition is dropped with the old text, and no "change" is dispatched.
    buffer_.setText(text);
    composition_.clear();
    refresh();
}

void TextInput::setMaxChars(std::size_t maxChars)
{
    buffer_.setMaxChars(maxChars);
    refresh();
}

void TextInput::select(std::size_t anchor, std::size_t cursor)
{
    buffer_.select(anchor, cursor);
    refresh();
}

void TextInput::setTextFormat(const TextFormat& format)
{
    TextFormat f = format;
    f.verticalAlign = VerticalAlign::Center;  // one line, in the middle of the box
    field_->setFormat(f);
    refresh();
}

void TextInput::setBackground(std::shared_ptr<Texture> texture, std::optional<Rectangle> scale9Grid)
{
    // The old image goes first, so a null texture leaves the box without a background.
    if (background_)
        background_->removeFromParent(display::Dispose::Yes);
    background_.reset();
    if (!texture)
        return;
    // Index 0 puts the image beneath inner_, so the text stays on top.
    background_ = addChildAt(std::make_shared<Image>(std::move(texture)), 0);
    if (scale9Grid)
        background_->setScale9Grid(scale9Grid);  // otherwise the texture's own, if it has one
    background_->resize(width_, height_);
    background_->setTouchable(false);
}

void TextInput::setPadding(double left, double right)
{
    paddingLeft_ = left;
    paddingRight_ = right;
    refresh();
}

Rectangle TextInput::bounds(const DisplayObject* targetSpace) const
{
    return transformationMatrixTo(targetSpace).transformRect({0, 0, width_, height_});
}

DisplayObject* TextInput::hitTest(const Point& p)
{
    if (!canBeHitAt(p))
        return nullptr;
    // The whole box answers, padding included, and the children are not asked, so a tap beside the
    // letters reaches the input as well.
    return Rectangle(0, 0, width_, height_).contains(p) ? this : nullptr;
}

void TextInput::setFocus(bool focus)
{
    // Asking for the state it is already in does nothing, so the listeners are not added twice and
    // the focus events are not repeated.
    if (focus == hasFocus())
        return;
    Framework* framework = Framework::current();
    Window* window = framework ? framework->window() : nullptr;
    if (focus) {
        if (!stage())
            return;
        // The other input lets go completely first: its "focusOut" precedes this one's "focusIn",
        // and its switching off of the window's text input cannot undo the switching on below.
        if (focused_)
            focused_->setFocus(false);
        focused_ = this;
        Stage& s = *stage();
        stageListeners_ += s.addEventListener(Event::KEY_DOWN, [this](Event& e) { onKey(e); });
        stageListeners_ += s.addEventListener(Event::TEXT_INPUT, [this](Event& e) { onTyped(e.data().toString()); });
        stageListeners_ += s.addEventListener(TextEditingEvent::TEXT_EDITING, [this](Event& e) {
            auto& edit = static_cast<TextEditingEvent&>(e);
            composition_ = edit.text();
            compositionCursor_ = edit.start();
            refresh();
        });
        stageListeners_ += s.addEventListener(Event::TOUCH, [this](Event& e) { onStageTouch(static_cast<TouchEvent&>(e)); });
        stageListeners_ += addEventListener(Event::ENTER_FRAME, [this](Event& e) { onFrame(e.data().toNumber()); });
        if (window) {
            window->setTextInputActive(true);
            // Stage coordinates become the window's: with a scale of 2 and a viewport starting at
            // 5, an x of 10 becomes 5 + 10 * 2 = 25. This is worked out once, on gaining the
            // focus.
            Rectangle onStage = bounds(nullptr);
            double k = framework->contentScaleFactor();
            const Rectangle& viewport = framework->viewport();
            window->setTextInputRect(
                {viewport.x + onStage.x * k, viewport.y + onStage.y * k, onStage.width * k, onStage.height * k});
        }
        blink_ = 0;
        refresh();
        dispatchEventWith(FOCUS_IN);
    } else {
        // Reset before refresh(), which hides the cursor by asking hasFocus().
        focused_ = nullptr;
        stageListeners_.clear();
        composition_.clear();
        if (window)
            window->setTextInputActive(false);
        refresh();
        dispatchEventWith(FOCUS_OUT);
    }
}

void TextInput::edited(bool changed)
{
    blink_ = 0;  // the cursor shows at once after a key
    // Redrawn before the event, so a "change" listener finds the cursor and the shown text up to
    // date.
    refresh();
    if (changed)
        dispatchEventWith(Event::CHANGE);
}

void TextInput::onTyped(const std::string& text)
{
    // The typed text takes the composition's place; if it were kept, refresh() would draw both.
    composition_.clear();
    edited(buffer_.insert(text));
}

void TextInput::onKey(Event& event)
{
    auto& key = static_cast<KeyboardEvent&>(event);
    const auto selection = key.shiftKey() ? EditBuffer::Selection::Extend : EditBuffer::Selection::Collapse;
    switch (key.keyCode()) {
    case Keyboard::BACKSPACE: edited(buffer_.backspace()); break;
    case Keyboard::DELETE: edited(buffer_.deleteForward()); break;
    case Keyboard::LEFT:
        buffer_.moveLeft(selection);
        edited(false);
        break;
    case Keyboard::RIGHT:
        buffer_.moveRight(selection);
        edited(false);
        break;
    case Keyboard::HOME:
        buffer_.home(selection);
        edited(false);
        break;
    case Keyboard::END:
        buffer_.end(selection);
        edited(false);
        break;
    case Keyboard::ENTER: {
        // The listener may take the focus away or dispose the input: keep it alive.
        auto keep = retained();
        dispatchEventWith(ENTER, display::Bubbles::No, text());
        break;
    }
    default:
        // Other letters do nothing here, as typed text arrives through onTyped().
        if (key.ctrlKey() && key.keyCode() == 'A') {
            buffer_.selectAll();
            edited(false);
        }
        return;
    }
}

std::size_t TextInput::characterAt(const Point& local) const
{
    // Going through the field's own space accounts for both padding and scrolling: with a left
    // padding of 10 and scroll_ at 30, a local x of 50 is 70 in the field.
    Point inField = field_->globalToLocal(localToGlobal(local));
    return field_->characterIndexAt(inField.x, inField.y);
}

void TextInput::onTouch(TouchEvent& event)
{
    Touch* touch = event.getTouch(this);
    if (!touch)
        return;
    Point local = touch->location(this);
    if (touch->phase() == TouchPhase::Began) {
        // Focus is taken first, so the redraw in edited() already shows the cursor.
        setFocus(true);
        if (touch->tapCount() >= 2)
            buffer_.selectAll();
        else
            buffer_.moveTo(characterAt(local), EditBuffer::Selection::Collapse);
        edited(false);
    } else if (touch->phase() == TouchPhase::Moved && hasFocus()) {
        // Extends the selection to the character under the finger; refresh() slides the text if
        // that end is out of view.
        buffer_.moveTo(characterAt(local), EditBuffer::Selection::Extend);
        edited(false);
    }
}

void TextInput::onStageTouch(TouchEvent& event)
{
    // A finger coming down anywhere else ends the focus.
    for (const auto& touch : event.touches())
        if (touch->phase() == TouchPhase::Began && !touch->isTouching(this)) {
            setFocus(false);
            return;
        }
}

void TextInput::onFrame(double passedSeconds)
{
    // The cursor blinks while the field has the focus.
    if (hasFocus())
        FrameDemand::note();
    blink_ += passedSeconds;
    // A full turn lasts 2 * CURSOR_BLINK = 1 second: at 1.2 the remainder is 0.2 and the cursor
    // shows, at 1.7 it is 0.7 and the cursor is hidden. A selection keeps it lit.
    bool on = buffer_.hasSelection() || std::fmod(blink_, 2 * CURSOR_BLINK) < CURSOR_BLINK;
    cursor_->setVisible(hasFocus() && on);
}

Rectangle TextInput::cursorRect() const
{
    // The cursor's x already has scroll_ taken off, so adding the inner container's offset is
    // enough.
    return {inner_->x() + cursor_->x(), inner_->y() + cursor_->y(), cursor_->quadWidth(), cursor_->quadHeight()};
}

void TextInput::refresh()
{
    const std::u32string& chars = buffer_.characters();
    const std::size_t at = buffer_.cursor();
    std::u32string shown = chars;
    std::u32string composing = HtmlText::decodeUtf8(composition_);
    // The composition goes into the shown text but not the buffer, so abandoning it leaves nothing
    // to undo.
    shown.insert(at, composing);
    field_->setText(HtmlText::encodeUtf8(shown));

    const TextFormat& f = field_->format();
    // Stays at least 1, even when the paddings are wider than the box.
    const double innerWidth = std::max(1.0, width_ - paddingLeft_ - paddingRight_);
    inner_->setX(paddingLeft_);
    innerClip_->resize(innerWidth, height_);
    field_->setHeight(height_);

    // With the cursor at 2 and a three-character composition whose own cursor is at 1, the index
    // is 3. The clamp keeps a position outside the composition at its nearest end.
    std::size_t cursorIndex = at + std::size_t(std::clamp<int>(compositionCursor_, 0, int(composing.size())));
    if (composing.empty())
        cursorIndex = at;
    // Measured from the start of the text, before scrolling. With room for 100, a caret at 130 and
    // no scroll yet, scroll_ becomes 130 - 100 + 1.5 = 31.5.
    double cursorX = field_->caretX(cursorIndex);
    // Keep the cursor in view: the text slides left under the box's edge.
    if (cursorX - scroll_ > innerWidth - CURSOR_WIDTH)
        scroll_ = cursorX - innerWidth + CURSOR_WIDTH;
    if (cursorX - scroll_ < 0)
        scroll_ = cursorX;
    double textEnd = field_->caretX(shown.size());
    // Pulls the text back after it gets shorter: if it now ends at 120 with room for 100, a scroll
    // of 31.5 drops to 21.5. Text that fits gives 0.
    scroll_ = std::clamp(scroll_, 0.0, std::max(0.0, textEnd - innerWidth + CURSOR_WIDTH));
    field_->setX(-scroll_);

    // Text of size 16 in a box 40 high gets a line of 20 with its top at 10.
    double lineHeight = f.size * 1.25;
    double top = (height_ - lineHeight) / 2;
    cursor_->setColor(f.color);
    cursor_->resize(CURSOR_WIDTH, lineHeight);
    cursor_->setPosition(cursorX - scroll_ - CURSOR_WIDTH / 2, top);
    cursor_->setVisible(hasFocus() && (buffer_.hasSelection() || std::fmod(blink_, 2 * CURSOR_BLINK) < CURSOR_BLINK));

    // Selection positions count the buffer's characters, and an inserted composition would shift
    // those after the cursor, so the selection is hidden while composing.
    if (buffer_.hasSelection() && composing.empty()) {
        double x0 = field_->caretX(buffer_.selectionStart()), x1 = field_->caretX(buffer_.selectionEnd());
        selection_->setColor(f.color);
        selection_->setAlpha(0.25);
        selection_->resize(x1 - x0, lineHeight);
        selection_->setPosition(x0 - scroll_, top);
        selection_->setVisible(true);
    } else {
        selection_->setVisible(false);
    }

    if (!composing.empty()) {
        double x0 = field_->caretX(at), x1 = field_->caretX(at + composing.size());
        underline_->setColor(f.color);
        underline_->resize(std::max(1.0, x1 - x0), 1);
        underline_->setPosition(x0 - scroll_, top + lineHeight);
        underline_->setVisible(true);
    } else {
        underline_->setVisible(false);
    }
}

} // namespace ui
