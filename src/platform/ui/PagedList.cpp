/*
 * Shows a long list of items with a few renderers that are moved from page to page. Changes of
 * items, page, size or scroll position all end in validate(), which finds the indices near the
 * viewport, keeps renderers that already show them and gives the rest to the spare ones. A hidden
 * renderer counts as showing nothing, whatever its index.
 */
#include "platform/ui/PagedList.h"

#include <algorithm>
#include <cmath>

namespace ui {

PagedList::PagedList(double width, double height, RendererFactory factory)
    : Scroller(Axis::Horizontal, width, height), factory_(std::move(factory))
{
    setPaging(true);
}

void PagedList::setItems(std::vector<display::EventData> items)
{
    items_ = std::move(items);
    // Every renderer shows its item anew.
    for (auto& r : renderers_)
        r->setVisible(false);
    setScrollPosition(std::min(scrollPosition(), maxScrollPosition()));
    // setScrollPosition() reaches validate() only when the position changes, so the new items need
    // this call of their own.
    validate();
}

void PagedList::setCurrentPage(int page)
{
    setScrollPosition(std::clamp(page, 0, std::max(0, numItems() - 1)) * viewportWidth());
    validate();
}

void PagedList::setViewportSize(double width, double height)
{
    Scroller::setViewportSize(width, height);
    validate();
}

ItemRenderer* PagedList::rendererFor(int index) const
{
    for (auto& r : renderers_)
        if (r->index() == index && r->visible())
            return r.get();
    return nullptr;
}

void PagedList::validate()
{
    const double page = viewportWidth();
    if (page <= 0)
        return;
    // The pages in view and one on each side.
    int first = int(std::floor(scrollPosition() / page)) - 1;
    // With pages of 300, position 300 gives first 0 and last 2, the current page and its
    // neighbours; halfway at 450 it gives 0 to 3. The limits below cut this to items that exist,
    // and an empty list leaves last at -1, so the loop does not run.
    int last = int(std::ceil((scrollPosition() + page) / page));
    first = std::max(first, 0);
    last = std::min(last, numItems() - 1);
    auto wanted = [&](int index) { return index >= first && index <= last; };
    std::vector<ItemRenderer*>& spare = spare_;
    spare.clear();
    for (auto& r : renderers_)
        if (!wanted(r->index()) || !r->visible())
            spare.push_back(r.get());
    for (int index = first; index <= last; ++index) {
        ItemRenderer* renderer = rendererFor(index);
        if (!renderer) {
            if (!spare.empty()) {
                renderer = spare.back();
                spare.pop_back();
            } else {
                // The factory is asked only once the spares are used up, so the early return
                // leaves none that still has to be hidden.
                auto made = factory_();
                if (!made)
                    return;
                renderers_.push_back(made);
                addChild(made);
                renderer = made.get();
            }
            renderer->setVisible(true);
            renderer->show(index, items_[std::size_t(index)]);
        }
        // Renderers are children of the list itself, not of a moving container, so the scroll
        // position is taken off each one, including those kept from before.
        renderer->setPosition(index * page - scrollPosition(), 0);
    }
    for (ItemRenderer* r : spare)
        r->setVisible(false);
}

} // namespace ui
