#pragma once

#include "platform/display/events/EventDispatcher.h"
#include "platform/display/geom/Matrix.h"
#include "platform/display/geom/Point.h"
#include "platform/display/geom/Rectangle.h"
#include "platform/display/scene/BlendMode.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The base of everything in the display tree: a transform (position, pivot, scale,
// rotation, skew), alpha, visibility, touchability, blend mode, a name, an optional
// mask, bounds in any space, hit testing and event bubbling.
//
// Ownership: display objects are made with std::make_shared. A container owns its
// children (shared_ptr); a child knows its parent by a plain pointer that the parent
// clears when it lets the child go. Game code that wants to reach an object it does not
// own keeps a std::weak_ptr; a view keeps shared_ptr members only for its own children.
//
// Changes to anything that shows mark the stage as needing a redraw, which is how
// frames whose tree did not change are skipped. A subclass that changes its look
// through its own state calls setRequiresRedraw().
//
// dispose() releases what the object owns beyond memory (listeners, GPU buffers,
// textures it made) and, for containers, disposes the children. The object stays
// usable as a value but should be dropped.
//
// Loop thread only.

namespace display {

class Container;
class FragmentFilter;
class Matrix3D;
class Painter;
class Stage;

// Whether an object taken off its parent is disposed at once (it is done with).
enum class Dispose : bool { No, Yes };

class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject();
    ~DisplayObject() override;

    // Transform, in the parent's space. Rotation is in radians, clockwise.
    double x() const { return x_; }
    double y() const { return y_; }
    double pivotX() const { return pivotX_; }
    double pivotY() const { return pivotY_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; }
    double skewX() const { return skewX_; }
    double skewY() const { return skewY_; }
    void setX(double value);
    void setY(double value);
    void setPosition(double px, double py);
    void setPivotX(double value);
    void setPivotY(double value);
    void setPivot(double px, double py);
    void setScaleX(double value);
    void setScaleY(double value);
    // Both scales at once; scale() reads the horizontal one.
    double scale() const { return scaleX_; }
    void setScale(double value);
    void setRotation(double radians);  // normalised to -pi..pi
    void setSkewX(double radians);
    void setSkewY(double radians);

    enum class Align { Start, Center, End };
    // Puts the pivot at a point of the object's own bounds (the centre by default).
    void alignPivot(Align horizontal = Align::Center, Align vertical = Align::Center);

    // Size of the bounds in the parent's space. Setting one changes the scale so that
    // the bounds get that size (an object with no size keeps its scale).
    double width() const;
    double height() const;
    virtual void setWidth(double value);
    virtual void setHeight(double value);

    double alpha() const { return alpha_; }
    void setAlpha(double value);  // clamped to 0..1
    bool visible() const { return visible_; }
    void setVisible(bool value);
    bool touchable() const { return touchable_; }
    void setTouchable(bool value);
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode mode);
    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }

    // A mask clips the object to the mask's shape (the mask is placed in this object's
    // space and is not part of the tree); inverted, it cuts the shape out. Hit tests
    // respect it.
    const std::shared_ptr<DisplayObject>& mask() const { return mask_; }
    void setMask(std::shared_ptr<DisplayObject> mask, bool inverted = false);
    bool maskInverted() const { return maskInverted_; }

    // A filter draws the object through an effect (blur, glow) as one piece; the
    // object owns it (dispose disposes it).
    const std::shared_ptr<FragmentFilter>& filter() const { return filter_; }
    void setFilter(std::shared_ptr<FragmentFilter> filter);

    // Tree.
    Container* parent() const { return parent_; }
    Stage* stage() const { return stage_; }
    bool isOnStage() const { return stage_ != nullptr; }
    // The topmost ancestor (the stage, when on stage).
    DisplayObject* base();
    void removeFromParent(Dispose dispose = Dispose::No);
    std::shared_ptr<DisplayObject> self() { return shared_from_this(); }
    // A shared_ptr that keeps the object alive while events run; for an object not
    // owned by a shared_ptr (a stage on a test's stack) one that does not own it.
    std::shared_ptr<DisplayObject> retained();

    // Local to parent.
    const Matrix& transformationMatrix() const;
    // 3D containers: local to parent in 3D (their 2D matrix is then what the
    // transform looks like without rotations about x and y and without z).
    virtual const Matrix3D* transformationMatrix3D() const { return nullptr; }
    // Local to the space of targetSpace (an ancestor, a descendant or any object of the
    // same tree); nullptr means the topmost ancestor's space.
    Matrix transformationMatrixTo(const DisplayObject* targetSpace) const;
    // Bounds in the space of targetSpace (nullptr: the topmost ancestor's space).
    virtual Rectangle bounds(const DisplayObject* targetSpace) const;
    Rectangle boundsInParent() const;

    Point localToGlobal(const Point& local) const;
    Point globalToLocal(const Point& global) const;

    // The object under a point of this object's space, or nullptr. Invisible and
    // untouchable objects and points outside the mask are never hit. Overrides call
    // canBeHitAt first.
    virtual DisplayObject* hitTest(const Point& localPoint);

    // Whether anything of it would show: visible, not fully transparent, not scaled to
    // nothing.
    bool hasVisibleArea() const;

    // Draws the object through the painter in the painter's current state (this
    // object's transform, alpha and blend mode are already applied).
    virtual void render(Painter& painter) = 0;

    void dispatchEvent(Event& event) override;
    // Bubbles event from this object up, skipping the objects in visited and adding
    // those it reaches: for events that several targets raise in one round (touches),
    // so a common parent hears the round once.
    void bubbleEvent(Event& event, std::vector<const DisplayObject*>& visited);
    virtual void dispose();

    void setRequiresRedraw() const;

protected:
    // Visible, touchable and inside the mask.
    bool canBeHitAt(const Point& localPoint) const;
    bool hitTestMask(const Point& localPoint) const;
    // Hooks for subclasses whose geometry depends on the scale (nine-slice images).
    virtual void onScaleChanged() {}
    // Called by containers as the object enters or leaves a stage; overrides call
    // this one.
    virtual void setStage(Stage* stage) { stage_ = stage; }
    void markTransformChanged();

private:
    friend class Container;
    friend class Stage;
    bool setTransformPart(double& part, double value);
    void resizeAlong(double& scale, double value, const std::function<double()>& measure,
                     const std::function<void(double)>& setScale);
    Container* parent_ = nullptr;
    Stage* stage_ = nullptr;
    std::string name_;
    double x_ = 0, y_ = 0, pivotX_ = 0, pivotY_ = 0, scaleX_ = 1, scaleY_ = 1;
    double rotation_ = 0, skewX_ = 0, skewY_ = 0;
    double alpha_ = 1;
    bool visible_ = true;
    bool touchable_ = true;
    bool maskInverted_ = false;
    BlendMode blendMode_ = BlendMode::Auto;
    std::shared_ptr<DisplayObject> mask_;
    std::shared_ptr<FragmentFilter> filter_;
    mutable Matrix matrix_;
    mutable bool matrixDirty_ = false;
};

} // namespace display
