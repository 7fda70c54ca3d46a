#pragma once

#include "platform/display/anim/Animatable.h"
#include "platform/display/anim/Juggler.h"
#include "platform/display/events/EventDispatcher.h"
#include "platform/display/scene/Container.h"
#include "platform/runtime/Lifetime.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace display {
class DisplayObject;
class Event;
class Image;
class TextField;
class TouchEvent;
class Tween;
}

// The board left of the level in a game session: "Pause" with the level, the session's
// rings, the score and how the mode scores, and the buttons to continue or to leave;
// after a lost level the same board is the summary ("Game Over"), where the session's
// rings fly onto the counters, the score enters the mode's local and online
// leaderboards and the local one unfolds with the new entry, whose name is asked for.
// A trade hint links to the album when the player can buy an image pack.
//
// Every animation runs on the board's own clock, which the session advances (and with
// 5 seconds at the start of a level, to finish whatever still runs). While a conclusion
// runs the board is locked (positionLocked): its buttons, the album link and the back
// key do nothing, and the session must not swipe it away.
//
// Events, not bubbling: "exitTriggered" (no data: to the menu; "Album": straight to the
// album panel) and "continueTriggered". The board holds its game mode by reference: the
// modes live for the whole run. Loop thread only.

namespace game {

class BackButton;
class DirectionalButton;
class GameMode;
class LeaderboardBox;
class RingCounter;
class SummaryBox;
class TextButton;

class PauseBoard : public display::Container, public display::Animatable {
public:
    static constexpr double PADDING = 30;
    static constexpr double VERTICAL_SPACING = 20;
    static constexpr const char* LINE_TYPE = "2pt";
    static constexpr const char* EXIT_TRIGGERED = "exitTriggered";
    static constexpr const char* CONTINUE_TRIGGERED = "continueTriggered";
    // The data of an exit that leads straight to the album panel.
    static constexpr const char* EXIT_TO_ALBUM = "Album";

    PauseBoard(GameMode& gameMode, double width, double height, int numPlayableImages, int numOwnedRings);
    ~PauseBoard() override;

    void advanceTime(double passedSeconds) override;
    // The session changed size: buttons, counter and contents keep to their edges; a
    // leaderboard on show keeps the width it was made with.
    void setSize(double width, double height);
    // Releases the buttons (and the album link) without firing and forgets an edit
    // touch on the leaderboard: a swipe began.
    void cancelAllButtons();
    // The summary has slid into view: the score goes into the leaderboards, the rings
    // are counted, the leaderboard unfolds and a new entry's name may be asked for.
    void concludeSession(int score, int numFoundRings);
    // Counts the session's rings up to numRings (flying rings, then the counters);
    // onComplete when the counter is done, or 0.01 s later when nothing is to count.
    void setNumRingsAnimated(int numRings, std::function<void()> onComplete = {});
    // The leaderboard goes and the score info comes back: a level starts.
    void removeLeaderboard();

    const std::string& title() const;
    void setTitle(const std::string& value);
    int level() const;
    void setLevel(int value);
    int score() const;
    void setScore(int value);
    int numFoundRings() const { return numFoundRings_; }
    // Sets the shown count at once, without animation.
    void setNumFoundRings(int value);
    // The game services' name of the player: the name dialog's default.
    const std::string& defaultPlayerName() const { return defaultPlayerName_; }
    void setDefaultPlayerName(std::string value) { defaultPlayerName_ = std::move(value); }
    const std::string& exitButtonText() const;
    void setExitButtonText(std::string value);
    const std::string& continueButtonText() const;
    void setContinueButtonText(std::string value);
    bool showScoreInfo() const { return showScoreInfo_; }
    void setShowScoreInfo(bool value);
    bool showTradeInfo() const { return showTradeInfo_; }
    void setShowTradeInfo(bool value);
    bool positionLocked() const { return positionLocked_; }

    double boardWidth() const { return width_; }
    double boardHeight() const { return height_; }

    // For tests and screenshots.
    const BackButton& exitButton() const { return *exitButton_; }
    const DirectionalButton& continueButton() const { return *continueButton_; }
    const RingCounter& ringCounter() const { return *ringCounter_; }
    const SummaryBox& summaryBox() const { return *summaryBox_; }
    const display::Container& contents() const { return *contents_; }
    // Null while no leaderboard is shown.
    const LeaderboardBox* leaderboardBox() const { return leaderboardBox_.get(); }
    const display::Container* tradeInfo() const { return tradeInfo_.get(); }
    const display::Container& ringLayer() const { return *ringLayer_; }
    const display::DisplayObject& scoreInfo() const { return *scoreInfo_; }
    // The photo icon of the trade info, which hops on the board's clock.
    const display::Image& tradeIcon() const { return *tradeIcon_; }

    // The whole board takes touches, so that a tap anywhere on it skips the counting.
    display::DisplayObject* hitTest(const display::Point& localPoint) override;
    void dispose() override;

private:
    void buildTradeInfo();
    // From rest, while the trade info shows.
    void restartTradeIconBounce();
    void onExit();
    void onContinue();
    void onAlbumLink();
    void placeContinueButton();
    void updateContents();
    double summaryBottom() const;
    double tradeInfoHeight() const;
    double leaderboardContentsY() const;
    // Seconds after its time (a long advance fired it late).
    void flyRing(double lateness);
    static void catchUp(std::initializer_list<display::Tween*> tweens, double lateness);
    void onConclusionTouch(display::TouchEvent& event);
    void finishCounting();
    void showLeaderboard(int rank);
    void onLeaderboardUnveiled(int rank);
    void askForName();

    GameMode& gameMode_;
    double width_;
    double height_;
    double contentWidth_;
    display::Juggler clock_;

    std::shared_ptr<BackButton> exitButton_;
    std::shared_ptr<DirectionalButton> continueButton_;
    std::shared_ptr<RingCounter> ringCounter_;
    std::shared_ptr<display::Container> contents_;
    std::shared_ptr<display::TextField> title_;
    std::shared_ptr<display::Image> titleLine_;
    std::shared_ptr<SummaryBox> summaryBox_;
    std::shared_ptr<display::DisplayObject> scoreInfo_;
    std::shared_ptr<display::Container> ringLayer_;
    std::shared_ptr<display::Container> tradeInfo_;
    std::shared_ptr<display::Image> tradeIcon_;
    double tradeIconY_ = 0;  // at rest
    std::shared_ptr<TextButton> tradeLink_;
    // The band's height: the bouncing icon does not count.
    double tradeHeight_ = 0;
    std::shared_ptr<display::Container> leaderboardGroup_;
    std::shared_ptr<LeaderboardBox> leaderboardBox_;

    int numPlayableImages_;
    int numFoundRings_ = 0;
    int numOwnedRings_;
    std::string defaultPlayerName_;
    bool showScoreInfo_ = true;
    bool showTradeInfo_ = false;
    bool positionLocked_ = false;
    // The rank a running conclusion shows, until its counting has ended.
    bool countingToConclude_ = false;
    int conclusionRank_ = -1;
    std::shared_ptr<display::Tween> contentsMove_;
    display::ListenerGroup listeners_;
    display::ScopedListener conclusionTouches_;
    display::ScopedListener editRequests_;
    platform::Lifetime lifetime_;
};

} // namespace game
