#pragma once

#include "platform/display/scene/DisplayObject.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// A display object that holds others: it owns its children, draws them in order (the
// last on top) and hit-tests them from the top down. A touch group takes the touches
// of all its children as its own: the container is the touch's target.
//
// Adding a child that has another parent moves it. Children get "added" and "removed";
// when the container is on the stage, every object of the child's subtree also gets
// "addedToStage" or "removedFromStage" (the latter while it is still on the stage).
// Listeners may change the tree while these run.
//
// Indices may be negative in childAt: -1 is the last child.

namespace display {

class Container : public DisplayObject {
public:
    Container() = default;
    ~Container() override;

    template <typename T>
    std::shared_ptr<T> addChild(std::shared_ptr<T> child)
    {
        insertChild(child, numChildren());
        return child;
    }
    template <typename T>
    std::shared_ptr<T> addChildAt(std::shared_ptr<T> child, int index)
    {
        insertChild(child, index);
        return child;
    }

    // Returns the removed child (nullptr when it was not a child); with dispose, the
    // child is disposed after it left.
    std::shared_ptr<DisplayObject> removeChild(DisplayObject* child, Dispose dispose = Dispose::No);
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child, Dispose dispose = Dispose::No)
    {
        return removeChild(child.get(), dispose);
    }
    std::shared_ptr<DisplayObject> removeChildAt(int index, Dispose dispose = Dispose::No);
    // Removes the children from begin up to (not including) end; end < 0 means all.
    void removeChildren(int begin = 0, int end = -1, Dispose dispose = Dispose::No);

    int numChildren() const { return int(children_.size()); }
    std::shared_ptr<DisplayObject> childAt(int index) const;
    std::shared_ptr<DisplayObject> childByName(std::string_view name) const;
    int childIndex(const DisplayObject* child) const;  // -1 when not a child
    void setChildIndex(DisplayObject* child, int index);
    void swapChildren(DisplayObject* a, DisplayObject* b);
    void swapChildrenAt(int a, int b);
    // Stable: children that compare equal keep their order.
    void sortChildren(const std::function<bool(const DisplayObject&, const DisplayObject&)>& less);
    // Whether object is this container or lies anywhere below it.
    bool contains(const DisplayObject* object) const;
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    bool isTouchGroup() const { return touchGroup_; }
    void setTouchGroup(bool value) { touchGroup_ = value; }

    Rectangle bounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(const Point& localPoint) override;
    void render(Painter& painter) override;
    void dispose() override;

protected:
    // Dispatches an event to every object of the subtree (this included) that listens
    // for its type; the set is taken before the first listener runs. scratch, when
    // given, is reused for that set (the frame event allocates nothing).
    void broadcastEvent(const std::string& type, const EventData& data = {},
                        std::vector<std::shared_ptr<DisplayObject>>* scratch = nullptr);

private:
    void insertChild(std::shared_ptr<DisplayObject> child, int index);
    void setStage(Stage* stage) override;
    void collectListeners(const std::string& type, std::vector<std::shared_ptr<DisplayObject>>& out);

    std::vector<std::shared_ptr<DisplayObject>> children_;
    bool touchGroup_ = false;
};

} // namespace display
