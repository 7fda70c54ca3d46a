/*
 * Builds the row from top to bottom, placing each part by the measured size of the one before, so
 * the band can be sized only once both texts are. The selection has no flag of its own:
 * setSelected writes it as the band's alpha and isSelected reads it back from there.
 */
#include "game/panels/ModeBox.h"

#include "game/base/Helpers.h"
#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/kit/KitHelpers.h"
#include "game/kit/TextFieldEx.h"
#include "platform/display/scene/Image.h"

namespace game {

namespace {
constexpr double kLayoutHeight = 10000;
}

ModeBox::ModeBox(GameMode& mode, double width) : mode_(mode)
{
    const TextFormat& nameFormat = Config::TEXT_FORMAT_MEDIUM_REGULAR;
    name_ = std::make_shared<TextFieldEx>(width, nameFormat.size + 2 * MARGIN, mode.localizedName(), nameFormat);
    name_->setY(MARGIN);

    TextFormat descriptionFormat = Config::TEXT_FORMAT_TINY_LIGHT;
    descriptionFormat.verticalAlign = display::VerticalAlign::Top;
    descriptionFormat.leading = DESCRIPTION_LEADING;
    // Laid out top-aligned in a box taller than any description, then cut to the text.
    description_ = std::make_shared<TextFieldEx>(width - 2 * SIDE_INSET, kLayoutHeight, mode.localizedDescription(),
                                                 descriptionFormat);
    description_->setHeight(description_->textBounds().bottom() + MARGIN);
    // The name's box starts at 5 and is the font size plus 10 high, so the description starts at
    // the font size plus 20.
    description_->setPosition(SIDE_INSET, name_->y() + name_->height() + MARGIN);

    background_ = KitHelpers::createQuad(width, description_->y() + description_->height() + MARGIN);
    // Added first so that the band is drawn behind both texts.
    addChild(background_);
    addChild(name_);
    addChild(description_);
    setSelected(false);
    setTouchGroup(true);
}

bool ModeBox::isSelected() const
{
    return background_->alpha() > 0;
}

void ModeBox::setSelected(bool selected)
{
    background_->setAlpha(selected ? SELECTED_ALPHA : 0);
}

} // namespace game
