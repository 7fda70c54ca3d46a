/*
 * Keeps an ordered list of children and holds their parent and stage pointers in step with it. The
 * list owns the children through shared pointers, while each child points back with a plain
 * pointer. Adding and removing dispatch events midway, and listeners may change the tree, so the
 * code checks the state again afterwards. Drawing runs from first to last and hit testing from
 * last to first, so the child on top is found first.
 */
#include "platform/display/scene/Container.h"

#include "platform/display/scene/Painter.h"
#include "platform/display/scene/Stage.h"

#include <algorithm>
#include <cassert>

namespace display {

// Children can outlive the container through other shared pointers and must not keep a dangling
// parent.
Container::~Container()
{
    for (auto& child : children_)
        child->parent_ = nullptr;
}

void Container::insertChild(std::shared_ptr<DisplayObject> child, int index)
{
    assert(child && "Container::addChild: no child");
    assert(child.get() != this && "Container::addChild: a container cannot hold itself");
    if (!child || child.get() == this)
        return;
    index = std::clamp(index, 0, numChildren());
    // A child already here is only reordered, without events. The insertion index may equal the
    // count, so with three children an index of 3 becomes 2, the last place.
    if (child->parent_ == this) {
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return;
    }
    // Leaves the old parent first, with its removal events, so a child is never in two lists.
    if (child->parent_)
        child->parent_->removeChild(child.get());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    child->markTransformChanged();
    child->dispatchEventWith(Event::ADDED);
    // A listener of ADDED may have removed or moved the child, hence the second look at its
    // parent.
    if (stage() && child->parent_ == this) {
        // Set before the event goes out, so listeners find the stage already in place throughout
        // the subtree.
        child->setStage(stage());
        if (auto* container = dynamic_cast<Container*>(child.get()))
            container->broadcastEvent(Event::ADDED_TO_STAGE);
        else
            child->dispatchEventWith(Event::ADDED_TO_STAGE);
    }
    setRequiresRedraw();
}

std::shared_ptr<DisplayObject> Container::removeChild(DisplayObject* child, Dispose dispose)
{
    int index = childIndex(child);
    if (index < 0)
        return nullptr;
    return removeChildAt(index, dispose);
}

std::shared_ptr<DisplayObject> Container::removeChildAt(int index, Dispose dispose)
{
    // Negative indices count from the end: -1 is the last child.
    if (index < 0)
        index += numChildren();
    if (index < 0 || index >= numChildren())
        return nullptr;
    // This reference keeps the child alive after it leaves the list. The removal events go out
    // while it is still attached, so listeners can still reach its parent and stage.
    std::shared_ptr<DisplayObject> child = children_[std::size_t(index)];
    child->dispatchEventWith(Event::REMOVED);
    if (child->stage()) {
        if (auto* container = dynamic_cast<Container*>(child.get()))
            container->broadcastEvent(Event::REMOVED_FROM_STAGE);
        else
            child->dispatchEventWith(Event::REMOVED_FROM_STAGE);
    }
    setRequiresRedraw();
    // Listeners may have moved things around: find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // If a listener has already taken the child out, its parent and stage are left alone, as they
    // may belong to a new place by now.
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->setStage(nullptr);
        child->markTransformChanged();
    }
    if (dispose == Dispose::Yes)
        child->dispose();
    return child;
}

void Container::removeChildren(int begin, int end, Dispose dispose)
{
    if (end < 0 || end > numChildren())
        end = numChildren();
    // Later children move down after each removal, so the same index is used again: 1 to 3 removes
    // index 1 twice.
    for (int i = begin; i < end; ++i)
        removeChildAt(begin, dispose);
}

std::shared_ptr<DisplayObject> Container::childAt(int index) const
{
    if (index < 0)
        index += numChildren();
    if (index < 0 || index >= numChildren())
        return nullptr;
    return children_[std::size_t(index)];
}

std::shared_ptr<DisplayObject> Container::childByName(std::string_view name) const
{
    for (auto& child : children_)
        if (child->name() == name)
            return child;
    return nullptr;
}

int Container::childIndex(const DisplayObject* child) const
{
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child)
            return int(i);
    return -1;
}

