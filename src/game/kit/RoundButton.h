#pragma once

#include "game/data/TextFormat.h"
#include "game/kit/PressableButton.h"
#include "platform/display/scene/Container.h"

#include <memory>
#include <optional>
#include <string>

namespace display {
class Image;
}

// A white pill, 36 points high, with a link-coloured text and an optional icon to its
// right: the debug panel's buttons, the leaderboard's scope buttons, the album's "Add
// Images". The pill is as wide as the text plus PADDING on either side, and grows by
// the icon and iconPadding when there is one. Pressing dims the whole button.

namespace game {

class TextFieldEx;

class RoundButton : public PressableButton<display::Container> {
public:
    static constexpr double PADDING = 18;
    static constexpr double HEIGHT = 36;

    // Without a format: Config::TEXT_FORMAT_TINY_REGULAR; the text is always drawn in
    // the link colour, left-aligned.
    explicit RoundButton(std::string text, std::optional<TextFormat> format = std::nullopt);

    const std::string& text() const;
    void setText(std::string text);
    const TextFormat& textFormat() const;
    // The link colour unless set (the shop's button greys out while it waits).
    void setTextColor(display::Rgb color);
    // Setting an icon disposes the previous one; its pivot is moved to its centre.
    const std::shared_ptr<display::DisplayObject>& icon() const { return icon_; }
    void setIcon(std::shared_ptr<display::DisplayObject> icon);
    double iconPadding() const { return iconPadding_; }
    void setIconPadding(double padding);

private:
    void layout();

    std::shared_ptr<display::Image> background_;
    std::shared_ptr<TextFieldEx> label_;
    std::shared_ptr<display::DisplayObject> icon_;
    double iconPadding_ = 0;
};

} // namespace game
