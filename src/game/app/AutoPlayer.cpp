/*
 * Drives the game with taps, keys and typed text from a repeating timer. Each look picks its
 * handler by what is on show: a dialog first, then a game, then the menu. A handler usually makes
 * one move and returns; what comes next is read afresh from the live objects, with a few flags to
 * tell a first look from a second. waitFor() sets the time before which further looks do nothing,
 * which gives the moves a human pace and lets the last one take effect.
 */
#include "game/app/AutoPlayer.h"

#include "game/app/Root.h"
#include "game/base/Helpers.h"
#include "game/board/PauseBoard.h"
#include "game/data/AlbumStats.h"
#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/data/Player.h"
#include "game/kit/BackButton.h"
#include "game/kit/DirectionalButton.h"
#include "game/kit/RoundButton.h"
#include "game/kit/TextButton.h"
#include "game/level/Level.h"
#include "game/level/LevelGui.h"
#include "game/level/LevelImage.h"
#include "game/menu/Menu.h"
#include "game/modals/AppRatingDialog.h"
#include "game/modals/Dialog.h"
#include "game/modals/InputDialog.h"
#include "game/modals/WaitModal.h"
#include "game/panels/StartPanel.h"
#include "game/panels/album/AlbumPanel.h"
#include "game/panels/album/AlbumShop.h"
#include "game/panels/album/ImageGrid.h"
#include "game/session/Game.h"
#include "game/shop/ImageCard.h"
#include "game/shop/PageSwitcher.h"
#include "game/shop/ReviewArea.h"
#include "game/shop/ShopScreen.h"
#include "game/shop/TradePage.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/framework/StatsDisplay.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/ui/ScrollContainer.h"
#include "platform/ui/TextInput.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace game {

namespace {

constexpr double kLookIntervalMs = 100;
// How long a finger rests on the glass for a tap, as the script runner's taps do.
constexpr double kTapMs = 80;
constexpr double kMissRate = 0.1;
constexpr double kWildcardRate = 0.04;
// Of the visits to the album that end without a trade.
constexpr double kLookAtImageRate = 0.5;

// The first text button below object whose label is the text.
const TextButton* findButton(const display::DisplayObject& object, const std::string& text)
{
    // Searches depth first in child order and compares the label on show, so callers pass the text
    // that Config gives for a name, not the name itself.
    if (auto* button = dynamic_cast<const TextButton*>(&object); button && button->text() == text)
        return button;
    if (auto* container = dynamic_cast<const display::Container*>(&object))
        for (int i = 0; i < container->numChildren(); ++i)
            if (const TextButton* found = findButton(*container->childAt(i), text))
                return found;
    return nullptr;
}

// "3,17,22": as the album statistics log the images they add.
std::string joined(const std::vector<int>& indices)
{
    std::string text;
    for (int index : indices) {
        if (!text.empty())
            text += ',';
        text += std::to_string(index);
    }
    return text;
}

} // namespace

// The clamp keeps the skill above zero, since delays and the miss rate are divided by it: 0
// becomes 0.1, and 10 becomes 3.
AutoPlayer::AutoPlayer(display::Framework& framework, platform::RunLoop& loop, double skill)
    : framework_(framework), loop_(loop), skill_(std::clamp(skill, MIN_SKILL, MAX_SKILL))
{
    timer_ = loop_.setInterval(kLookIntervalMs, lifetime_.guard([this] { step(); }));
    Helpers::logInfo("Autoplay at skill {0}", skill_);
}

AutoPlayer::~AutoPlayer()
{
    // Ends the repeating look only. A finger lift still pending from tap() is not cancelled here
    // and relies on its lifetime guard.
    loop_.cancelTimer(timer_);
}

bool AutoPlayer::chance(double probability)
{
    // The draw lies in [0, 1), so a probability of 0 never succeeds and 1 always does. All draws
    // share one generator, so adding or reordering a call changes every later choice of a seeded
    // run.
    return std::uniform_real_distribution<double>(0, 1)(random_) < probability;
}

