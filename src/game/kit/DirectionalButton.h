#pragma once

#include "game/data/TextFormat.h"
#include "game/kit/ButtonBehavior.h"
#include "platform/display/geom/Color.h"
#include "platform/display/scene/Container.h"

#include <memory>
#include <string>

namespace display {
class Image;
}

// A text with an arrow ("back-icon") before it (LEFT) or after it (RIGHT, the icon
// turned by half a turn), both in one colour: the pause board's "continue", and the
// base of the back button. The press rule sits on the inner contents, so "triggered"
// starts there and bubbles through the button; pressing dims icon and text, not
// anything else added to the button.

namespace game {

class TextFieldEx;

class DirectionalButton : public display::Container {
public:
    static constexpr const char* LEFT = "left";
    static constexpr const char* RIGHT = "right";

    explicit DirectionalButton(std::string text, std::string direction = LEFT);

    const std::string& text() const;
    void setText(std::string text);
    // Config::TEXT_FORMAT_SMALL_LIGHT unless set; its colour is replaced by color().
    const TextFormat& format() const { return format_; }
    void setFormat(const TextFormat& format);
    const std::string& direction() const { return direction_; }
    void setDirection(std::string direction);
    display::Rgb color() const { return color_; }
    void setColor(display::Rgb color);

    bool isDown() const { return behavior_.isDown(); }
    void setIsDown(bool isDown) { behavior_.setIsDown(isDown); }
    double alphaWhenDown() const { return alphaWhenDown_; }
    void setAlphaWhenDown(double alpha);

    display::DisplayObject* hitTest(const display::Point& localPoint) override;

private:
    void layout();
    void showState();

    std::string direction_;
    TextFormat format_;
    display::Rgb color_;
    double alphaWhenDown_;
    std::shared_ptr<display::Container> contents_;
    std::shared_ptr<display::Image> icon_;
    std::shared_ptr<TextFieldEx> label_;
    ButtonBehavior behavior_;
};

} // namespace game
