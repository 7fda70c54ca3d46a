/*
 * Builds one text button per name and places the row and its line. measureTabs() takes each
 * label's width in the active format and layout() then applies formats, sizes, positions and
 * touchability, so whatever changes the active format must go through measureTabs() while other
 * changes need only layout(). A tap arrives in onTabTriggered(), which uses the same setter as the
 * program does and then adds the sound and the event.
 */
#include "game/kit/TabBar.h"

#include "game/data/Config.h"
#include "game/base/Helpers.h"
#include "game/data/Assets.h"
#include "game/kit/KitHelpers.h"
#include "game/kit/TextButton.h"
#include "platform/display/anim/FrameDemand.h"
#include "platform/display/scene/Image.h"

#include <cassert>
#include <stdexcept>

namespace game {

namespace {
constexpr double kTabHeight = 20;
constexpr double kLineAlpha = 0.75;
constexpr double kLineGap = 8;  // between the labels' font size and the line

// Runs in the constructor's initialiser list, so an empty list throws before a tab is made and
// activeIndex_ 0 is a valid index from the start.
std::vector<std::string> checked(std::vector<std::string> names)
{
    if (names.empty())
        throw std::invalid_argument("Must contain at least one tab!");
    return names;
}
} // namespace

TabBar::TabBar(double width, std::vector<std::string> tabNames)
    : width_(width), names_(checked(std::move(tabNames))), activeFormat_(Config::TEXT_FORMAT_SMALL_REGULAR),
      inactiveFormat_(Config::TEXT_FORMAT_SMALL_LIGHT)
{
    inactiveFormat_.color = Config::LINK_COLOR;
    for (int i = 0; i < int(names_.size()); ++i) {
        // The name serves both as the key of the label's text and as the button's name. The width
        // 0 is provisional until measureTabs().
        auto tab = addChild(std::make_shared<TextButton>(0, kTabHeight, Config::getText(names_[std::size_t(i)])));
        tab->setName(names_[std::size_t(i)]);
        tab->setWordWrap(false);
        tab->addEventListener(display::Event::TRIGGERED, [this, i](display::Event& e) { onTabTriggered(i, e); });
        tabs_.push_back(tab);
    }
    line_ = addChild(KitHelpers::createLine(width_, "3pt", display::Color::WHITE));
    line_->setAlpha(kLineAlpha);
    // Has to come after line_ is created, because the layout it ends with moves the line.
    measureTabs();
}

int TabBar::getTabIndex(const std::string& name) const
{
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name)
            return int(i);
    // For an unknown name setActiveTabName() passes this -1 on, which trips the assert in a debug
    // build and otherwise leaves the selection alone.
    return -1;
}

const std::string& TabBar::getTabName(int index) const
{
    // A negative index becomes a huge unsigned one, so at() throws std::out_of_range for it too.
    return names_.at(std::size_t(index));
}

display::Rectangle TabBar::getTabBounds(int index, const display::DisplayObject* targetSpace) const
{
    return tabs_.at(std::size_t(index))->bounds(targetSpace);
}

double TabBar::minWidth() const
{
    double sum = 0;
    for (double w : tabWidths_)
        sum += w;
    return sum;
}

void TabBar::setActiveTabIndex(int index)
{
    assert(index >= 0 && index < numTabs() && "TabBar::setActiveTabIndex: no such tab");
    if (index < 0 || index >= numTabs())
        return;
    activeIndex_ = index;
    layout();
}

void TabBar::setActiveTabName(const std::string& name)
{
    setActiveTabIndex(getTabIndex(name));
}

void TabBar::setActiveTextFormat(const TextFormat& format)
{
    activeFormat_ = format;
    // The tab widths come from the active format, so they have to be measured again here.
    measureTabs();
}

void TabBar::setInactiveTextFormat(const TextFormat& format)
{
    inactiveFormat_ = format;
    layout();
}

void TabBar::setSpaceBetweenTabs(double space)
{
    spaceBetweenTabs_ = space;
    layout();
}

void TabBar::setWidth(double value)
{
    width_ = value;
    line_->resize(value, line_->quadHeight());
    layout();
}

display::Rectangle TabBar::bounds(const display::DisplayObject* targetSpace) const
{
    // Height and top come from what is drawn, left edge and width from the bar's setting, even
    // when the row is wider.
    display::Rectangle drawn = Container::bounds(this);
    return transformationMatrixTo(targetSpace).transformRect({0, drawn.y, width_, drawn.height});
}

void TabBar::ignoreUpcomingChange()
{
    ignoringChanges_ = true;
    display::FrameDemand::note();  // the next frame ends it
    frameListener_ = addEventListener(display::Event::ENTER_FRAME, [this](display::Event&) {
        ignoringChanges_ = false;
        frameListener_.reset();
    });
}

void TabBar::onTabTriggered(int index, display::Event& event)
{
    if (ignoringChanges_)
        return;
    event.stopPropagation();
    // The selection changes before the event goes out, so listeners already read the new
    // activeTabIndex().
    setActiveTabIndex(index);
    Assets::playSound("click");
    dispatchEventWith(display::Event::CHANGE, display::Bubbles::Yes, index);
}

void TabBar::measureTabs()
{
    tabWidths_.clear();
    for (auto& tab : tabs_) {
        tab->setFormat(activeFormat_);
        // Auto-size is on just long enough to read the label's width; layout() then sets the size
        // itself.
        tab->setAutoSize(display::TextAutoSize::Horizontal);
        tabWidths_.push_back(tab->width());
        tab->setAutoSize(display::TextAutoSize::None);
    }
    layout();
}

void TabBar::layout()
{
    // A bar 300 wide with tabs of 80 and 60 and a space of 20 has a row of 160: the first tab
    // stands at 70, the second at 170.
    double rowWidth = minWidth() + spaceBetweenTabs_ * double(tabs_.size() - 1);
    double x = (width_ - rowWidth) / 2;
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        bool active = int(i) == activeIndex_;
        auto& tab = tabs_[i];
        tab->setFormat(active ? activeFormat_ : inactiveFormat_);
        tab->setSize(tabWidths_[i], kTabHeight);
        tab->setTouchable(!active);
        tab->setX(x);
        x += tabWidths_[i] + spaceBetweenTabs_;
    }
    line_->setY(activeFormat_.size + kLineGap);
}

} // namespace game