double AutoPlayer::humanDelay(double seconds)
{
    // Spreads the time by 40 percent either way: 1.5 seconds become 0.9 to 2.1.
    return seconds * std::uniform_real_distribution<double>(0.6, 1.4)(random_);
}

void AutoPlayer::waitFor(double seconds)
{
    // Replaces the earlier deadline and does not add to it, so the last call in a look decides the
    // pause.
    busyUntilMs_ = loop_.nowMs() + seconds * 1000;
}

void AutoPlayer::tap(const display::Point& p)
{
    // A new number for each tap keeps the start and end of one touch together, even if another tap
    // begins before this finger lifts.
    int finger = nextFinger_++;
    framework_.touchProcessor().enqueue(finger, display::TouchPhase::Began, p.x, p.y);
    loop_.setTimeout(kTapMs, lifetime_.guard([this, finger, p] {
        framework_.touchProcessor().enqueue(finger, display::TouchPhase::Ended, p.x, p.y);
    }));
}

void AutoPlayer::tapOn(const display::DisplayObject& object)
{
    // Bounds without a target space serve as global coordinates, the same that the touch queue is
    // given.
    display::Rectangle area = object.bounds(nullptr);
    tap({area.x + area.width / 2, area.y + area.height / 2});
}

void AutoPlayer::step()
{
    if (loop_.nowMs() < busyUntilMs_ || !framework_.isStarted())
        return;
    Root* root = framework_.rootAs<Root>();
    if (!root)
        return;
    // A dialog can stand in front of a game or the menu, so it has to be answered before either is
    // touched.
    if (Modal* modal = root->modal())
        return answerDialog(*modal);
    if (Game* game = root->game())
        return playGame(*game);
    if (Menu* menu = root->menu())
        useMenu(*menu, root->player());
}

void AutoPlayer::answerDialog(Modal& modal)
{
    // Dialogs fade in before they take touches.
    if (modal.isClosing() || dynamic_cast<WaitModal*>(&modal))
        return;
    if (auto* input = dynamic_cast<InputDialog*>(&modal)) {
        ui::TextInput* field = input->textInput();
        // Without focus the typing would not reach the field. No pause is set, so the next look
        // tries again.
        if (!field || !field->hasFocus())
            return;
        // Typed, like a player: select what stands there, type over it, enter.
        framework_.dispatchKey(display::Event::KEY_DOWN, 'A', 'a', {.ctrl = true});
        framework_.dispatchKey(display::Event::KEY_UP, 'A', 'a', {.ctrl = true});
        framework_.dispatchTextInput(PLAYER_NAME);
        framework_.dispatchKey(display::Event::KEY_DOWN, display::Keyboard::ENTER);
        framework_.dispatchKey(display::Event::KEY_UP, display::Keyboard::ENTER);
        Helpers::logInfo("Autoplay typed the name {0}", PLAYER_NAME);
        return waitFor(1);
    }
    // Set before the search, so a dialog that has no foreground yet, or none of the buttons below,
    // is looked at again after 0.6 to 1.4 seconds.
    waitFor(humanDelay(1));
    if (modal.foreground() == nullptr)
        return;
    // The order is the preference: a dialog with both a cancel and an OK button is cancelled.
    for (const char* name : {AppRatingDialog::BUTTON_LATER, Dialog::BUTTON_CANCEL, Dialog::BUTTON_OK, Dialog::BUTTON_RETRY})
        if (const TextButton* button = findButton(modal, Config::getText(name)))
            return tapOn(*button);
}

void AutoPlayer::pressBack()
{
    framework_.dispatchKey(display::Event::KEY_DOWN, display::Keyboard::BACK);
    framework_.dispatchKey(display::Event::KEY_UP, display::Keyboard::BACK);
}

bool AutoPlayer::wantsPack(const Player& player)
{
    // A player without statistics wants no pack. Rings equal to the price are enough.
    const AlbumStats* stats = player.albumStats();
    return stats && stats->numRings() >= stats->nextImagePackPrice() && player.numMissingStandardImages() > 0;
}

