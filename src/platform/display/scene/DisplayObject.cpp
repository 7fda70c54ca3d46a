/*
 * Implements the transform, geometry, hit testing and event bubbling that display objects share.
 * Setters store a value, mark the cached matrix dirty and ask the stage for a redraw; the matrix
 * is rebuilt when it is next read. Bounds, sizes and point conversions join those matrices along
 * the parent pointers, and bubbling events climb the same pointers.
 */
#include "platform/display/scene/DisplayObject.h"

#include "platform/display/scene/Container.h"
#include "platform/display/scene/FragmentFilter.h"
#include "platform/display/scene/Stage.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace display {

namespace {
// fmod keeps the sign of its input and leaves less than a full turn, so one correction is enough:
// 3.5 pi becomes 1.5 pi, then -0.5 pi. Angles already within -pi..pi come back untouched.
double normalizeAngle(double radians)
{
    constexpr double pi = std::numbers::pi;
    if (radians < -pi || radians > pi) {
        radians = std::fmod(radians, 2 * pi);
        if (radians < -pi)
            radians += 2 * pi;
        else if (radians > pi)
            radians -= 2 * pi;
    }
    return radians;
}

int depthOf(const DisplayObject* object)
{
    int depth = 0;
    for (auto* p = object->parent(); p; p = p->parent())
        ++depth;
    return depth;
}

// The transform from object's space to ancestor's space (ancestor excluded).
Matrix matrixUpTo(const DisplayObject* object, const DisplayObject* ancestor)
{
    // The object's own matrix comes first and each parent's is added after it. An ancestor that is
    // not on the path is never met, so the product then reaches the top of the tree.
    Matrix m;
    for (auto* o = object; o && o != ancestor; o = o->parent())
        m = m.concat(o->transformationMatrix());
    return m;
}
} // namespace

DisplayObject::DisplayObject() = default;

DisplayObject::~DisplayObject() = default;

void DisplayObject::markTransformChanged()
{
    matrixDirty_ = true;
    setRequiresRedraw();
}

// Returns whether the value changed, so that the scale setters call onScaleChanged() only for a
// real change.
bool DisplayObject::setTransformPart(double& part, double value)
{
    if (part == value)
        return false;
    part = value;
    markTransformChanged();
    return true;
}

void DisplayObject::setRequiresRedraw() const
{
    if (stage_)
        stage_->setRequiresRedraw();
}

void DisplayObject::setX(double value)
{
    setTransformPart(x_, value);
}

void DisplayObject::setY(double value)
{
    setTransformPart(y_, value);
}

void DisplayObject::setPosition(double px, double py)
{
    setX(px);
    setY(py);
}

void DisplayObject::setPivotX(double value)
{
    setTransformPart(pivotX_, value);
}

void DisplayObject::setPivotY(double value)
{
    setTransformPart(pivotY_, value);
}

void DisplayObject::setPivot(double px, double py)
{
    setPivotX(px);
    setPivotY(py);
}

void DisplayObject::setScaleX(double value)
{
    if (setTransformPart(scaleX_, value))
        onScaleChanged();
}

void DisplayObject::setScaleY(double value)
{
    if (setTransformPart(scaleY_, value))
        onScaleChanged();
}

void DisplayObject::setScale(double value)
{
    setScaleX(value);
    setScaleY(value);
}

void DisplayObject::setRotation(double radians)
{
    // Normalised before the comparison, so an angle that reduces to the stored one causes no
    // redraw.
    setTransformPart(rotation_, normalizeAngle(radians));
}

void DisplayObject::setSkewX(double radians)
{
    setTransformPart(skewX_, normalizeAngle(radians));
}

void DisplayObject::setSkewY(double radians)
{
    setTransformPart(skewY_, normalizeAngle(radians));
}

// Only the pivot moves; x and y stay, so the object may shift within its parent. Bounds starting
// at 10 with a width of 40 give 10, 30 or 50 for Start, Center and End.
void DisplayObject::alignPivot(Align horizontal, Align vertical)
{
    Rectangle b = bounds(this);
    auto at = [](Align align, double start, double size) {
        return align == Align::Start ? start : align == Align::Center ? start + size / 2 : start + size;
    };
    setPivot(at(horizontal, b.x, b.width), at(vertical, b.y, b.height));
}

