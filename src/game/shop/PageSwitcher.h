#pragma once

#include "platform/display/events/EventDispatcher.h"
#include "platform/display/scene/Container.h"
#include "platform/runtime/Lifetime.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Pages under a tab bar, one shown at a time: a tap on a tab fades the shown page out
// and the tab's page in, and the switcher takes no touches in between. Each page is
// made by its factory the first time it is shown, as wide as the switcher and as high
// as what the tab bar leaves, and kept from then on.
//
// The switcher builds itself (the tab bar, its spacing fitted to the width, and the
// first page) when it is put on the stage, or earlier when its tab bounds or a page
// are asked for; building it without pages is a programming error
// (std::logic_error "Must add pages before adding to stage"). Disposing it disposes
// every page it made. The owner advances it (advanceTime: the shown page). Loop
// thread only.

namespace game {

class PageSwitcherPage;
class TabBar;

class PageSwitcher : public display::Container {
public:
    using PageFactory = std::function<std::shared_ptr<PageSwitcherPage>(double width, double height)>;
    // A tab bar's free width below this shrinks its texts.
    static constexpr double MIN_FREE_WIDTH = 20;
    static constexpr double NARROW_FREE_WIDTH = 50;

    PageSwitcher(double width, double height);

    void addPage(std::string name, PageFactory factory);
    void advanceTime(double passedSeconds);
    display::Rectangle getTabBounds(int index, const display::DisplayObject* targetSpace);
    std::vector<std::string> pageNames() const;

    // -1 before the first switch.
    int currentPageIndex() const { return currentIndex_; }
    // Null before the first switch.
    PageSwitcherPage* currentPage() const { return current_.get(); }
    TabBar& tabBar();

    void dispose() override;

private:
    struct Page {
        std::string name;
        PageFactory factory;
        std::shared_ptr<PageSwitcherPage> page;
    };

    void build();
    void fitTabSpacing();
    void switchToPage(int index);

    double width_;
    double height_;
    std::vector<Page> pages_;
    std::shared_ptr<TabBar> tabBar_;
    std::shared_ptr<PageSwitcherPage> current_;
    int currentIndex_ = -1;
    platform::Lifetime lifetime_;
};

} // namespace game