void AutoPlayer::useMenu(Menu& menu, Player* player)
{
    // While the menu is still moving, a button's position read now would be out of date when the
    // touch arrives.
    if (!menu.isStarted() || !menu.isOnStage() || menu.isGlassMoving())
        return;
    if (auto* album = dynamic_cast<AlbumPanel*>(menu.currentPanel()); album && player)
        return useAlbum(*album, *player);
    auto* start = dynamic_cast<StartPanel*>(menu.currentPanel());
    // Any panel but the start panel is left by the back key, and so is the album when there is no
    // player.
    if (!start) {
        pressBack();
        return waitFor(1);
    }
    waitFor(humanDelay(1.5));
    if (player && wantsPack(*player)) {
        if (const TextButton* myImages = findButton(*start, Config::getText("myImages"))) {
            Helpers::logInfo("Autoplay opens My Images with {0} rings", player->albumStats()->numRings());
            return tapOn(*myImages);
        }
    }
    // Counted when the start button is about to be tapped, not when the game appears. The level
    // count starts again with it.
    ++gamesStarted_;
    levelsInGame_ = 0;
    // What a long run needs to see that nothing grows from game to game, and a crash test
    // that no ring was lost since the last run.
    AlbumStats* stats = player ? player->albumStats() : nullptr;
    Helpers::logInfo("Autoplay starts game {0} ({1}) with {2} rings; resident memory {3} MB", gamesStarted_,
                     Config::gameMode().id(), stats ? stats->numRings() : 0,
                     std::round(double(display::StatsDisplay::residentMemoryBytes()) / (1024 * 1024) * 10) / 10);
    tapOn(start->startButton());
    // The menu moves out and the first level is prepared.
    waitFor(2);
}

void AutoPlayer::useAlbum(AlbumPanel& panel, Player& player)
{
    // Loading, or sliding between grid and shop.
    if (!panel.grid() || !panel.touchable())
        return;
    if (AlbumShop* shop = panel.shop()) {
        // With any other shop or page on show nothing is done, and no pause is set, so the next
        // look checks again.
        if (auto* screen = dynamic_cast<ShopScreen*>(shop))
            if (auto* page = dynamic_cast<TradePage*>(screen->pageSwitcher().currentPage()))
                useShop(*page, player);
        return;
    }
    if (panel.viewer()) {
        // Looked at long enough: back into the grid.
        pressBack();
        return waitFor(humanDelay(1.5));
    }
    waitFor(humanDelay(1.5));
    if (wantsPack(player) && panel.grid()->tradeButton()) {
        Helpers::logInfo("Autoplay opens the shop with {0} rings", player.albumStats()->numRings());
        return tapOn(*panel.grid()->tradeButton());
    }
    // Allows one image before going back. After the viewer closes, the flag is still set, so
    // unless a pack can be bought, the next look at the grid clears it and leaves the album.
    if (!lookedAtImage_ && chance(kLookAtImageRate))
        return lookAtAnImage(panel, player);
    lookedAtImage_ = false;
    pressBack();
}

void AutoPlayer::lookAtAnImage(AlbumPanel& panel, Player& player)
{
    // Set before the search, so that an album with no owned thumbnail in view also counts as
    // looked at and is left at the next look.
    lookedAtImage_ = true;
    ImageGrid& grid = *panel.grid();
    const display::Rectangle view = grid.scroller().bounds(nullptr);
    std::vector<std::pair<int, display::Point>> shown;
    for (int index : player.albumStats()->getOwnedImageIndices()) {
        display::Rectangle cell = grid.getThumbBounds(index);
        display::Point centre = grid.localToGlobal({cell.x + cell.width / 2, cell.y + cell.height / 2});
        // Owned images may be scrolled out of sight. Only a thumbnail whose centre lies inside the
        // scroller's area can be hit by a tap there.
        if (!cell.isEmpty() && view.contains(centre))
            shown.push_back({index, centre});
    }
    if (shown.empty())
        return;
    const auto& [index, centre] = shown[std::uniform_int_distribution<std::size_t>(0, shown.size() - 1)(random_)];
    Helpers::logInfo("Autoplay looks at image {0}", index);
    tap(centre);
    waitFor(humanDelay(3));
}

