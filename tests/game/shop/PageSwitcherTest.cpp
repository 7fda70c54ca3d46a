// The page switcher with pages of its own: built when first needed, its tabs fitted to
// its width, a switch that fades the shown page out before the next one in and takes no
// touches in between, pages made once by their factories, and disposal of every page
// made.

#include "game/kit/TabBar.h"
#include "game/shop/PageSwitcher.h"
#include "game/shop/PageSwitcherPage.h"

#include "support/kit/KitStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using game::PageSwitcher;
using game::PageSwitcherPage;
using testsupport::KitStage;

namespace {

// A page whose fades end when the test says so.
class HeldPage : public PageSwitcherPage {
public:
    HeldPage(double width, double height, std::vector<std::string>& journal, std::string name)
        : PageSwitcherPage(width, height), journal_(journal), name_(std::move(name))
    {
    }
    void fadeIn(std::function<void()> onComplete) override
    {
        journal_.push_back(name_ + " in");
        pending = std::move(onComplete);
    }
    void fadeOut(std::function<void()> onComplete) override
    {
        journal_.push_back(name_ + " out");
        pending = std::move(onComplete);
    }
    void dispose() override
    {
        journal_.push_back(name_ + " disposed");
        PageSwitcherPage::dispose();
    }
    void finish() { std::exchange(pending, nullptr)(); }

    std::function<void()> pending;

private:
    std::vector<std::string>& journal_;
    std::string name_;
};

struct Pages {
    std::vector<std::string> journal;
    std::vector<std::shared_ptr<HeldPage>> made;

    PageSwitcher::PageFactory factory(const std::string& name)
    {
        return [this, name](double width, double height) {
            journal.push_back("made " + name);
            made.push_back(std::make_shared<HeldPage>(width, height, journal, name));
            return made.back();
        };
    }
};

} // namespace

TEST(PageSwitcher, SwitchesByFadingOutThenInAndTakesNoTouchesMeanwhile)
{
    KitStage kit;
    Pages pages;
    auto switcher = std::make_shared<PageSwitcher>(300, 400);
    switcher->addPage("trade", pages.factory("trade"));
    switcher->addPage("album", pages.factory("album"));
    EXPECT_EQ(switcher->currentPageIndex(), -1);
    EXPECT_EQ(switcher->pageNames(), (std::vector<std::string>{"trade", "album"}));

    // Built on the stage: the first page, below the bar, in what the bar leaves.
    kit.layer().addChild(switcher);
    ASSERT_EQ(pages.made.size(), 1u);
    HeldPage& trade = *pages.made[0];
    EXPECT_EQ(switcher->currentPage(), &trade);
    EXPECT_DOUBLE_EQ(trade.y(), switcher->tabBar().height());
    EXPECT_DOUBLE_EQ(trade.pageWidth(), 300);
    EXPECT_DOUBLE_EQ(trade.pageHeight(), 400 - switcher->tabBar().height());
    EXPECT_FALSE(switcher->touchable());
    trade.finish();
    EXPECT_TRUE(switcher->touchable());

    // A tap on the second tab.
    display::Rectangle tab = switcher->getTabBounds(1, nullptr);
    kit.tap(tab.x + tab.width / 2, tab.y + tab.height / 2);
    EXPECT_FALSE(switcher->touchable());
    // The new page is made first; the old one stays until it has faded out.
    EXPECT_EQ(pages.journal, (std::vector<std::string>{"made trade", "trade in", "made album", "trade out"}));
    EXPECT_EQ(switcher->currentPage(), &trade);
    ASSERT_EQ(pages.made.size(), 2u);
    HeldPage& album = *pages.made[1];
    EXPECT_EQ(album.parent(), nullptr);
    trade.finish();
    EXPECT_EQ(switcher->currentPage(), &album);
    EXPECT_EQ(switcher->currentPageIndex(), 1);
    EXPECT_EQ(trade.parent(), nullptr);
    EXPECT_FALSE(switcher->touchable());
    album.finish();
    EXPECT_TRUE(switcher->touchable());

    // Back to the first: made once, kept.
    tab = switcher->getTabBounds(0, nullptr);
    kit.tap(tab.x + tab.width / 2, tab.y + tab.height / 2);
    album.finish();
    trade.finish();
    EXPECT_EQ(pages.made.size(), 2u);
    EXPECT_EQ(switcher->currentPage(), &trade);

    // Disposed: the page shown with the switcher's content, the other one by itself.
    switcher->removeFromParent(display::Dispose::Yes);
    std::vector<std::string> disposed(pages.journal.end() - 2, pages.journal.end());
    std::sort(disposed.begin(), disposed.end());
    EXPECT_EQ(disposed, (std::vector<std::string>{"album disposed", "trade disposed"}));
}

TEST(PageSwitcher, TheTabsShrinkUntilTwentyPointsAreFreeAndShareWhatIsLeft)
{
    KitStage kit;
    Pages pages;
    struct Case {
        double width;
        std::vector<std::string> tabs;
    } cases[] = {{40, {"trade"}}, {400, {"trade", "album"}}, {120, {"trade", "album"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        PageSwitcher switcher(c.width, 300);
        for (const std::string& name : c.tabs)
            switcher.addPage(name, pages.factory(name));
        game::TabBar& bar = switcher.tabBar();
        const double free = bar.width() - bar.minWidth();
        EXPECT_GE(free, PageSwitcher::MIN_FREE_WIDTH);
        // Shrunk a point at a time, and no further than needed.
        const double size = bar.activeTextFormat().size;
        EXPECT_EQ(bar.inactiveTextFormat().size, size);
        if (size < 20) {
            game::TextFormat larger = bar.activeTextFormat();
            larger.size += 1;
            bar.setActiveTextFormat(larger);
            EXPECT_LT(bar.width() - bar.minWidth(), PageSwitcher::MIN_FREE_WIDTH);
        } else {
            EXPECT_EQ(size, 20);
        }
        EXPECT_DOUBLE_EQ(bar.spaceBetweenTabs(), free < 50 ? free - 2 : free / (c.tabs.size() + 1));
        switcher.dispose();
    }

    PageSwitcher empty(300, 300);
    EXPECT_THROW(empty.tabBar(), std::logic_error);
}
