/*
 * Converts a touch's stage positions into an object's space and tells whether its target lies in a
 * given subtree.
 */
#include "platform/display/input/Touch.h"

#include "platform/display/scene/Container.h"

namespace display {

Point Touch::location(const DisplayObject* space) const
{
    return space ? space->globalToLocal({globalX_, globalY_}) : Point(globalX_, globalY_);
}

Point Touch::previousLocation(const DisplayObject* space) const
{
    return space ? space->globalToLocal({previousGlobalX_, previousGlobalY_})
                 : Point(previousGlobalX_, previousGlobalY_);
}

Point Touch::movement(const DisplayObject* space) const
{
    // Both points are converted first, so the offset of the space cancels out.
    return location(space) - previousLocation(space);
}

bool Touch::isTouching(const DisplayObject* object) const
{
    // A target that no longer exists gives nullptr, and the answer is false.
    for (const DisplayObject* o = target(); o; o = o->parent())
        if (o == object)
            return true;
    return false;
}

} // namespace display