Rectangle DisplayObject::boundsInParent() const
{
    // Without a parent this passes nullptr, which still applies the object's own matrix, so
    // width() and height() reflect the scale off the tree too.
    return bounds(parent_);
}

double DisplayObject::width() const
{
    return boundsInParent().width;
}

double DisplayObject::height() const
{
    return boundsInParent().height;
}

void DisplayObject::setWidth(double value)
{
    resizeAlong(scaleX_, value, [this] { return width(); }, [this](double s) { setScaleX(s); });
}

void DisplayObject::setHeight(double value)
{
    resizeAlong(scaleY_, value, [this] { return height(); }, [this](double s) { setScaleY(s); });
}

// scale refers to the field itself, for trial values that must not trigger hooks or redraws; the
// final value goes through setScale, which does both.
void DisplayObject::resizeAlong(double& scale, double value, const std::function<double()>& measure,
                                const std::function<void(double)>& setScale)
{
    double current = measure();
    if (scale == 0 || current == 0) {
        // Measured at scale 1, so that a scale of 0 can be recovered from.
        double saved = scale;
        // Writing the field directly bypasses the setter, so the matrix has to be marked dirty by
        // hand, both for the trial and again after it.
        scale = 1;
        matrixDirty_ = true;
        current = measure();
        // Restored before setScale runs. If the result were 1 while the field still held the trial
        // 1, the setter would see no change and skip the redraw and the hook.
        scale = saved;
        matrixDirty_ = true;
        if (current == 0)
            return;
        setScale(value / current);
    } else {
        // Size is taken as proportional to scale: at scale 2 and size 100, asking for 150 gives 3.
        // A negative scale stays negative, so a mirrored object remains mirrored.
        setScale(scale * value / current);
    }
}

void DisplayObject::setAlpha(double value)
{
    value = std::clamp(value, 0.0, 1.0);
    if (alpha_ != value) {
        alpha_ = value;
        setRequiresRedraw();
    }
}

void DisplayObject::setVisible(bool value)
{
    if (visible_ != value) {
        visible_ = value;
        setRequiresRedraw();
    }
}

void DisplayObject::setTouchable(bool value)
{
    touchable_ = value;
}

void DisplayObject::setBlendMode(BlendMode mode)
{
    if (blendMode_ != mode) {
        blendMode_ = mode;
        setRequiresRedraw();
    }
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> mask, bool inverted)
{
    // The previous mask is only released here, not disposed, unlike a replaced filter.
    mask_ = std::move(mask);
    maskInverted_ = inverted;
    setRequiresRedraw();
}

void DisplayObject::setFilter(std::shared_ptr<FragmentFilter> filter)
{
    // Must come before the dispose below, or setting the same filter again would dispose the one
    // being kept.
    if (filter == filter_)
        return;
    if (filter_)
        filter_->dispose();
    filter_ = std::move(filter);
    setRequiresRedraw();
}

std::shared_ptr<DisplayObject> DisplayObject::retained()
{
    // The lock fails when no shared_ptr owns the object. The aliasing constructor with an empty
    // owner then yields a pointer whose release deletes nothing.
    auto strong = weak_from_this().lock();
    return strong ? strong : std::shared_ptr<DisplayObject>(std::shared_ptr<void>(), this);
}

DisplayObject* DisplayObject::base()
{
    DisplayObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o;
}

// An object without a parent is still disposed when asked. The explicit this-> is needed because
// the parameter hides the method's name.
void DisplayObject::removeFromParent(Dispose dispose)
{
    if (parent_)
        parent_->removeChild(this, dispose);
    else if (dispose == Dispose::Yes)
        this->dispose();
}

const Matrix& DisplayObject::transformationMatrix() const
{
    if (matrixDirty_) {
        matrix_ = Matrix::compose(x_, y_, pivotX_, pivotY_, scaleX_, scaleY_, rotation_, skewX_, skewY_);
        matrixDirty_ = false;
    }
    return matrix_;
}

