#pragma once

#include "game/data/LevelResult.h"
#include "platform/audio/SoundEffectPlayer.h"
#include "platform/display/anim/DelayedCall.h"
#include "platform/display/anim/Juggler.h"
#include "platform/display/geom/Point.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/scene/Container.h"
#include "platform/display/scene/Quad.h"
#include "platform/runtime/Lifetime.h"

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

// One level in play: an album image shown twice, the original above and the copy with
// the selected differences below, the HUD on the border between them and the cover
// over the lower image. It runs the level from its start cover to its end: the clock
// and its time limit, taps that find differences or cost a fifth of the level's time,
// hints, wildcards (and the automatic ones at time-up), the time-low signal, the
// decision with the level's result, the rest-time count-down, the end cover and its
// reward rings.
//
// The session makes it in advance, sets it up, activates it when it becomes the current
// level and advances it every frame while it plays (advanceTime); every animation and
// timeout of the level runs on its own clock, so it stands still while the session does
// not advance it. Four bubbling events tell the session what happened: "levelDecided"
// and "levelComplete" with the outcome, "ringsEarned" with rings, "scoreChanged" with
// the score (from the HUD).
//
// Owned by the session; owns its image data and disposes it with itself. The actions
// of a timeout-or-touch wait run 1 ms later from a timer of the main run loop, never
// inside the touch handler; what is still due when the level goes does nothing. Loop
// thread only.

namespace game {

class GameMode;
class ImageData;
class LevelCover;
class LevelGui;
class LevelImage;
class TutorialLayer;

class Level : public display::Container {
public:
    static constexpr const char* LEVEL_DECIDED = "levelDecided";
    static constexpr const char* LEVEL_COMPLETE = "levelComplete";
    static constexpr const char* RINGS_EARNED = "ringsEarned";
    static constexpr const char* SCORE_CHANGED = "scoreChanged";
    // While the player hurries the reward rings.
    static constexpr double HURRIED_TIME_MULTIPLIER = 8;
    // A touch that begins this close to an image's left edge and moves right is the
    // start of a swipe to the pause board, not a tap.
    static constexpr double SWIPE_EDGE = 7;
    static constexpr double SWIPE_MIN_MOVE = 5;
    static constexpr double HINT_TIME = 2;

    // Points between levels and boards of the session: 7, on an iPad at least the
    // display cutout's top and bottom insets (in points). Set at start-up.
    static inline double OUTER_MARGIN = 7;
    static void updateOuterMargin(double topInset, double bottomInset);

    Level(double width, double height, int imageIndex, std::shared_ptr<ImageData> imageData, int numDiffs,
          int numEasyDiffs, int numPlayableImages, int numWildcards);
    ~Level() override;

    void setup(int index, GameMode& mode);
    void addTutorialBoxes(bool showPauseTip, bool showSkipTip, bool showWildcardTip);
    void activate();
    void advanceTime(double passedSeconds);
    // The session turned the touch in progress into a swipe.
    void abortTouches();

    int index() const { return index_; }
    int imageIndex() const { return imageIndex_; }
    GameMode* mode() const { return mode_; }
    bool isActive() const { return active_; }
    bool isPaused() const { return paused_; }
    bool isComplete() const { return complete_; }
    bool isCompleteWithSuccess() const { return completeWithSuccess_; }
    bool isDecided() const { return decided_; }
    int numDiffs() const { return numDiffs_; }
    int numDiffsFoundUnaided() const { return numDiffsFoundUnaided_; }
    int numWildcardsUsed() const { return numWildcardsUsed_; }
    const std::vector<int>& foundIndices() const { return foundIndices_; }
    double totalTime() const;
    bool infiniteTime() const;
    bool infiniteWildcards() const;
    bool scoresEnabled() const;
    int numWildcards() const;
    void setNumWildcards(int value);
    int score() const;
    void setScore(int value);
    int numLevelsSinceLastWildcard() const { return numLevelsSinceLastWildcard_; }
    void setNumLevelsSinceLastWildcard(int value) { numLevelsSinceLastWildcard_ = value; }
    bool hadPerfectLevelToday() const { return hadPerfectLevelToday_; }
    void setHadPerfectLevelToday(bool value) { hadPerfectLevelToday_ = value; }
    int beginnerBonus() const { return beginnerBonus_; }
    void setBeginnerBonus(int value) { beginnerBonus_ = value; }