void AutoPlayer::useShop(TradePage& page, Player& player)
{
    const std::string& type = page.actionType();
    // Any state other than "continue" means that the next cards are new ones to log. This stands
    // before the touchable check so that a change is noticed even while the page takes no touches.
    if (type != TradePage::ACTION_TYPE_CONTINUE)
        tradeLogged_ = false;
    if (!page.touchable())
        return;
    if (type == TradePage::ACTION_TYPE_CONTINUE) {
        // The first look at the cards logs them and waits; the second finds the flag set and goes
        // on to tap the button. Without a review area the tap comes at once.
        if (const ReviewArea* review = page.reviewArea(); review && !tradeLogged_) {
            tradeLogged_ = true;
            std::vector<int> drawn, fresh;
            for (const auto& card : review->cards()) {
                drawn.push_back(card->imageIndex());
                if (card->isNew())
                    fresh.push_back(card->imageIndex());
            }
            Helpers::logInfo("Autoplay traded a pack: images {0}, new {1}; {2} rings left", joined(drawn),
                             fresh.empty() ? std::string("none") : joined(fresh), player.albumStats()->numRings());
            // A look at the cards first.
            return waitFor(humanDelay(2));
        }
        waitFor(humanDelay(1));
        return tapOn(page.actionButton());
    }
    if (type != TradePage::ACTION_TYPE_TRADE)
        return;
    // Affordability is checked again for each pack, because the trade before it has spent rings.
    waitFor(humanDelay(1.5));
    if (wantsPack(player))
        return tapOn(page.actionButton());
    // The rings ran short: back to the grid.
    pressBack();
}

void AutoPlayer::playGame(Game& game)
{
    if (!game.isOnStage() || game.isPhaseTweenRunning())
        return;
    PauseBoard& board = game.pauseBoard();
    switch (game.phase()) {
    case Game::Phase::Init:
    case Game::Phase::Exit:
    case Game::Phase::Skip:
    case Game::Phase::Summary: return;
    case Game::Phase::Pause: {
        if (board.positionLocked())
            return;
        // After a game over the board shows the summary over the next session's first
        // level, which has not started yet.
        Level* level = game.currentLevel();
        bool gameOver = level && !level->isActive();
        // Takes two looks: the first sets the flag and waits 3.6 to 8.4 seconds, the second clears
        // it and taps a button. Clearing it makes the next pause begin with a look again.
        if (!lookedAtBoard_) {
            // A look at the rings counted (and the leaderboard) first.
            lookedAtBoard_ = true;
            return waitFor(humanDelay(6));
        }
        lookedAtBoard_ = false;
        waitFor(humanDelay(2));
        // In a mode that cannot be lost, the ninth level raises the count to 9, playLevel() goes
        // to this board, and 9 >= 8 picks the exit.
        if (gameOver || levelsInGame_ >= LEVELS_IN_AN_ENDLESS_GAME) {
            ++gamesFinished_;
            Helpers::logInfo("Autoplay leaves game {0} after {1} levels", gamesStarted_, levelsInGame_);
            levelsInGame_ = 0;
            return tapOn(board.exitButton());
        }
        return tapOn(board.continueButton());
    }
    case Game::Phase::Play: return playLevel(game);
    }
}

