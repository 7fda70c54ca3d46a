#pragma once

#include "platform/display/events/EventData.h"
#include "platform/display/scene/Container.h"

// One page of a paged list: shows one item, and is shown again with another when the
// list reuses it (the list keeps only a few and moves them along as the pages go by).
// setItem is the place to let go of what the previous item needed (an image's data)
// and start on the new one. Renderers are made by the list's factory and owned by the
// list.

namespace ui {

class ItemRenderer : public display::Container {
public:
    // The list's index of the item shown (-1: none yet).
    int index() const { return index_; }
    // Called by the list: show this item.
    void show(int index, const display::EventData& item)
    {
        index_ = index;
        setItem(index, item);
    }

protected:
    virtual void setItem(int index, const display::EventData& item) = 0;

private:
    int index_ = -1;
};

} // namespace ui