Matrix DisplayObject::transformationMatrixTo(const DisplayObject* target) const
{
    if (target == this)
        return {};
    if (target == nullptr)
        return matrixUpTo(this, nullptr);
    if (target == parent_)
        return transformationMatrix();

    // Climb both to the same depth, then together to the common ancestor.
    const DisplayObject* a = this;
    const DisplayObject* b = target;
    int da = depthOf(a), db = depthOf(b);
    while (da > db) {
        a = a->parent_;
        --da;
    }
    while (db > da) {
        b = b->parent_;
        --db;
    }
    // At equal depth both pointers reach the common ancestor, or nullptr, in the same step.
    while (a && b && a != b) {
        a = a->parent_;
        b = b->parent_;
    }
    const DisplayObject* common = (a == b) ? a : nullptr;  // nullptr: separate trees, meet in global space
    // Goes up from this object to the meeting point, then down to the target by inverting the
    // target's own way up.
    return matrixUpTo(this, common).concat(matrixUpTo(target, common).inverted());
}

// The base object has no extent: its bounds are an empty rectangle at its origin, so setWidth()
// and setHeight() leave its scale alone unless a subclass reports a size.
Rectangle DisplayObject::bounds(const DisplayObject* targetSpace) const
{
    Point p = transformationMatrixTo(targetSpace).transformPoint(0, 0);
    return {p.x, p.y, 0, 0};
}

Point DisplayObject::localToGlobal(const Point& local) const
{
    return transformationMatrixTo(nullptr).transformPoint(local);
}

Point DisplayObject::globalToLocal(const Point& global) const
{
    return transformationMatrixTo(nullptr).inverted().transformPoint(global);
}

bool DisplayObject::hitTestMask(const Point& localPoint) const
{
    if (!mask_)
        return true;
    // The mask lies in this object's space, so undoing its own matrix is enough to reach its local
    // space.
    Point inMask = mask_->transformationMatrix().inverted().transformPoint(localPoint);
    bool inside = mask_->hitTest(inMask) != nullptr;
    // A normal mask lets points inside through, an inverted one those outside.
    return inside != maskInverted_;
}

bool DisplayObject::canBeHitAt(const Point& localPoint) const
{
    return visible_ && touchable_ && hitTestMask(localPoint);
}

DisplayObject* DisplayObject::hitTest(const Point& localPoint)
{
    if (!canBeHitAt(localPoint))
        return nullptr;
    return bounds(this).contains(localPoint) ? this : nullptr;
}

bool DisplayObject::hasVisibleArea() const
{
    return visible_ && alpha_ != 0 && scaleX_ != 0 && scaleY_ != 0;
}

// Events that do not bubble, and objects without a parent, skip building the chain. A target that
// is already set is kept.
void DisplayObject::dispatchEvent(Event& event)
{
    if (!event.bubbles() || !parent_) {
        if (!event.target())
            setTarget(event, this);
        invokeListeners(event);
        return;
    }
    std::vector<const DisplayObject*> visited;
    bubbleEvent(event, visited);
}

void DisplayObject::bubbleEvent(Event& event, std::vector<const DisplayObject*>& visited)
{
    if (!event.target())
        setTarget(event, this);
    // The chain is fixed before any listener runs and kept alive while they run, so a
    // listener may remove or drop objects of it.
    std::vector<std::shared_ptr<DisplayObject>> chain;
    for (DisplayObject* o = this; o; o = o->parent_)
        chain.push_back(o->retained());
    for (auto& o : chain) {
        // A visited object is skipped, but the climb goes on above it.
        if (std::find(visited.begin(), visited.end(), o.get()) != visited.end())
            continue;
        visited.push_back(o.get());
        // A true result ends the climb. The ancestors not reached stay out of visited, so another
        // target's event in the same round can still reach them.
        if (o->invokeListeners(event))
            break;
    }
}

// Filter and mask are dropped after being disposed, so a repeated call does not dispose them
// twice. The link to the parent is left as it is.
void DisplayObject::dispose()
{
    removeEventListeners();
    if (filter_) {
        filter_->dispose();
        filter_.reset();
    }
    if (mask_) {
        mask_->dispose();
        mask_.reset();
    }
}

} // namespace display
