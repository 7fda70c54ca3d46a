/*
 * Keeps an icon and a label in one inner container and arranges them according to the direction.
 * The setters for text, format, direction and colour store their value and run layout again, which
 * restyles and places both parts from the stored fields. Presses take another path: the behaviour
 * watches the inner container and calls showState, which changes only that container's alpha.
 */
#include "game/kit/DirectionalButton.h"

#include "game/data/Config.h"
#include "game/data/Assets.h"
#include "game/kit/TextFieldEx.h"
#include "platform/display/scene/Image.h"

#include <cmath>
#include <numbers>

namespace game {

// The behaviour binds to *contents_, so contents_ must stay declared before behavior_ in the
// class.
DirectionalButton::DirectionalButton(std::string text, std::string direction)
    : direction_(std::move(direction)), format_(Config::TEXT_FORMAT_SMALL_LIGHT), color_(Config::LINK_COLOR),
      alphaWhenDown_(Config::BUTTON_ALPHA_WHEN_DOWN), contents_(std::make_shared<display::Container>()),
      behavior_(*contents_, [this](bool) { showState(); })
{
    addChild(contents_);
    icon_ = contents_->addChild(std::make_shared<display::Image>(Assets::getTexture("back-icon")));
    icon_->alignPivot();
    label_ = contents_->addChild(std::make_shared<TextFieldEx>(0, 0, std::move(text)));
    label_->setAutoSize(display::TextAutoSize::Horizontal);
    layout();
}

const std::string& DirectionalButton::text() const
{
    return label_->text();
}

void DirectionalButton::setText(std::string text)
{
    label_->setText(std::move(text));
    layout();
}

void DirectionalButton::setFormat(const TextFormat& format)
{
    format_ = format;
    layout();
}

void DirectionalButton::setDirection(std::string direction)
{
    direction_ = std::move(direction);
    layout();
}

void DirectionalButton::setColor(display::Rgb color)
{
    color_ = color;
    layout();
}

void DirectionalButton::setAlphaWhenDown(double alpha)
{
    alphaWhenDown_ = alpha;
    showState();
}

display::DisplayObject* DirectionalButton::hitTest(const display::Point& localPoint)
{
    if (!canBeHitAt(localPoint))
        return nullptr;
    // The behaviour compares with the bounds of contents_, so the point is first taken from the
    // button's space into that of contents_.
    return behavior_.hitTest(contents_->transformationMatrix().inverted().transformPoint(localPoint));
}

void DirectionalButton::showState()
{
    contents_->setAlpha(behavior_.isDown() ? alphaWhenDown_ : 1);
}

void DirectionalButton::layout()
{
    TextFormat look = format_;
    look.color = color_;
    // The format comes first because the auto-sized label's width, read below, depends on it.
    label_->setFormat(look);
    label_->setHeight(look.size);
    icon_->setColor(color_);

    double iconWidth = icon_->texture() ? icon_->texture()->width() : 0;
    // A label 40.3 wide with an icon 10 wide puts the icon's middle at 41 + 5 = 46. Any direction
    // other than RIGHT is laid out as LEFT.
    if (direction_ == RIGHT) {
        label_->setX(0);
        icon_->setRotation(std::numbers::pi);
        icon_->setX(std::ceil(label_->width()) + iconWidth / 2);  // on whole points
    } else {
        icon_->setRotation(0);
        icon_->setX(iconWidth / 2);
        label_->setX(iconWidth);
    }
    icon_->setY(label_->height() / 2);
}

} // namespace game
