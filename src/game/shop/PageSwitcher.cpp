/*
 * Builds a tab bar lazily and swaps pages beneath it: switchToPage() blocks touches, makes the
 * page if needed, fades the current one out, then exchanges the children and fades the new one in.
 * Pages must be added before build(), which the stage event, tabBar() and switchToPage() can
 * trigger. During a switch, current_ and currentIndex_ keep the old page until its fade-out has
 * ended.
 */
#include "game/shop/PageSwitcher.h"

#include "game/kit/TabBar.h"
#include "game/shop/PageSwitcherPage.h"

#include <stdexcept>

namespace game {

namespace {
constexpr double kMinFontSize = 1;
} // namespace

PageSwitcher::PageSwitcher(double width, double height) : width_(width), height_(height)
{
    addEventListener(display::Event::ADDED_TO_STAGE, [this](display::Event&) { build(); });
}

void PageSwitcher::addPage(std::string name, PageFactory factory)
{
    pages_.push_back({std::move(name), std::move(factory), nullptr});
}

std::vector<std::string> PageSwitcher::pageNames() const
{
    std::vector<std::string> names;
    for (const Page& page : pages_)
        names.push_back(page.name);
    return names;
}

void PageSwitcher::build()
{
    // tabBar_ doubles as the mark that building has begun: switchToPage(0) below calls build()
    // again and returns here.
    if (tabBar_)
        return;
    if (pages_.empty())
        throw std::logic_error("Must add pages before adding to stage");
    tabBar_ = addChild(std::make_shared<TabBar>(width_, pageNames()));
    fitTabSpacing();
    tabBar_->addEventListener(display::Event::CHANGE, [this](display::Event& e) {
        e.stopPropagation();
        switchToPage(e.data().toInt());
    });
    switchToPage(0);
}

void PageSwitcher::fitTabSpacing()
{
    TextFormat active = tabBar_->activeTextFormat();
    TextFormat inactive = tabBar_->inactiveTextFormat();
    while (tabBar_->width() - tabBar_->minWidth() < MIN_FREE_WIDTH && active.size > kMinFontSize) {
        active.size -= 1;
        inactive.size -= 1;
        tabBar_->setActiveTextFormat(active);
        tabBar_->setInactiveTextFormat(inactive);
    }
    const double free = tabBar_->width() - tabBar_->minWidth();
    // 40 free gives a spacing of 38; 100 free over four tabs gives 100 / 5 = 20.
    tabBar_->setSpaceBetweenTabs(free < NARROW_FREE_WIDTH ? free - 2 : free / (tabBar_->numTabs() + 1));
}

TabBar& PageSwitcher::tabBar()
{
    build();
    return *tabBar_;
}

display::Rectangle PageSwitcher::getTabBounds(int index, const display::DisplayObject* targetSpace)
{
    return tabBar().getTabBounds(index, targetSpace);
}

void PageSwitcher::switchToPage(int index)
{
    build();
    // An index out of range leaves before touches are blocked, since no fade would follow to allow
    // them again.
    if (index < 0 || index >= int(pages_.size()))
        return;
    setTouchable(false);
    const double tabHeight = tabBar_->height();
    Page& entry = pages_[std::size_t(index)];
    // In a switcher 480 high with a bar of 40, the page gets 440 and sits at y = 40.
    if (!entry.page)
        entry.page = entry.factory(width_, height_ - tabHeight);
    std::shared_ptr<PageSwitcherPage> next = entry.page;
    next->setY(tabHeight);
    tabBar_->setActiveTabIndex(index);

    auto show = lifetime_.guard([this, index, next] {
        if (current_)
            removeChild(current_);
        current_ = next;
        currentIndex_ = index;
        addChild(next);
        next->fadeIn(lifetime_.guard([this] { setTouchable(true); }));
    });
    if (current_)
        current_->fadeOut(show);
    else
        show();
}

void PageSwitcher::advanceTime(double passedSeconds)
{
    // Holds the page: a fade that ends inside this call can run show(), which replaces current_.
    if (std::shared_ptr<PageSwitcherPage> page = current_)
        page->advanceTime(passedSeconds);
}

void PageSwitcher::dispose()
{
    lifetime_.end();
    // Hidden pages are not children, so Container::dispose() would miss them; the shown one is
    // left to it.
    for (Page& entry : pages_)
        if (entry.page && entry.page != current_)
            entry.page->dispose();
    pages_.clear();
    current_.reset();
    Container::dispose();
}

} // namespace game
