/*
 * Stacks credit entries by remembering where the last one ends, so addEntry places the next
 * without measuring those above it.
 */
#include "game/kit/CreditBuilder.h"

#include "game/data/Config.h"
#include "game/kit/TextFieldEx.h"

namespace game {

namespace {
TextFormat topLeft(TextFormat format)
{
    format.horizontalAlign = display::HorizontalAlign::Left;
    format.verticalAlign = display::VerticalAlign::Top;
    return format;
}
} // namespace

CreditBuilder::CreditBuilder(double width) : width_(width) {}

void CreditBuilder::addEntry(const std::string& title, const std::string& content)
{
    // If the first entry ends at 60, the second title stands at 70; the first gets no gap.
    double y = empty_ ? 0 : bottom_ + ENTRY_GAP;
    empty_ = false;
    auto titleField = addChild(
        std::make_shared<TextFieldEx>(width_, TITLE_HEIGHT, title + ":", topLeft(Config::TEXT_FORMAT_TINY_REGULAR)));
    titleField->setY(y);

    TextFormat contentFormat = topLeft(Config::TEXT_FORMAT_TINY_LIGHT);
    contentFormat.leading = CONTENT_LEADING;
    auto contentField = addChild(std::make_shared<TextFieldEx>(width_, 0, content, contentFormat));
    // The field starts with height 0 and grows to its wrapped text, so this must precede the
    // height read for bottom_.
    contentField->setAutoSize(display::TextAutoSize::Vertical);
    contentField->setY(y + TITLE_HEIGHT);
    bottom_ = contentField->y() + contentField->height();
}

} // namespace game
