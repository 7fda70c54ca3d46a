/*
 * Puts a label and an optional icon over a rounded background and refits that background to them.
 * Changes of text, icon or icon padding end in layout(), which measures the label anew; a change
 * of text colour skips it, since the widths stay as they are.
 */
#include "game/kit/RoundButton.h"

#include "game/base/Helpers.h"
#include "game/kit/KitHelpers.h"
#include "game/kit/TextFieldEx.h"
#include "platform/display/scene/Image.h"

#include <cmath>

namespace game {

namespace {
constexpr double kIconGap = 9;

TextFormat labelFormat(std::optional<TextFormat> format)
{
    TextFormat f = format.value_or(Config::TEXT_FORMAT_TINY_REGULAR);
    // Colour and alignment override even a format the caller passed; its other settings stay.
    f.color = Config::LINK_COLOR;
    f.horizontalAlign = display::HorizontalAlign::Left;
    return f;
}
} // namespace

RoundButton::RoundButton(std::string text, std::optional<TextFormat> format)
{
    background_ = addChild(KitHelpers::createRoundedQuad(HEIGHT, HEIGHT));
    label_ = addChild(std::make_shared<TextFieldEx>(0, HEIGHT, std::move(text), labelFormat(std::move(format))));
    label_->setAutoSize(display::TextAutoSize::Horizontal);
    label_->setX(PADDING);
    layout();
}

const std::string& RoundButton::text() const
{
    return label_->text();
}

void RoundButton::setText(std::string text)
{
    label_->setText(std::move(text));
    layout();
}

const TextFormat& RoundButton::textFormat() const
{
    return label_->format();
}

void RoundButton::setTextColor(display::Rgb color)
{
    TextFormat format = label_->format();
    format.color = color;
    label_->setFormat(format);
}

void RoundButton::setIcon(std::shared_ptr<display::DisplayObject> icon)
{
    // Without this, setting the same icon again would dispose it and then add it back.
    if (icon == icon_)
        return;
    if (icon_)
        icon_->removeFromParent(display::Dispose::Yes);
    icon_ = std::move(icon);
    if (icon_) {
        icon_->alignPivot();
        // Taking the label's index puts the icon above the background and below the label.
        addChildAt(icon_, childIndex(label_.get()));
    }
    layout();
}

void RoundButton::setIconPadding(double padding)
{
    iconPadding_ = padding;
    layout();
}

void RoundButton::layout()
{
    // Whole points, so that the pill's ends fall on whole pixels.
    double labelWidth = std::ceil(label_->width());
    double width = labelWidth + 2 * PADDING;
    if (icon_) {
        double iconWidth = icon_->width();
        // The icon's pivot is its centre, hence half its width. A label 50.3 wide counts as 51 and
        // makes a pill of 87; an icon 20 wide then centres at 88 and the pill grows to 106.
        icon_->setPosition(label_->x() + labelWidth + kIconGap + iconWidth / 2, HEIGHT / 2);
        width += kIconGap + iconWidth / 2 + iconPadding_;
    }
    background_->resize(width, HEIGHT);
}

} // namespace game
