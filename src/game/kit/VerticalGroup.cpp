/*
 * Stacks children by a running y: with a gap of 5, a child 20 high at 0 puts the next at 25.
 */
#include "game/kit/VerticalGroup.h"

namespace game {

VerticalGroup::VerticalGroup(double gap) : gap_(gap) {}

void VerticalGroup::addGap(double extra)
{
    currentY_ += extra;
}

void VerticalGroup::place(display::DisplayObject& child)
{
    child.setY(currentY_);
    currentY_ += child.height() + gap_;
}

} // namespace game
