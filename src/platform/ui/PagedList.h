#pragma once

#include "platform/ui/ItemRenderer.h"
#include "platform/ui/Scroller.h"

#include <functional>
#include <memory>
#include <vector>

// A horizontal list of items, one per page, that snaps to whole pages (Scroller with
// paging): a swipe of less than half a page springs back, more (or a flick) turns to
// the next page. The items are data; renderers from the factory show them, and the
// list keeps only those for the current page and its neighbours (at least three laid
// out), reusing the ones that scrolled away. It has no selection and is not clipped:
// the neighbours show beside the viewport.
//
// "scrollComplete" (Scroller) says a page change has come to rest; setPagingEnabled
// switches the swiping off and on (a two-finger gesture on a page needs the fingers).
// Loop thread only.

namespace ui {

class PagedList : public Scroller {
public:
    using RendererFactory = std::function<std::shared_ptr<ItemRenderer>()>;

    PagedList(double width, double height, RendererFactory factory);

    void setItems(std::vector<display::EventData> items);
    const std::vector<display::EventData>& items() const { return items_; }
    int numItems() const { return int(items_.size()); }

    // Jumps to a page at once and lays it out.
    void setCurrentPage(int page);
    void setPagingEnabled(bool enabled) { setScrollingEnabled(enabled); }
    bool pagingEnabled() const { return scrollingEnabled(); }
    // Lays the renderers out for the current position now.
    void validate();
    // The renderer showing an item, if one does.
    ItemRenderer* rendererFor(int index) const;
    int numRenderers() const { return int(renderers_.size()); }

    void setViewportSize(double width, double height) override;

protected:
    double contentLength() const override { return numItems() * viewportWidth(); }
    void scrollPositionChanged() override { validate(); }

private:
    RendererFactory factory_;
    std::vector<display::EventData> items_;
    std::vector<std::shared_ptr<ItemRenderer>> renderers_;
    std::vector<ItemRenderer*> spare_;  // scratch of validate
};

} // namespace ui
