#include "platform/display/scene/Quad.h"
#include "platform/ui/ControlFixture.h"
#include "platform/display/input/WheelEvent.h"
#include "platform/ui/PagedList.h"

using namespace display;

namespace {
// Remembers every item it was asked to show.
class Page : public ui::ItemRenderer {
public:
    explicit Page(std::vector<std::string>& shown) : shown_(shown) { addChild(std::make_shared<Quad>(100, 80)); }

protected:
    void setItem(int, const EventData& item) override { shown_.push_back(item.toString()); }

private:
    std::vector<std::string>& shown_;
};

struct PagedFixture : testsupport::ControlFixture {
    std::shared_ptr<ui::PagedList> list;
    std::vector<std::string> shown;
    int made = 0;
    int completions = 0;

    void SetUp() override
    {
        ControlFixture::SetUp();
        list = stage().addChild(std::make_shared<ui::PagedList>(100, 80, [this] {
            ++made;
            return std::make_shared<Page>(shown);
        }));
        list->setPosition(50, 100);
        list->setItems({"a", "b", "c", "d", "e"});
        list->addEventListener(ui::Scroller::SCROLL_COMPLETE, [this](Event&) { ++completions; });
    }
    void settle()
    {
        for (int i = 0; i < 120 && list->isScrolling(); ++i)
            frames(1);
        ASSERT_FALSE(list->isScrolling());
    }
};
} // namespace

TEST_F(PagedFixture, LessThanHalfAPageSpringsBackMoreSnapsOnAndAFlickPages)
{
    EXPECT_EQ(list->numPages(), 5);
    // Slow swipes (over a second, held before lifting): the distance decides.
    swipe(140, 140, 100, 140, 60, 10);
    settle();
    EXPECT_EQ(list->currentPage(), 0);
    EXPECT_DOUBLE_EQ(list->scrollPosition(), 0);
    swipe(140, 140, 70, 140, 60, 10);
    settle();
    EXPECT_EQ(list->currentPage(), 1);
    EXPECT_DOUBLE_EQ(list->scrollPosition(), 100);
    EXPECT_EQ(completions, 2);
    // A quick flick pages on even when short; back towards the start likewise.
    swipe(140, 140, 110, 140, 2);
    settle();
    EXPECT_EQ(list->currentPage(), 2);
    swipe(60, 140, 90, 140, 2);
    settle();
    EXPECT_EQ(list->currentPage(), 1);
    // Past the last page there is nothing: a swipe there springs back.
    list->setCurrentPage(4);
    swipe(140, 140, 40, 140, 60, 10);
    settle();
    EXPECT_EQ(list->currentPage(), 4);
}

TEST_F(PagedFixture, RenderersAreFewAndReusedAndPagingCanBeSwitchedOff)
{
    // The current page and its neighbour are laid out; renderers follow the pages.
    ASSERT_NE(list->rendererFor(0), nullptr);
    EXPECT_NE(list->rendererFor(1), nullptr);
    EXPECT_EQ(list->rendererFor(2), nullptr);
    EXPECT_DOUBLE_EQ(list->rendererFor(1)->x(), 100);
    list->setCurrentPage(3);
    EXPECT_NE(list->rendererFor(2), nullptr);
    EXPECT_NE(list->rendererFor(3), nullptr);
    EXPECT_NE(list->rendererFor(4), nullptr);
    EXPECT_DOUBLE_EQ(list->rendererFor(3)->x(), 0);
    EXPECT_DOUBLE_EQ(list->rendererFor(2)->x(), -100);
    for (int page = 0; page < 5; ++page)
        list->setCurrentPage(page);
    EXPECT_LE(made, 4);
    EXPECT_EQ(shown.back(), "e");

    // Switched off, swipes do nothing; a swipe in progress settles back on its page.
    list->setCurrentPage(2);
    swipe(140, 140, 80, 140, 10, 0, false);
    EXPECT_GT(list->scrollPosition(), 230);
    list->setPagingEnabled(false);
    touch(TouchPhase::Ended, 80, 140);
    settle();
    EXPECT_EQ(list->currentPage(), 2);
    swipe(140, 140, 40, 140, 5);
    settle();
    EXPECT_EQ(list->currentPage(), 2);
    list->setPagingEnabled(true);
    swipe(140, 140, 40, 140, 5);
    settle();
    EXPECT_EQ(list->currentPage(), 3);

    // New items: the renderers show them.
    list->setItems({"x", "y"});
    EXPECT_EQ(list->currentPage(), 1);
    EXPECT_EQ(shown.back(), "y");
}

TEST_F(PagedFixture, TheWheelLeavesThePagesAlone)
{
    // What lies on a page may take it (the viewer's zoom); the list does not page on it.
    int heard = 0;
    stage().addEventListener(WheelEvent::MOUSE_WHEEL, [&](Event&) { ++heard; });
    framework.dispatchWheel(100, 140, 1, -1);
    frames(30);
    EXPECT_EQ(list->scrollPosition(), 0);
    EXPECT_EQ(heard, 1) << "passed on up";
}