void Container::setChildIndex(DisplayObject* child, int index)
{
    int old = childIndex(child);
    if (old < 0 || old == index)
        return;
    // The index is the final position, counted with the child already taken out: moving A to 2 in
    // A, B, C gives B, C, A.
    index = std::clamp(index, 0, numChildren() - 1);
    auto keep = children_[std::size_t(old)];
    children_.erase(children_.begin() + old);
    children_.insert(children_.begin() + index, keep);
    setRequiresRedraw();
}

void Container::swapChildren(DisplayObject* a, DisplayObject* b)
{
    // An object that is not a child gives -1, which swapChildrenAt ignores.
    swapChildrenAt(childIndex(a), childIndex(b));
}

void Container::swapChildrenAt(int a, int b)
{
    if (a < 0 || b < 0 || a >= numChildren() || b >= numChildren())
        return;
    std::swap(children_[std::size_t(a)], children_[std::size_t(b)]);
    setRequiresRedraw();
}

void Container::sortChildren(const std::function<bool(const DisplayObject&, const DisplayObject&)>& less)
{
    // Stable, so children that compare equal keep their drawing order from one sort to the next.
    std::stable_sort(children_.begin(), children_.end(),
                     [&](const auto& a, const auto& b) { return less(*a, *b); });
    setRequiresRedraw();
}

// Walks up from the object, so the container counts as containing itself and null gives false.
bool Container::contains(const DisplayObject* object) const
{
    for (auto* o = object; o; o = o->parent())
        if (o == this)
            return true;
    return false;
}

Rectangle Container::bounds(const DisplayObject* targetSpace) const
{
    if (children_.empty())
        return DisplayObject::bounds(targetSpace);
    Rectangle result;
    bool first = true;
    for (auto& child : children_) {
        Rectangle b = child->bounds(targetSpace);
        // The first child's bounds are taken as they are; merging them with the default rectangle
        // would pull in its position.
        if (first) {
            result = b;
            first = false;
        } else {
            // Empty children still widen the bounds by their position, as a point.
            double l = std::min(result.x, b.x), t = std::min(result.y, b.y);
            double r = std::max(result.right(), b.right()), bt = std::max(result.bottom(), b.bottom());
            // Boxes (10, 10, 5, 5) and (20, 0, 5, 5) give edges 10, 0, 25, 15 and so {10, 0, 15,
            // 15}.
            result = {l, t, r - l, bt - t};
        }
    }
    return result;
}

DisplayObject* Container::hitTest(const Point& localPoint)
{
    if (!canBeHitAt(localPoint))
        return nullptr;
    for (int i = numChildren() - 1; i >= 0; --i) {
        auto& child = children_[std::size_t(i)];
        Point inChild = child->transformationMatrix().inverted().transformPoint(localPoint);
        if (DisplayObject* hit = child->hitTest(inChild))
            return touchGroup_ ? this : hit;
    }
    return nullptr;
}

void Container::render(Painter& painter)
{
    for (auto& child : children_)
        if (painter.shouldDraw(*child))
            painter.renderObject(*child);
}

void Container::dispose()
{
    for (auto& child : children_)
        child->dispose();
    DisplayObject::dispose();
}

void Container::setStage(Stage* stage)
{
    DisplayObject::setStage(stage);
    for (auto& child : children_)
        child->setStage(stage);
}

// Depth first, a container before its children; shared pointers keep the collected objects alive
// while listeners run.
void Container::collectListeners(const std::string& type, std::vector<std::shared_ptr<DisplayObject>>& out)
{
    if (hasEventListener(type))
        out.push_back(retained());
    for (auto& child : children_) {
        if (auto* container = dynamic_cast<Container*>(child.get()))
            container->collectListeners(type, out);
        else if (child->hasEventListener(type))
            out.push_back(child);
    }
}

// Collects all targets before dispatching, so listeners may change the tree freely; an object
// removed meanwhile still gets the event. A caller's scratch vector saves allocations and must not
// be in use by a broadcast still running.
void Container::broadcastEvent(const std::string& type, const EventData& data,
                               std::vector<std::shared_ptr<DisplayObject>>* scratch)
{
    std::vector<std::shared_ptr<DisplayObject>> local;
    auto& targets = scratch ? *scratch : local;
    targets.clear();
    collectListeners(type, targets);
    for (auto& target : targets) {
        Event event(type, Bubbles::No, data);
        target->dispatchEvent(event);
    }
    // Releases the references, so a reused scratch vector does not keep removed objects alive.
    targets.clear();
}

} // namespace display
