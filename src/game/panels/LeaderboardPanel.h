#pragma once

#include "game/menu/Panel.h"
#include "platform/runtime/Lifetime.h"

#include <memory>
#include <string>
#include <vector>

// The best scores of one game mode at a time: this device's (its local leaderboard)
// and the world's (the game services' online boards). Tabs switch between the modes
// that have scores and in whose range the player owns an image; the panel opens on
// the chosen mode, or on the first tab when that mode has none (Zen). The online list
// is narrowed by a social scope (all players, friends, the mode's members' board) and
// a time scope (all time, this week, today), each chosen in a picker and kept in the
// settings across runs.
//
// Both lists stand in a scroll container. The local list shows 5 entries for a
// signed-in player and 10 for a guest; the online list is the top 25 and, after a
// placeholder where ranks are skipped, the 5 around the player's own, which is bold.
// A guest sees the service's hint instead; a failure of the services (a time-out too)
// shows "Unable to connect to server." and is logged.
//
// Sized by the screen: 335 points wide where the safe area is wider, else 290; as high
// as the safe area less the logo allows, at most 750 (Menu::current tells both when it
// is made, the menu itself on a resize). A resize that keeps the width keeps the lists
// as they are; a new width builds them anew, and loads the online list again.
//
// Every change of mode or scope rebuilds the lists; an answer for lists that were
// rebuilt meanwhile, or for a panel that was closed, finds its lists off the display
// and is dropped (requests are not cancelled). Made on each visit; disposed when left.

namespace display {
class TextField;
}
namespace ui {
class ScrollContainer;
}

namespace game {

class GameMode;
class LeaderboardBox;
class ListOfScores;
class ProgressIndicator;
class RoundButton;
class TabBar;
class VerticalGroup;

class LeaderboardPanel : public Panel {
public:
    static constexpr double SCROLLBAR_WIDTH = 9;
    static constexpr int NUM_GLOBAL_SCORES = 25;
    static constexpr int NUM_SCORES_AROUND_PLAYER = 5;
    static constexpr int NUM_LOCAL_SCORES_SIGNED_IN = 5;
    static constexpr int NUM_LOCAL_SCORES_GUEST = 10;
    static constexpr double WIDE_WIDTH = 335;
    static constexpr double NARROW_WIDTH = 290;
    static constexpr double MAX_HEIGHT = 750;
    static constexpr double LOGO_CLEARANCE = 20;
    static constexpr const char* REMOTE_SCORES_ERROR = "Could not load remote scores: ";

    explicit LeaderboardPanel(Player* player);

    void onMenuResized(const Menu& menu) override;

    GameMode& activeMode() const { return *activeMode_; }
    const std::string& timeScope() const { return timeScope_; }
    const std::string& socialScope() const { return socialScope_; }

    TabBar& tabBar() const { return *tabBar_; }
    ui::ScrollContainer& scrollContainer() const { return *scroll_; }
    // The lists as they stand now.
    LeaderboardBox& localList() const { return *localList_; }
    RoundButton& socialScopeButton() const { return *socialButton_; }
    RoundButton& timeScopeButton() const { return *timeButton_; }
    // Null once the online list or its text took the spinner's place.
    ProgressIndicator* spinner() const { return spinner_.get(); }
    // Null until the online scores have come.
    LeaderboardBox* onlineList() const { return onlineList_.get(); }
    // The hint or the error in the online list's place; null otherwise.
    display::TextField* onlineText() const { return onlineText_.get(); }

private:
    // The rows below the top margin; lists that were made for this width, or none
    // (built now).
    void layOut(double heightLimit, const std::shared_ptr<VerticalGroup>& lists);
    std::vector<std::string> tabNames() const;
    void onTabChanged();
    void buildLists();
    std::shared_ptr<RoundButton> createScopeButton(const std::string& textID, void (LeaderboardPanel::*openPicker)());
    void openSocialPicker();
    void openTimePicker();
    void loadOnlineScores(const std::weak_ptr<VerticalGroup>& group);
    void showOnlineScores(const std::weak_ptr<VerticalGroup>& group, const ListOfScores& scores);
    void showOnlineError(const std::weak_ptr<VerticalGroup>& group, const std::string& error);
    // Puts the replacement where the spinner stands in the group.
    void replaceSpinner(const std::shared_ptr<display::DisplayObject>& replacement);
    std::shared_ptr<display::TextField> createListText(const std::string& text) const;
    double spinnerHeightAt(double y) const;
    void fitSpinner();
    double innerListWidth() const;

    GameMode* activeMode_;
    double heightLimit_ = 0;
    std::string timeScope_;
    std::string socialScope_;
    std::shared_ptr<TabBar> tabBar_;
    std::shared_ptr<ui::ScrollContainer> scroll_;
    std::shared_ptr<VerticalGroup> group_;
    std::shared_ptr<LeaderboardBox> localList_;
    std::shared_ptr<RoundButton> socialButton_;
    std::shared_ptr<RoundButton> timeButton_;
    std::shared_ptr<ProgressIndicator> spinner_;
    std::shared_ptr<LeaderboardBox> onlineList_;
    std::shared_ptr<display::TextField> onlineText_;
    platform::Lifetime lifetime_;
};

} // namespace game
