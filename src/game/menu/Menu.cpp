/*
 * Keeps a stack of panels on one glass strip and moves them with tweens. start makes the glass and
 * opens the first panel; navigation before that does nothing. Further panels come and go through
 * transition, where the glass tween carries the logo along and its end finishes the change.
 * moveOut and moveIn slide logo, glass and current panel away and back. The tweens sit in
 * juggler_, so they progress through advanceTime, and a running glass tween doubles as the lock on
 * navigation.
 */
#include "game/menu/Menu.h"

#include "game/menu/AccentGlass.h"
#include "game/menu/Logo.h"
#include "game/menu/StartupIndicator.h"
#include "game/data/Config.h"
#include "game/data/GameKit.h"
#include "game/data/Assets.h"
#include "game/menu/Panel.h"
#include "game/menu/PanelRegistry.h"
#include "game/base/Helpers.h"
#include "platform/display/anim/Transitions.h"

#include <algorithm>
#include <stdexcept>

namespace game {

namespace {
constexpr double kLogoFadeTime = 0.5;
// The new panel's fade starts this much after the old one's, ending with the glass.
constexpr double kFadeInDelay = Menu::MOVE_TIME - Menu::FADE_TIME;
constexpr double kGlassStartWidth = 100;
constexpr double kStartupIndicatorHeight = 60;

Menu*& currentMenu()
{
    static Menu* menu = nullptr;
    return menu;
}

// Names the service the player is being logged into; a device without game services
// logs nobody in anywhere, so it names none.
std::string loggingInText()
{
    std::optional<platform::GameServiceKind> kind = GameKit::serviceKind();
    if (!kind)
        return {};
    return Config::getText(*kind == platform::GameServiceKind::GameCenter ? "loggingIntoGameCenter"
                                                                          : "loggingIntoGooglePlay");
}
} // namespace

Menu::Menu(double width, double height, double safeAreaTop) : width_(width), height_(height)
{
    logo_ = addChild(std::make_shared<Logo>(width, OVERDRAW, safeAreaTop));
    logo_->setAlpha(0);
    juggler_.tween(logo_, kLogoFadeTime)->fadeTo(1);
    startupIndicator_ = addChild(std::make_shared<StartupIndicator>(width, kStartupIndicatorHeight, loggingInText()));
    startupIndicator_->setY(height - kStartupIndicatorHeight);

    addEventListener(NAVIGATE_TO, [this](display::Event& e) { navigateTo(e.data().toString()); });
    addEventListener(NAVIGATE_BACK, [this](display::Event&) { navigateBack(); });
    currentMenu() = this;
}

Menu::~Menu()
{
    // A newer menu may have registered itself since. Only the one still registered clears the
    // pointer, so current() never returns a destroyed menu.
    if (currentMenu() == this)
        currentMenu() = nullptr;
    // Tweens hold plain pointers into the menu's children.
    juggler_.purge();
}

void Menu::start(Player& player)
{
    if (player_)
        throw std::logic_error("Menu started multiple times!");
    player_ = &player;
    glass_ = std::make_shared<AccentGlass>(kGlassStartWidth, height_ + OVERDRAW);
    // The pivot at half the width, 50 of 100, keeps the strip centred on x = width_ / 2. At y =
    // height_ its top lies on the menu's bottom edge until a panel lifts it.
    glass_->setPivotX(kGlassStartWidth / 2);
    glass_->setPosition(width_ / 2, height_);
    removeChild(startupIndicator_, display::Dispose::Yes);
    startupIndicator_.reset();
    addChild(glass_);
    // Comes last: navigateTo returns at once without glass_, and the panel's factory is given
    // player_.
    navigateTo(START_PANEL);
}

Menu* Menu::current()
{
    return currentMenu();
}

double Menu::logoHeight() const
{
    return logo_->logoHeight();
}

bool Menu::isGlassMoving() const
{
    return glass_ && juggler_.containsTweens(glass_.get());
}

std::shared_ptr<Panel> Menu::createPanel(const std::string& name)
{
    if (name.empty())
        return nullptr;
    std::shared_ptr<Panel> panel = PanelRegistry::create(name, player_);
    if (!panel) {
        Helpers::logWarning("Invalid panel class: " + name);
        return nullptr;
    }
    panel->setPosition((width_ - panel->width()) / 2, restingY(*panel));
    return panel;
}

double Menu::restingY(const Panel& panel) const
{
    // Puts the panel's bottom edge on the menu's: a 300 point panel in a 480 point menu rests at y
    // = 180, and the glass's top goes there too.
    return height_ - panel.height();
}

void Menu::navigateTo(const std::string& name)
{
    if (!glass_ || isGlassMoving())
        return;
    std::shared_ptr<Panel> panel = createPanel(name);
    if (!panel)
        return;
    addChild(panel);
    // The first panel has nothing to fade from, so the glass jumps to its size. For later ones the
    // old panel must still be last in the list, hence push_back comes after.
    if (panels_.empty())
        fitGlass(*panel);
    else
        transition(panels_.back(), panel, display::Dispose::No);
    panels_.push_back(panel);
}

void Menu::navigateBack()
{
    if (!glass_ || isGlassMoving() || panels_.size() < 2)
        return;
    // Popped before the transition, so the panel below already counts as current. The display list
    // keeps the popped one alive while it fades.
    std::shared_ptr<Panel> popped = panels_.back();
    panels_.pop_back();
    addChild(panels_.back());
    transition(popped, panels_.back(), display::Dispose::Yes);
}

void Menu::transition(const std::shared_ptr<Panel>& from, const std::shared_ptr<Panel>& to,
                      display::Dispose disposeFrom)
{
    // Neither panel takes touches while they overlap. The end of the glass tween gives touch back
    // to both, as the old one may return from the stack.
    from->setTouchable(false);
    to->setTouchable(false);
    to->setAlpha(0);
    Assets::playSound("click");

    juggler_.tween(from, FADE_TIME)->fadeTo(0);
    juggler_.tween(to, FADE_TIME)->setDelay(kFadeInDelay).fadeTo(1);
    std::weak_ptr<Panel> weakFrom = from, weakTo = to;
    // The width goes through setGlassWidth so that the pivot follows at every step and the strip
    // stretches evenly to both sides. The new panel's fade ends at the same time: 0.25 + 0.5 =
    // 0.75.
    juggler_.tween(glass_, MOVE_TIME, display::Transitions::EASE_IN_OUT_BACK)
        ->animate({[this] { return glass_->width(); }, [this](double w) { setGlassWidth(w); }}, to->width())
        .animate(display::DisplayProperty::Y, restingY(*to))
        .onUpdate([this] { keepLogoAboveGlass(0); })
        .onComplete([this, weakFrom, weakTo, disposeFrom] {
            auto oldPanel = weakFrom.lock();
            auto newPanel = weakTo.lock();
            if (oldPanel) {
                oldPanel->setTouchable(true);
                // disposeFrom is No for a covered panel, which stays in panels_ for navigateBack,
                // and Yes for a popped one.
                removeChild(oldPanel, disposeFrom);
            }
            if (newPanel) {
                newPanel->setTouchable(true);
                newPanel->onFadedIn();
            }
        });
}

void Menu::fitGlass(const Panel& panel)
{
    setGlassWidth(panel.width());
    glass_->setY(restingY(panel));
}

void Menu::setGlassWidth(double width)
{
    glass_->setWidth(width);
    glass_->setPivotX(width / 2);
}

void Menu::keepLogoAboveGlass(double limit)
{
    // With logoHeight 90 and limit 0, a glass at y = 200 gives min(0, 107) = 0, so the logo stays
    // put; at y = 60 it gives min(0, -33) = -33 and pushes the logo up.
    logo_->setY(std::min(limit, glass_->y() - logoHeight() - LOGO_GAP));
    logo_->updateVisibility();
}

void Menu::moveOut(std::function<void()> onComplete)
{
    movedOut_ = true;
    setTouchable(false);
    Assets::playSound("woosh");
    juggler_.tween(logo_, MOVE_TIME, display::Transitions::EASE_IN_BACK)
        ->animate(display::DisplayProperty::Y, -logoHeight())
        .onUpdate([this] { logo_->updateVisibility(); });
    if (glass_)
        juggler_.tween(glass_, MOVE_TIME, display::Transitions::EASE_IN_BACK)->animate(display::DisplayProperty::Y, height_);
    // With no panel to wait for, the callback runs within this call, before the logo has finished
    // moving.
    if (panels_.empty()) {
        if (onComplete)
            onComplete();
        return;
    }
    juggler_.tween(panels_.back(), MOVE_TIME, display::Transitions::EASE_IN_BACK)
        ->animate(display::DisplayProperty::Y, height_)
        .onComplete(std::move(onComplete));
}

void Menu::moveIn(const std::optional<std::string>& targetPanelName)
{
    // Past this point glass_ is set as well, since navigateTo puts no panel on the stack without
    // it.
    if (panels_.empty())
        return;
    movedOut_ = false;
    if (std::shared_ptr<Panel> target = createPanel(targetPanelName.value_or(""))) {
        Panel& covered = *panels_.back();
        // moveOut took this panel down to height_, and transition moves only the glass, so it is
        // put back at rest here for a later navigateBack.
        covered.setY(restingY(covered));
        removeChild(&covered);
        target->setY(height_);
        fitGlass(*target);
        glass_->setY(height_);
        addChild(target);
        panels_.push_back(target);
    }
    Assets::playSound("woosh");
    std::shared_ptr<Panel> current = panels_.back();
    double resting = restingY(*current);
    // The glass moves first in every step, so the logo keeps clear of where it is now.
    juggler_.tween(glass_, MOVE_TIME, display::Transitions::EASE_OUT_BACK)->animate(display::DisplayProperty::Y, resting);
    // The limit is the y this tween has just set, so the glass can only push the logo further up,
    // not pull it down.
    juggler_.tween(logo_, MOVE_TIME, display::Transitions::EASE_OUT_BACK)
        ->animate(display::DisplayProperty::Y, 0)
        .onUpdate([this] { keepLogoAboveGlass(logo_->y()); });
    std::weak_ptr<Panel> weakCurrent = current;
    juggler_.tween(current, MOVE_TIME, display::Transitions::EASE_OUT_BACK)
        ->animate(display::DisplayProperty::Y, resting)
        .onComplete([this, weakCurrent] {
            setTouchable(true);
            if (auto panel = weakCurrent.lock())
                panel->onFadedIn();
        });
}

void Menu::setSize(double width, double height, double safeAreaTop)
{
    // A move on its way would end where the old size wanted it: it ends now, and
    // everything then stands where the new size puts it.
    // (A transition's end takes its old panel off the display: the list is copied.)
    const std::vector<std::shared_ptr<display::DisplayObject>> moving = children();
    for (const auto& child : moving)
        juggler_.completeTweens(child.get());
    width_ = width;
    height_ = height;
    logo_->layOut(width, safeAreaTop);
    if (startupIndicator_) {
        int index = childIndex(startupIndicator_.get());
        removeChild(startupIndicator_, display::Dispose::Yes);
        startupIndicator_ = std::make_shared<StartupIndicator>(width, kStartupIndicatorHeight, loggingInText());
        startupIndicator_->setY(height - kStartupIndicatorHeight);
        addChildAt(startupIndicator_, index);
    }
    for (const std::shared_ptr<Panel>& panel : panels_) {
        panel->onMenuResized(*this);
        panel->setPosition((width_ - panel->width()) / 2, movedOut_ ? height_ : restingY(*panel));
    }
    if (glass_) {
        setGlassWidth(panels_.empty() ? glass_->width() : panels_.back()->width());
        glass_->setHeight(height_ + OVERDRAW);
        glass_->setPosition(width_ / 2, panels_.empty() || movedOut_ ? height_ : restingY(*panels_.back()));
    }
    if (movedOut_) {
        logo_->setY(-logoHeight());
        logo_->updateVisibility();
    } else if (glass_) {
        // No tween is left to do this, and both the glass's y and logoHeight may have changed, so
        // the logo is placed directly.
        keepLogoAboveGlass(0);
    }
}

void Menu::advanceTime(double passedSeconds)
{
    // Callbacks run here may change the stack, so the current panel is looked up afterwards.
    juggler_.advanceTime(passedSeconds);
    // The panel may navigate away meanwhile: keep it alive through its own call.
    if (std::shared_ptr<Panel> current = panels_.empty() ? nullptr : panels_.back())
        current->advanceTime(passedSeconds);
}

} // namespace game
