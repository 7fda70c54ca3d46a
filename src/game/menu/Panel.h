#pragma once

#include "game/data/TextFormat.h"
#include "platform/display/scene/Container.h"

#include <functional>
#include <memory>
#include <string>

namespace display {
class TextField;
}

// The base of every menu panel: a column of rows that a subclass adds in its
// constructor, top to bottom. A panel is exactly as tall as the rows added to it
// (each followed by `spacing`), whatever it draws, and as wide as its fixed width:
// the menu sizes its glass strip by these, so anything a panel draws outside them
// (a band behind a button) does not count.
//
// The outer margin is the space between a panel's edge and its rows: 15 points, 25 on
// stages of at least 768 x 1024 points (the application root decides at start).
//
// Panels navigate with the bubbling events "navigateTo" (data: the panel's name) and
// "navigateBack"; the menu answers them. A panel is advanced by the menu while it is
// the current one and told onFadedIn whenever it has finished appearing.
//
// Most panels are of a fixed size; one that sizes itself by the menu it is made for
// answers onMenuResized, which the menu calls on every panel of its stack (shown or
// covered) once its own new size is set and its logo laid out, and before it stands
// the panels on the glass again.
//
// Made by the menu with the current player, which outlives every panel. Loop thread
// only.

namespace game {

class AlbumContent;
class AlbumStats;
class BackButton;
class Menu;
class Player;
class RoundButton;
class TextButton;
class ToggleSwitch;

class Panel : public display::Container {
public:
    static inline double OUTER_MARGIN = 15;
    static constexpr double DEFAULT_WIDTH = 260;
    static constexpr double DEFAULT_WIDTH_IPAD = 335;
    static constexpr double DEFAULT_SPACING = 5;
    static constexpr double DEFAULT_VERTICAL_SPACE = 25;
    // The back button's row: its label's 24 points with a quarter of that above and
    // below; for panels that fill what is left of the screen.
    static constexpr double BACK_BUTTON_HEIGHT = 36;

    // A width of 0 or less takes the default: 335 points on an iPad, 260 elsewhere.
    explicit Panel(Player* player, double width = 0);

    virtual void advanceTime(double passedSeconds);
    virtual void onFadedIn();
    // The menu has a new size: a panel sized by it takes the size it would be made
    // with now. Does nothing by default.
    virtual void onMenuResized(const Menu& menu);

    // The nearest menu above the panel; null when it stands in none.
    Menu* menu() const;
    Player* player() const { return player_; }
    AlbumStats* albumStats() const;
    AlbumContent* album() const;

    // The panel's own size: its fixed width and the rows' height.
    display::Rectangle bounds(const display::DisplayObject* targetSpace) const override;
    double panelWidth() const { return width_; }

protected:
    // Places contents at the current y (centred across the panel, or at the x they
    // have), adds them and moves the current y past them and the spacing.
    enum class RowAlign { Centre, KeepX };
    void addRow(const std::shared_ptr<display::DisplayObject>& contents, RowAlign align = RowAlign::Centre);
    // The standard text button across the panel less its margins.
    std::shared_ptr<TextButton> addRowWithTextButton(const std::string& text, std::function<void()> onTriggered);
    std::shared_ptr<RoundButton> addRowWithRoundButton(const std::string& text, std::function<void()> onTriggered);
    // A switch at the right margin, its label (Ubuntu-L 20, shrunk to fit) at the left;
    // onChanged hears the new state of a change by touch.
    std::shared_ptr<ToggleSwitch> addRowWithSwitch(const std::string& label, std::function<void(bool isOn)> onChanged);
    // One row of two objects as high as the taller, each centred vertically in it: left
    // at the outer margin, right ending at the outer margin from the panel's edge.
    void addRowWithTwoObjects(const std::shared_ptr<display::DisplayObject>& left,
                              const std::shared_ptr<display::DisplayObject>& right);
    // A text across the panel less its margins, as high as its text.
    std::shared_ptr<display::TextField> addRowWithText(const std::string& text);
    std::shared_ptr<display::TextField> addRowWithText(const std::string& text, const TextFormat& format);
    void addVerticalSpace(double height = DEFAULT_VERTICAL_SPACE);
    // Takes every row off (disposing them) and starts again at the top of a panel of
    // that width, for a panel that lays itself out anew.
    void clearRows(double width);
    // "back" in the link colour; without onTriggered it (and the device's back key)
    // navigates back.
    std::shared_ptr<BackButton> addBackButton(std::function<void()> onTriggered = {});

    double currentY() const { return currentY_; }
    void setCurrentY(double y) { currentY_ = y; }
    double spacing() const { return spacing_; }
    void setSpacing(double spacing) { spacing_ = spacing; }
    // The width rows may fill: the panel's less both outer margins.
    double innerWidth() const { return width_ - 2 * OUTER_MARGIN; }

private:
    Player* player_;
    double width_;
    double currentY_ = OUTER_MARGIN;
    double spacing_ = DEFAULT_SPACING;
};

} // namespace game
