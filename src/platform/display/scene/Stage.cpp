/*
 * Keeps the state of the display tree's root and answers for it as a rectangle of its own size.
 * Setters store a value and mark the stage for redraw, which is how the frame loop learns that
 * something visible changed. Bounds and hit tests start from the stage's size, not from what its
 * children cover.
 */
#include "platform/display/scene/Stage.h"

namespace display {

Stage::Stage(double width, double height) : width_(width), height_(height)
{
    DisplayObject::setStage(this);
}

Stage::~Stage()
{
    // Children outliving the stage (held elsewhere) must not point at it.
    for (auto& child : children())
        child->setStage(nullptr);
}

void Stage::setStageSize(double width, double height)
{
    // Setting the same size again must not cost a redraw.
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    setRequiresRedraw();
}

void Stage::setColor(Rgb color)
{
    color_ = color;
    setRequiresRedraw();
}

void Stage::setFieldOfView(double radians)
{
    fieldOfView_ = radians;
    setRequiresRedraw();
}

void Stage::setContentScaleFactor(double factor)
{
    if (factor != contentScaleFactor_) {
        contentScaleFactor_ = factor;
        setRequiresRedraw();
    }
}

void Stage::addLight(const Light* light)
{
    lights_.push_back(light);
    setRequiresRedraw();
}

void Stage::removeLight(const Light* light)
{
    // Erases each equal entry, so a light added twice is gone after one removal.
    std::erase(lights_, light);
    setRequiresRedraw();
}

void Stage::broadcastEnterFrame(double passedSeconds)
{
    broadcastEvent(enterFrameType_, passedSeconds, &frameTargets_);
}

Rectangle Stage::bounds(const DisplayObject* targetSpace) const
{
    return transformationMatrixTo(targetSpace).transformRect({0, 0, width_, height_});
}

DisplayObject* Stage::hitTest(const Point& localPoint)
{
    if (!visible() || !touchable())
        return nullptr;
    // The edges count as inside: with a width of 320, x = 320 hits and 320.5 misses, even over a
    // child that sticks out.
    if (localPoint.x < 0 || localPoint.x > width_ || localPoint.y < 0 || localPoint.y > height_)
        return nullptr;
    DisplayObject* target = Container::hitTest(localPoint);
    return target ? target : this;
}

} // namespace display
