/*
 * Lays out the hub's rows once in the constructor and refreshes what can change on each showing.
 * The buttons only raise bubbling events, which a container above must handle to start a game or
 * change panels. Both the start button and the mode label go through playableMode, which may
 * rewrite the stored mode, so what is shown and what is started follow the same rule. The bubble
 * lives only between being shown and being removed, and its pointer is null otherwise.
 */
#include "game/panels/StartPanel.h"

#include "game/base/Helpers.h"
#include "game/data/AlbumStats.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/kit/KitHelpers.h"
#include "game/kit/PressableButton.h"
#include "game/kit/TextButton.h"
#include "game/menu/Menu.h"
#include "game/modals/AppRatingDialog.h"
#include "game/modals/ModalHost.h"
#include "platform/display/scene/Image.h"
#include "platform/services/AppRatingService.h"

namespace game {

namespace {
constexpr double kSpaceAfterStart = 5;
constexpr double kSpaceAfterMode = 14;
constexpr double kSpaceBeforeIcons = 25;
constexpr double kSpaceAfterIcons = 5;

// An icon that is a button: the texture tinted black, with the kit's press rule.
using IconButton = PressableButton<display::Image>;

std::shared_ptr<IconButton> makeIconButton(const char* textureName, std::function<void()> onTriggered)
{
    auto button = std::make_shared<IconButton>(Assets::getTexture(textureName));
    button->setColor(display::Color::BLACK);
    // The listener keeps its own copy of the callback, because the parameter is gone once this
    // function returns.
    button->addEventListener(display::Event::TRIGGERED, [onTriggered](display::Event&) { onTriggered(); });
    return button;
}
} // namespace

StartPanel::StartPanel(Player* player) : Panel(player)
{
    setCurrentY(FIRST_ROW_Y);
    startButton_ = addRowWithTextButton(Config::getText("startGame"), [this] {
        // Called for its effect on the stored mode, not for its result: the fallback must be
        // stored before the event is raised.
        playableMode();
        dispatchEventWith(Menu::START_GAME, display::Bubbles::Yes);
    });
    TextButton* start = startButton_.get();
    TextFormat startFormat = Config::TEXT_FORMAT_BIG_REGULAR;
    startFormat.color = Config::LOGO_COLOR;
    start->setFormat(startFormat);
    // The band starts at y 0 and is 14 points higher than the button, whose row starts at 7, so it
    // reaches 7 points past it above and below. A button 40 high gets a band of 54.
    auto band = KitHelpers::createQuad(panelWidth(), start->height() + BAND_EXTRA_HEIGHT);
    band->setAlpha(BAND_ALPHA);
    // Index 0 puts the band behind the button, and adding it as a plain child leaves the row
    // cursor where it was.
    addChildAt(band, 0);
    addVerticalSpace(kSpaceAfterStart);

    // The dashes hold the place until onShown writes the name of the mode.
    modeButton_ = addRowWithTextButton("---", [this] { navigate("GameMode"); });
    TextFormat modeFormat = Config::TEXT_FORMAT_SMALL_LIGHT;
    modeFormat.color = MODE_COLOR;
    modeButton_->setFormat(modeFormat);
    addVerticalSpace(kSpaceAfterMode);

    addRowWithTextButton(Config::getText("myImages"), [this] { navigate("Album"); });
    addRowWithTextButton(Config::getText("leaderboard"), [this] { navigate("Leaderboard"); });
    addVerticalSpace(kSpaceBeforeIcons);
    addRowWithTwoObjects(makeIconButton("settings-icon", [this] { navigate("Settings"); }),
                         makeIconButton("info-icon", [this] { navigate("Info"); }));
    addVerticalSpace(kSpaceAfterIcons);

    addEventListener(display::Event::ADDED, [this](display::Event&) { onShown(); });
    addEventListener(display::Event::REMOVED, [this](display::Event&) { removeModeBubble(); });
}

void StartPanel::navigate(const char* panelName)
{
    dispatchEventWith(Menu::NAVIGATE_TO, display::Bubbles::Yes, panelName);
}

GameMode& StartPanel::playableMode()
{
    // A stored mode of which the player owns no image (another player on this device, a
    // purchase cancelled since) would wait for downloads that never come. The mode
    // panel offers only playable modes; Classic is one while the player owns anything.
    AlbumStats* stats = albumStats();
    // Without album statistics ownership cannot be checked, and the stored mode is kept as it is.
    if (stats && !stats->ownsImageInRange(Config::gameMode().imageRange()))
        Config::setGameMode(GameMode::classic());
    return Config::gameMode();
}

void StartPanel::onShown()
{
    // The label must be set before the bubble is placed, since the bubble's position is measured
    // from this text.
    modeButton_->setText(Config::getText("mode") + ": " + playableMode().localizedName());
    AlbumStats* stats = albumStats();
    if (stats && stats->ownsImageInRange(GameMode::bonus().imageRange()) && !Config::hasSeenBonusGameMode())
        showModeBubble();
}

void StartPanel::showModeBubble()
{
    // Removing an earlier bubble first keeps it to one at most, however often the panel is shown.
    removeModeBubble();
    display::Rectangle text = modeButton_->textBounds();
    modeBubble_ = std::make_shared<display::Image>(Assets::getTexture("exclamation-bubble"));
    modeBubble_->setColor(MODE_COLOR);
    modeBubble_->setTouchable(false);
    // The text bounds are added to the button's position to give panel coordinates. With the
    // button at (20, 60) and its text ending at x 100 and starting at y 4, the bubble goes to
    // (125, 59).
    modeBubble_->setPosition(modeButton_->x() + text.right() + BUBBLE_OFFSET, modeButton_->y() + text.y - BUBBLE_OFFSET);
    addChild(modeBubble_);
}

void StartPanel::removeModeBubble()
{
    // This makes the call harmless when no bubble was shown, as when the panel leaves without one.
    if (!modeBubble_)
        return;
    removeChild(modeBubble_, display::Dispose::Yes);
    modeBubble_.reset();
}

void StartPanel::onFadedIn()
{
    // This platform has no in-app review: when the moment has come, the service's own
    // question is asked.
    platform::AppRatingService* rating = platform::AppRatingService::shared();
    if (rating && rating->areConditionsMet())
        ModalHost::showModal(std::make_shared<AppRatingDialog>(*rating));
}

} // namespace game
