#pragma once

#include "platform/display/anim/Juggler.h"
#include "platform/display/scene/Container.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The main menu: a stack of panels standing on a strip of frosted glass (the panel
// glass) at the bottom of the safe area, under the logo, over the application
// background. Panels ask for others by name ("navigateTo") and go back
// ("navigateBack"); a new panel cross-fades with the old one while the glass stretches
// to its size, and a tall panel pushes the logo up so that the logo's lower edge stays
// 3 points above the glass. Around a game the whole menu slides out (panels and glass
// down, the logo up) and back in, optionally straight onto a named panel.
//
// Until start (the player is known and the album active) a start-up indicator stands
// where the panels will be. "startGame" from the start panel passes through to the
// root.
//
// Navigation, forward or back, is ignored while the glass moves (a transition, a move
// in or out), so a quick double back key pops one panel, and a panel's double tap
// opens one. The bottom panel is never popped. Covered panels stay on the stack off
// the display; a popped panel is disposed after its fade.
//
// Every tween runs on the menu's own clock, which the root advances only while no
// dialog is open. Sizes in points; the menu's origin is the safe area's top left.
// Made once by the root; loop thread only.

namespace game {

class AccentGlass;
class Logo;
class Panel;
class Player;
class StartupIndicator;

class Menu : public display::Container {
public:
    static constexpr double MOVE_TIME = 0.75;
    static constexpr double OVERDRAW = 200;
    static constexpr double FADE_TIME = 0.5;
    // The logo's lower edge stays this far above the glass.
    static constexpr double LOGO_GAP = 3;
    static constexpr const char* NAVIGATE_BACK = "navigateBack";
    static constexpr const char* NAVIGATE_TO = "navigateTo";
    static constexpr const char* START_GAME = "startGame";
    static constexpr const char* START_PANEL = "Start";

    // width and height: the safe area's size; safeAreaTop: its top in stage coordinates.
    Menu(double width, double height, double safeAreaTop = 0);
    ~Menu() override;

    // The most recently made menu while it lives: a panel that sizes itself by the
    // screen (the leaderboard's) reads it while it is made, before it stands in it.
    static Menu* current();

    // Throws std::logic_error "Menu started multiple times!" when called again.
    void start(Player& player);
    void moveOut(std::function<void()> onComplete = {});
    // An empty name, or one without a panel, returns to the panel that was current.
    void moveIn(const std::optional<std::string>& targetPanelName = std::nullopt);
    void advanceTime(double passedSeconds);
    // The safe area changed: logo, glass and panels stand where they would have at this
    // size; a move or a transition on its way ends at once. Every panel of the stack
    // hears the new size first (Panel::onMenuResized), so one that sizes itself by
    // the menu is stood on the glass at its new size.
    void setSize(double width, double height, double safeAreaTop);

    double menuWidth() const { return width_; }
    double menuHeight() const { return height_; }
    // The logo's lower edge in its own space: panels keep clear of it.
    double logoHeight() const;
    bool isStarted() const { return player_ != nullptr; }
    // The panel glass is moving: navigation is ignored meanwhile.
    bool isGlassMoving() const;

    // Bottom first; the last is the current panel.
    const std::vector<std::shared_ptr<Panel>>& panels() const { return panels_; }
    Panel* currentPanel() const { return panels_.empty() ? nullptr : panels_.back().get(); }
    Logo& logo() const { return *logo_; }
    // Null before start.
    AccentGlass* glass() const { return glass_.get(); }
    // Null from start on.
    StartupIndicator* startupIndicator() const { return startupIndicator_.get(); }
    display::Juggler& juggler() { return juggler_; }

private:
    void navigateTo(const std::string& name);
    void navigateBack();
    // Logs the warning for a name without a panel.
    std::shared_ptr<Panel> createPanel(const std::string& name);
    void transition(const std::shared_ptr<Panel>& from, const std::shared_ptr<Panel>& to, display::Dispose disposeFrom);
    void fitGlass(const Panel& panel);
    double restingY(const Panel& panel) const;
    void setGlassWidth(double width);
    // Keeps the logo's lower edge LOGO_GAP above the glass, never below y = limit.
    void keepLogoAboveGlass(double limit);

    double width_;
    double height_;
    // Between moveOut and moveIn.
    bool movedOut_ = false;
    display::Juggler juggler_;
    Player* player_ = nullptr;
    std::shared_ptr<Logo> logo_;
    std::shared_ptr<StartupIndicator> startupIndicator_;
    std::shared_ptr<AccentGlass> glass_;
    std::vector<std::shared_ptr<Panel>> panels_;
};

} // namespace game
