#pragma once

#include "game/menu/Panel.h"
#include "platform/runtime/Lifetime.h"

#include <memory>
#include <string>

// The developer's panel, reached only from the command line (quibly --panel Debug):
// switches for the display framework's statistics overlay, the highlighting of the
// differences in levels built from now on (for this run only) and the window's full
// screen, each showing the present state; and buttons that reset the album data, the
// tutorial hints and the Classic and Zen local leaderboards, or add 100 rings. Its
// texts are fixed English: no player ever sees them.
//
// Notices and questions are dialogs through the application's modal host, shown only
// while the panel is on the display; a question's action runs only on "ok". Resetting
// the album data deletes the player's saved games and starts over with a new initial
// set: with game services it first counts the stored records (none: "No data found.",
// nothing deleted); without, the outcome is always reported as "All data deleted.".
//
// Made on each visit; disposed when left. Completions that arrive after it went are
// dropped.

namespace game {

class RoundButton;
class ToggleSwitch;

class DebugPanel : public Panel {
public:
    static constexpr const char* NO_DATA_FOUND = "No data found.";
    static constexpr const char* ALL_DATA_DELETED = "All data deleted.";
    static constexpr const char* LEADERBOARDS_RESET = "Local leaderboards were reset to standard entries.";
    static constexpr int RINGS_TO_ADD = 100;

    explicit DebugPanel(Player* player);

    ToggleSwitch& statsSwitch() const { return *stats_; }
    ToggleSwitch& highlightSwitch() const { return *highlight_; }
    ToggleSwitch& fullScreenSwitch() const { return *fullScreen_; }
    RoundButton& resetAlbumDataButton() const { return *resetAlbumData_; }
    RoundButton& resetTutorialsButton() const { return *resetTutorials_; }
    RoundButton& resetLeaderboardsButton() const { return *resetLeaderboards_; }
    RoundButton& addRingsButton() const { return *addRings_; }

private:
    // How a reset's failure is told: without game services the reset always fails to
    // reach them, and what the device holds is gone all the same.
    enum class FailureReport { ErrorText, AllDataDeleted };

    void resetAlbumData();
    void askToResetWithServices(std::size_t numRecords);
    void resetPlayer(FailureReport failureReport);
    void resetLeaderboards();
    void addRings();
    void showNotice(const std::string& text);
    void ask(const std::string& question, std::function<void()> onOk);

    std::shared_ptr<ToggleSwitch> stats_;
    std::shared_ptr<ToggleSwitch> highlight_;
    std::shared_ptr<ToggleSwitch> fullScreen_;
    std::shared_ptr<RoundButton> resetAlbumData_;
    std::shared_ptr<RoundButton> resetTutorials_;
    std::shared_ptr<RoundButton> resetLeaderboards_;
    std::shared_ptr<RoundButton> addRings_;
    platform::Lifetime lifetime_;
};

} // namespace game
