/*
 * Builds a column of switches and buttons that act directly on the framework, the settings, the
 * leaderboards and the player's data. Deleting album data takes several steps: look for game
 * services, perhaps count the stored records, ask, reset, then report the outcome in a notice.
 * Callbacks that outlive a call and use the panel go through the lifetime guard, since an answer
 * may come after the panel has gone.
 */
#include "game/panels/DebugPanel.h"

#include "game/base/Helpers.h"
#include "game/data/AlbumStats.h"
#include "game/data/Config.h"
#include "game/data/GameKit.h"
#include "game/data/GameMode.h"
#include "game/data/Player.h"
#include "game/kit/RoundButton.h"
#include "game/kit/ToggleSwitch.h"
#include "game/modals/ConfirmDialog.h"
#include "game/modals/ModalHost.h"
#include "platform/display/framework/Framework.h"

namespace game {

DebugPanel::DebugPanel(Player* player) : Panel(player)
{
    // The callback looks up the current framework at each toggle instead of holding a pointer to
    // it, and does nothing if there is none.
    stats_ = addRowWithSwitch("Show Stats", [](bool on) {
        if (display::Framework* framework = display::Framework::current())
            framework->setShowStats(on);
    });
    display::Framework* framework = display::Framework::current();
    // Without a framework the switch shows off.
    stats_->setIsOn(framework && framework->showsStats());

    highlight_ = addRowWithSwitch("Highlight Diffs", [](bool on) { Config::setHighlightDiffs(on); });
    highlight_->setIsOn(Config::highlightDiffs());

    // The same switch as the desktop's F11 and Alt+Enter.
    fullScreen_ = addRowWithSwitch("Fullscreen", [](bool on) {
        if (display::Framework* framework = display::Framework::current())
            framework->setFullScreen(on);
    });
    fullScreen_->setIsOn(framework && framework->isFullScreen());

    resetAlbumData_ = addRowWithRoundButton("Reset album data", [this] { resetAlbumData(); });
    resetTutorials_ = addRowWithRoundButton("Reset tutorials", [] {
        Config::setHasSwipedToPause(false);
        Config::setHasSwipedToSkip(false);
        Config::setHasUsedWildcard(false);
    });
    resetLeaderboards_ = addRowWithRoundButton("Reset leaderboards", [this] { resetLeaderboards(); });
    addRings_ = addRowWithRoundButton("Add " + std::to_string(RINGS_TO_ADD) + " Rings", [this] { addRings(); });
    addVerticalSpace();
    addBackButton();
}

void DebugPanel::resetAlbumData()
{
    if (!GameKit::isSupported()) {
        ask("Do you want to delete all local data?", [this] { resetPlayer(FailureReport::AllDataDeleted); });
        return;
    }
    // An error while counting ends in a notice with its text, and nothing is deleted. Otherwise
    // the number of names goes into the question, and only the answer to that leads on to the
    // reset.
    GameKit::loadDataNames(lifetime_.guard([this](const std::vector<std::string>& names) {
                               if (names.empty())
                                   showNotice(NO_DATA_FOUND);
                               else
                                   askToResetWithServices(names.size());
                           }),
                           lifetime_.guard([this](const std::string& error, const std::vector<std::string>&) {
                               showNotice(error);
                           }));
}

void DebugPanel::askToResetWithServices(std::size_t numRecords)
{
    ask("Do you want to delete the data from " + std::to_string(numRecords) + " device(s)?",
        [this] { resetPlayer(FailureReport::ErrorText); });
}

void DebugPanel::resetPlayer(FailureReport failureReport)
{
    Player* resetting = player();
    if (!resetting)
        return;
    // The way to report a failure was chosen before the question was asked and travels here by
    // value: the service path shows the error itself, the local path the same text as a success.
    resetting->reset(lifetime_.guard([this] { showNotice(ALL_DATA_DELETED); }),
                     lifetime_.guard([this, failureReport](const std::string& error) {
                         showNotice(failureReport == FailureReport::ErrorText ? error : ALL_DATA_DELETED);
                     }));
}

void DebugPanel::resetLeaderboards()
{
    GameMode::classic().localLeaderboard().clear();
    GameMode::zen().localLeaderboard().clear();
    showNotice(LEADERBOARDS_RESET);
}

void DebugPanel::addRings()
{
    if (AlbumStats* stats = albumStats()) {
        // The rings are added before the save is requested, so that the save includes them.
        // Without album stats the button does nothing.
        stats->addRings(RINGS_TO_ADD);
        stats->saveEventually();
    }
}

void DebugPanel::showNotice(const std::string& text)
{
    // A completion can arrive while the panel is off the display; its notice is then dropped.
    if (isOnStage())
        ModalHost::showModal(std::make_shared<ConfirmDialog>(text, std::vector<std::string>{Dialog::BUTTON_OK}));
}

void DebugPanel::ask(const std::string& question, std::function<void()> onOk)
{
    if (!isOnStage())
        return;
    auto dialog = std::make_shared<ConfirmDialog>(question,
                                                  std::vector<std::string>{Dialog::BUTTON_OK, Dialog::BUTTON_CANCEL});
    // onOk is copied into the listener because ask() returns long before the player answers. The
    // callers' actions capture the panel, so the guard must drop the answer once the panel is
    // gone.
    dialog->addEventListener(Modal::CLOSED, lifetime_.guard([onOk](display::Event& e) {
                                 if (e.data().toString() == Dialog::BUTTON_OK)
                                     onOk();
                             }));
    ModalHost::showModal(dialog);
}

} // namespace game