void AutoPlayer::playLevel(Game& game)
{
    Level* level = game.currentLevel();
    if (!level || !level->isActive())
        return;
    // A level is looked at many times but counted once. Only its address is kept, for comparison,
    // and is never dereferenced, as the level may be gone by then.
    if (level != levelSeen_) {
        levelSeen_ = level;
        ++levelsInGame_;
    }
    if (!game.mode().canFail() && levelsInGame_ > LEVELS_IN_AN_ENDLESS_GAME) {
        // Enough of an endless game: to the pause board, and from there out.
        pressBack();
        return waitFor(1);
    }
    LevelImage& upper = level->upperImage();
    display::Rectangle upperArea = upper.bounds(nullptr);
    display::Point upperCentre{upperArea.x + upperArea.width / 2, upperArea.y + upperArea.height / 2};
    // Asked before the pause check, so a level that is both decided and paused gets the longer
    // wait of the end cover.
    if (level->isDecided()) {
        // The end cover: a tap hurries the rings along.
        waitFor(humanDelay(1.2));
        return tap(upperCentre);
    }
    if (level->isPaused()) {
        // The start cover and the tips: a look, then a tap.
        waitFor(humanDelay(0.8));
        return tap(upperCentre);
    }

    // At skill 1 this is 0.9 to 2.1 seconds, at skill 3 it is 0.3 to 0.7. It covers every way out
    // below, also the one that taps nothing.
    waitFor(humanDelay(SECONDS_PER_DIFFERENCE / skill_));
    LevelImage& lower = level->lowerImage();
    const std::vector<int>& found = level->foundIndices();
    const auto& cards = level->hud().liveCards();
    // Drawn before the miss, so about 4 in 100 moves with a card on show go to the first card, at
    // any skill.
    if (!cards.empty() && chance(kWildcardRate))
        return tapOn(*cards.front());
    // The chance is 0.1 at skill 1 and about 0.03 at skill 3. At skill 0.1 the division gives 1,
    // and the cap of 0.6 leaves room for hits, so levels still move on.
    if (chance(std::min(0.6, kMissRate / skill_))) {
        // Somewhere in the middle of the lower image where nothing differs.
        display::Rectangle area = lower.bounds(&lower);
        // Draws from the middle 60 percent of each side until a point touches no difference. If 20
        // draws all land on one, the move becomes a proper tap below.
        for (int attempt = 0; attempt < 20; ++attempt) {
            double x = std::uniform_real_distribution<double>(area.x + area.width * 0.2, area.x + area.width * 0.8)(random_);
            double y = std::uniform_real_distribution<double>(area.y + area.height * 0.2, area.y + area.height * 0.8)(random_);
            if (lower.checkForDifferenceAt(x, y).empty())
                return tap(lower.localToGlobal({x, y}));
        }
    }
    std::vector<int> missing;
    for (int i = 0; i < lower.numDiffs(); ++i)
        if (std::find(found.begin(), found.end(), i) == found.end())
            missing.push_back(i);
    // Everything is found but the level is not yet decided; a later look deals with its end.
    if (missing.empty())
        return;
    int index = missing[std::uniform_int_distribution<std::size_t>(0, missing.size() - 1)(random_)];
    // A player taps the part of the touch area that can be touched: a small difference
    // near an edge has its area widened past the picture, and a touch that begins in
    // the screen's gesture margins is dropped.
    display::Rectangle area = lower.getDifferenceBoundsAt(index).intersection(lower.bounds(&lower));
    // The area is in the image's own coordinates, while the margins are measured from the edges of
    // the stage, so both corners are converted first.
    display::Point topLeft = lower.localToGlobal({area.x, area.y});
    display::Point bottomRight = lower.localToGlobal({area.x + area.width, area.y + area.height});
    const display::TouchProcessor::Margins& margins = framework_.touchProcessor().discardMargins();
    const display::Stage& stage = framework_.stage();
    // An area from x = 0 to 40 with a left margin of 10 leaves 10 to 40, so the tap goes to 25 and
    // not to 20.
    display::Rectangle tappable = display::Rectangle(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y)
                                      .intersection({margins.left, margins.top, stage.stageWidth() - margins.left - margins.right,
                                                     stage.stageHeight() - margins.top - margins.bottom});
    tap({tappable.x + tappable.width / 2, tappable.y + tappable.height / 2});
}

} // namespace game
