/*
 * Converts the pointer's stage position into a given object's own space for wheel listeners.
 */
#include "platform/display/input/WheelEvent.h"

#include "platform/display/scene/DisplayObject.h"

namespace display {

Point WheelEvent::location(const DisplayObject* space) const
{
    return space ? space->globalToLocal({stageX_, stageY_}) : Point{stageX_, stageY_};
}

} // namespace display