    // Seconds the clock ran, penalties included.
    double elapsedTime() const { return elapsedTime_; }
    double timeUntilNextHint() const { return timeUntilNextHint_; }
    double timeMultiplier() const { return timeMultiplier_; }
    // The default wait for a hint: a fifth of the level time within 12..20 s, 20 s
    // without a time limit.
    double defaultHintTime() const;
    double levelWidth() const { return width_; }
    double levelHeight() const { return height_; }
    double imageHeight() const;
    // Present from the decision on.
    const LevelResult* result() const { return result_ ? &*result_ : nullptr; }

    LevelGui& hud() { return *hud_; }
    LevelCover& cover() { return *cover_; }
    LevelImage& upperImage() { return *upper_; }
    LevelImage& lowerImage() { return *lower_; }
    const display::Container& markerLayer() const { return *markers_; }
    const display::Container& sparkleLayer() const { return *sparkles_; }
    const display::Container& highlightLayer() const { return *highlights_; }
    // Null without tips, and once play has started.
    TutorialLayer* tutorialLayer() const { return tutorial_.get(); }
    // The images, markers, cover and HUD, which a miss shakes together.
    const display::Container& content() const { return *content_; }

    void dispose() override;

private:
    enum class FindKind { Tap, Wildcard };

    void onLevelTouch(display::TouchEvent& event);
    void onImageTouch(LevelImage& image, display::TouchEvent& event);
    void onFrame();

    void waitForTimeoutOrTouch(double delay, std::function<void()> action);
    void cancelWait();

    void liftCover();
    void onCoverLifted();
    void startPlay();
    void bringCoverDown();
    void foldCover(bool down, std::function<void()> onComplete);

    void miss();
    void recordFind(int index, FindKind kind);
    bool useWildcard();
    void onTimeLow();
    void onTimeUp();
    void showHint();
    // Not yet found, in index order.
    std::vector<int> missingDifferences() const;
    int randomMissingDifference() const;
    int numDiffsMissing() const { return numDiffs_ - int(foundIndices_.size()); }
    bool isFound(int index) const;
    void addMarker(const char* type, int index, std::function<void()> onShrunk = {});
    void stopTimeLowSound();

    void decide(bool won, FindKind lastFind);
    void runRestTimeCountDown(std::function<void()> onComplete);
    void showMissedMarkers(std::function<void()> onComplete);
    void showEndCover(bool won, FindKind lastFind);
    void dropResultRings(std::size_t entryIndex);
    void finishAccounting();

    double width_;
    double height_;
    int imageIndex_;
    std::shared_ptr<ImageData> imageData_;
    int numPlayableImages_;
    int numWildcardsAtStart_;
    int numDiffs_ = 0;

    display::Juggler clock_;
    std::shared_ptr<display::Container> background_;
    std::shared_ptr<display::Container> content_;
    std::shared_ptr<LevelImage> upper_;
    std::shared_ptr<LevelImage> lower_;
    std::shared_ptr<display::Container> highlights_;
    std::shared_ptr<display::Container> markers_;
    std::shared_ptr<display::Container> sparkles_;
    std::shared_ptr<LevelCover> cover_;
    std::shared_ptr<TutorialLayer> tutorial_;
    std::shared_ptr<LevelGui> hud_;

    int index_ = 0;
    GameMode* mode_ = nullptr;
    double levelTime_ = -1;
    bool active_ = false;
    bool paused_ = true;
    bool decided_ = false;
    bool complete_ = false;
    bool completeWithSuccess_ = false;
    bool takingTaps_ = false;
    bool droppingRings_ = false;
    std::vector<int> foundIndices_;
    bool abortTouches_ = false;
    int numDiffsFoundUnaided_ = 0;
    int numWildcardsUsed_ = 0;
    double elapsedTime_ = 0;
    double timeUntilNextHint_ = 2147483647;
    double timeMultiplier_ = 1;
    platform::StreamId timeLowStream_ = -1;
    int numLevelsSinceLastWildcard_ = 0;
    bool hadPerfectLevelToday_ = false;
    int beginnerBonus_ = 0;
    std::optional<LevelResult> result_;

    // Where each finger on the level began, in stage points.
    std::map<int, display::Point> touchStarts_;
    std::shared_ptr<display::DelayedCall> waitCall_;
    display::ScopedListener waitTouch_;
    display::ListenerGroup listeners_;
    platform::Lifetime lifetime_;
};

} // namespace game
