/*
 * Adds a bar on top of a glass panel, resizes it with the panel and leaves it out of the reported
 * bounds.
 */
#include "game/menu/AccentGlass.h"

#include "game/base/Helpers.h"
#include "game/data/Config.h"
#include "game/kit/KitHelpers.h"
#include "platform/display/scene/Image.h"

namespace game {

AccentGlass::AccentGlass(double width, double height)
    : MilkGlass(width, height),
      bar_(KitHelpers::createQuad(width, Config::ACCENT_THICKNESS, Config::ACCENT_COLOR))
{
    // A negative y puts the bar's lower edge exactly on the glass's top edge at y = 0.
    bar_->setY(-Config::ACCENT_THICKNESS);
    addChild(bar_);
}

void AccentGlass::setWidth(double value)
{
    MilkGlass::setWidth(value);
    bar_->resize(value, Config::ACCENT_THICKNESS);
}

display::Rectangle AccentGlass::bounds(const display::DisplayObject* targetSpace) const
{
    return pane().bounds(targetSpace);
}

} // namespace game
