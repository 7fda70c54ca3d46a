#pragma once

#include "game/data/TextFormat.h"
#include "platform/display/events/EventDispatcher.h"
#include "platform/display/scene/Container.h"

#include <memory>
#include <string>
#include <vector>

namespace display {
class Image;
}

// A row of tab labels over a thin white line: the leaderboard's mode tabs. One tab is
// active at all times (index 0 at first): it is drawn in the active style and takes no
// touches; the others are links in the inactive style. Each tab is as wide as its
// label in the active style, so nothing moves when the selection changes; the row is
// centred in the bar's width.
//
// A tap on an inactive tab makes it active, plays "click" and dispatches "change"
// (bubbling, data: the new index); its "triggered" goes no further. Writing
// activeTabIndex or activeTabName tells nobody. ignoreUpcomingChange() drops tab taps
// until the next frame begins (a gesture that started on the bar took the finger).
//
// width() is the bar's width as set, not its drawn bounds. A bar without tabs is a
// programming error: the constructor throws std::invalid_argument.

namespace game {

class TextButton;

class TabBar : public display::Container {
public:
    TabBar(double width, std::vector<std::string> tabNames);

    int numTabs() const { return int(tabs_.size()); }
    int getTabIndex(const std::string& name) const;
    const std::string& getTabName(int index) const;
    // The tab's box in the space of targetSpace (nullptr: the stage's).
    display::Rectangle getTabBounds(int index, const display::DisplayObject* targetSpace) const;
    // The labels' widths added up (in the active style, without the gaps).
    double minWidth() const;

    int activeTabIndex() const { return activeIndex_; }
    void setActiveTabIndex(int index);
    const std::string& activeTabName() const { return getTabName(activeIndex_); }
    void setActiveTabName(const std::string& name);

    const TextFormat& activeTextFormat() const { return activeFormat_; }
    void setActiveTextFormat(const TextFormat& format);
    const TextFormat& inactiveTextFormat() const { return inactiveFormat_; }
    void setInactiveTextFormat(const TextFormat& format);
    double spaceBetweenTabs() const { return spaceBetweenTabs_; }
    void setSpaceBetweenTabs(double space);

    void setWidth(double value) override;
    display::Rectangle bounds(const display::DisplayObject* targetSpace) const override;

    void ignoreUpcomingChange();

private:
    void onTabTriggered(int index, display::Event& event);
    void measureTabs();
    void layout();

    double width_;
    std::vector<std::string> names_;
    std::vector<std::shared_ptr<TextButton>> tabs_;
    std::vector<double> tabWidths_;
    std::shared_ptr<display::Image> line_;
    TextFormat activeFormat_;
    TextFormat inactiveFormat_;
    double spaceBetweenTabs_ = 20;
    int activeIndex_ = 0;
    bool ignoringChanges_ = false;
    display::ScopedListener frameListener_;
};

} // namespace game
