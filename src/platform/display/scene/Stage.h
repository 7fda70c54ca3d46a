#pragma once

#include "platform/display/geom/Color.h"
#include "platform/display/scene/Container.h"

#include <memory>
#include <vector>

// The root of the display tree: its size in points is the coordinate system of the
// game, whatever the window's size in pixels (the framework maps it to the viewport;
// contentScaleFactor is pixels per point). When the window changes size the framework
// dispatches "resize" on the stage; the game then sets the stage size and viewport it
// wants. It catches every touch that no child takes,
// dispatches the frame event to every object on it that listens, and carries the key
// events (the back key) and the text input of the window.
//
// It also remembers whether anything that shows has changed since the last render,
// which lets the framework skip frames whose tree did not change.
//
// Its own transform is fixed: a stage is never added to a container.

namespace display {

class Light;

class Stage : public Container {
public:
    Stage(double width, double height);
    ~Stage() override;

    double stageWidth() const { return width_; }
    double stageHeight() const { return height_; }
    void setStageSize(double width, double height);

    Rgb color() const { return color_; }
    void setColor(Rgb color);

    // Field of view of the 3D containers, in radians.
    double fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(double radians);

    // Pixels of the viewport per stage point; set by the framework.
    double contentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(double factor);

    bool requiresRedraw() const { return requiresRedraw_; }
    void setRequiresRedraw() { requiresRedraw_ = true; }
    void clearRequiresRedraw() { requiresRedraw_ = false; }

    // The lights on the stage (lights enter and leave by themselves).
    const std::vector<const Light*>& lights() const { return lights_; }
    void addLight(const Light* light);
    void removeLight(const Light* light);

    // "enterFrame" with the passed seconds to every object on the stage that listens.
    void broadcastEnterFrame(double passedSeconds);

    Rectangle bounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(const Point& localPoint) override;

private:
    double width_;
    double height_;
    Rgb color_ = Color::BLACK;
    double fieldOfView_ = 1.0;
    double contentScaleFactor_ = 1.0;
    bool requiresRedraw_ = true;
    std::vector<std::shared_ptr<DisplayObject>> frameTargets_;
    std::vector<const Light*> lights_;
    const std::string enterFrameType_ = Event::ENTER_FRAME;
};

} // namespace display
