/*
 * Stacks rows downwards with one shared cursor, currentY_: each row is placed at it and then
 * pushes it on, and bounds reports it as the panel's height. A row's height is read once, when it
 * is added, so a row that grows later does not move those below it.
 */
#include "game/panels/Panel.h"

#include "game/components/Menu.h"
#include "game/data/Config.h"
#include "game/data/Player.h"
#include "game/utils/DisplayText.h"
#include "game/utils/Helpers.h"

#include <algorithm>

namespace game {

Panel::Panel(Player* player, double width)
    : player_(player), width_(width > 0 ? width : Helpers::isIPad() ? DEFAULT_WIDTH_IPAD : DEFAULT_WIDTH)
{
}

void Panel::advanceTime(double) {}

void Panel::onFadedIn() {}

Menu* Panel::menu() const
{
    // The search starts at the parent and yields null while no menu stands above the panel, such
    // as before it is added.
    for (display::Container* above = parent(); above; above = above->parent())
        if (auto* found = dynamic_cast<Menu*>(above))
            return found;
    return nullptr;
}

AlbumStats* Panel::albumStats() const
{
    return player_ ? player_->albumStats() : nullptr;
}

AlbumContent* Panel::album() const
{
    return player_ ? player_->album() : nullptr;
}

display::Rectangle Panel::bounds(const display::DisplayObject* targetSpace) const
{
    // The size comes from the fixed width and the cursor, not from the children, so it includes
    // the spacing after the last row.
    return transformationMatrixTo(targetSpace).transformRect({0, 0, width_, currentY_});
}

void Panel::addRow(const std::shared_ptr<display::DisplayObject>& contents, bool alignToCenter)
{
    if (alignToCenter)
        contents->setX((width_ - contents->width()) / 2);
    contents->setY(currentY_);
    addChild(contents);
    currentY_ += contents->height() + spacing_;
}

void Panel::addRowWithTwoObjects(const std::shared_ptr<display::DisplayObject>& left,
                                 const std::shared_ptr<display::DisplayObject>& right)
{
    auto row = std::make_shared<display::Container>();
    double height = std::max(left->height(), right->height());
    // The lower object is centred on the taller: with heights 40 and 20, the second sits at y 10.
    left->setPosition(0, (height - left->height()) / 2);
    right->setPosition(innerWidth() - right->width(), (height - right->height()) / 2);
    row->addChild(left);
    row->addChild(right);
    row->setX(OUTER_MARGIN);
    // The row already stands at the outer margin, and centring would overwrite that x.
    addRow(row, false);
}

std::shared_ptr<display::TextField> Panel::addRowWithText(const std::string& text)
{
    return addRowWithText(text, Config::TEXT_FORMAT_TINY_LIGHT);
}

std::shared_ptr<display::TextField> Panel::addRowWithText(const std::string& text, const TextFormat& format)
{
    auto field = makeTextField(innerWidth(), 0, text, format);
    // The field starts with height 0 and must grow to its text before addRow measures it.
    field->setAutoSize(display::TextAutoSize::Vertical);
    addRow(field);
    return field;
}

void Panel::addVerticalSpace(double height)
{
    currentY_ += height;
}

} // namespace game
