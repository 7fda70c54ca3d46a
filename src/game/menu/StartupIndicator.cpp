/*
 * Shows a spinner and a line of text as one centred block on a glass strip. The constructor does
 * the whole layout, so another size or text takes a new object.
 */
#include "game/menu/StartupIndicator.h"

#include "game/data/Config.h"
#include "game/kit/MilkGlass.h"
#include "game/kit/ProgressIndicator.h"
#include "game/kit/TextFieldEx.h"

namespace game {

StartupIndicator::StartupIndicator(double width, double height, const std::string& text)
    : width_(width), height_(height)
{
    addChild(std::make_shared<MilkGlass>(width, height));
    spinner_ = addChild(std::make_shared<ProgressIndicator>());
    TextFormat format = Config::TEXT_FORMAT_TINY_LIGHT;
    format.horizontalAlign = display::HorizontalAlign::Left;
    text_ = addChild(std::make_shared<TextFieldEx>(0, 0, text, format));
    text_->setWordWrap(false);
    text_->setAutoSize(display::TextAutoSize::Both);

    auto blockWidth = [&] { return text.empty() ? spinner_->width() : spinner_->width() + TEXT_GAP + text_->width(); };
    // The font loses 2 points per round until the block fits between the side margins. It stops at
    // size 2 or less, so the loop ends even if the text still does not fit.
    while (blockWidth() > width - 2 * SIDE_MARGIN && format.size > 2) {
        format.size -= 2;
        text_->setFormat(format);
    }
    double left = (width - blockWidth()) / 2;
    spinner_->setPosition(left, (height - spinner_->height()) / 2);
    text_->setPosition(left + spinner_->width() + TEXT_GAP, (height - text_->height()) / 2);
}

const std::string& StartupIndicator::text() const
{
    return text_->text();
}

display::Rectangle StartupIndicator::bounds(const display::DisplayObject* targetSpace) const
{
    // Reports the size given at construction, whatever the children measure.
    return transformationMatrixTo(targetSpace).transformRect({0, 0, width_, height_});
}

} // namespace game
