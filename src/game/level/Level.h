#pragma once

#include "game/level/LevelRules.h"
#include "game/level/TutorialLayer.h"
#include "platform/audio/SoundEffectPlayer.h"
#include "platform/display/anim/DelayedCall.h"
#include "platform/display/anim/Juggler.h"
#include "platform/display/geom/Point.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/scene/Container.h"
#include "platform/display/scene/Quad.h"
#include "platform/runtime/Lifetime.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

// One level in play: an album image shown twice, the original above and the copy with
// the selected differences below, the HUD on the border between them and the cover
// over the lower image. It plays its rules (LevelRules: the clock, finds, wildcards,
// hints and the decision) from its start cover to its end and draws them: markers,
// sparkles for hints, the time-low sound, the rest-time count-down, the end cover and
// its reward rings.
//
// Its phase runs Ready (made), Starting (activated: the cover lifts, the tutorial
// shows), Playing (taps count, the rules' clock runs), Decided (the end shows),
// DroppingRings (the cover counts the reward rings; a touch hurries them), back to
// Decided while the cover waits, Complete.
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

class DiffMarker;
class GameMode;
class ImageData;
class LevelCover;
class LevelGui;
class LevelImage;

class Level : public display::Container, private LevelRules::Listener {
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

    enum class Phase { Ready, Starting, Playing, Decided, DroppingRings, Complete };

    struct Definition {
        double width = 0;
        double height = 0;
        int imageIndex = 0;
        std::shared_ptr<ImageData> imageData;
        int numDiffs = 0;  // asked for; the image may place fewer
        int numEasyDiffs = 0;
        int numPlayableImages = 0;
        int numWildcards = 0;  // -1: unlimited
    };

    explicit Level(const Definition& definition);
    ~Level() override;

    // The session changed size: images, touch areas, markers, cover, HUD and tips are
    // laid out for it; the play goes on as it was (clock, finds, score, animations).
    void setSize(double width, double height);

    void setup(int index, GameMode& mode);
    void addTutorialBoxes(const TutorialTips& tips);
    void activate();
    void advanceTime(double passedSeconds);
    // The session turned the touch in progress into a swipe.
    void abortTouches();

    Phase phase() const { return phase_; }
    bool isActive() const { return phase_ != Phase::Ready; }
    bool isPaused() const { return phase_ != Phase::Playing; }
    bool isDecided() const { return rules_.isDecided(); }
    bool isComplete() const { return phase_ == Phase::Complete; }
    bool isCompleteWithSuccess() const { return rules_.outcome() == LevelRules::Outcome::Won; }
    const LevelRules& rules() const { return rules_; }

    // The rules' state, as the session reads and sets it.
    int index() const { return rules_.index(); }
    int imageIndex() const { return imageIndex_; }
    GameMode* mode() const { return rules_.mode(); }
    int numDiffs() const { return rules_.numDiffs(); }
    int numDiffsFoundUnaided() const { return rules_.numDiffsFoundUnaided(); }
    int numWildcardsUsed() const { return rules_.numWildcardsUsed(); }
    const std::vector<int>& foundIndices() const { return rules_.foundIndices(); }
    double totalTime() const { return rules_.totalTime(); }
    bool infiniteTime() const { return rules_.infiniteTime(); }
    bool infiniteWildcards() const { return rules_.infiniteWildcards(); }
    int numWildcards() const { return rules_.numWildcards(); }
    void setNumWildcards(int value);
    int numLevelsSinceLastWildcard() const { return rules_.numLevelsSinceLastWildcard(); }
    void setNumLevelsSinceLastWildcard(int value) { rules_.setNumLevelsSinceLastWildcard(value); }
    bool hadPerfectLevelToday() const { return rules_.hadPerfectLevelToday(); }
    void setHadPerfectLevelToday(bool value) { rules_.setHadPerfectLevelToday(value); }
    int beginnerBonus() const { return rules_.beginnerBonus(); }
    void setBeginnerBonus(int value) { rules_.setBeginnerBonus(value); }
    double elapsedTime() const { return rules_.elapsedTime(); }
    double timeUntilNextHint() const { return rules_.timeUntilNextHint(); }
    // Present from the decision on.
    const LevelResult* result() const { return rules_.result(); }

    // The score is the HUD's, which counts it up as the player sees it.
    bool scoresEnabled() const;
    int score() const;
    void setScore(int value);

    double timeMultiplier() const { return timeMultiplier_; }
    double levelWidth() const { return width_; }
    double levelHeight() const { return height_; }
    double imageHeight() const;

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
    using Find = LevelRules::Find;

    // What the rules tell, drawn.
    void onFind(int index, Find how) override;
    void onRingEarned() override;
    void onTimeLow() override;
    void onHint(int index) override;
    void onDecided(Find lastFind) override;

    void layOut();

    void onLevelTouch(display::TouchEvent& event);
    void onImageTouch(LevelImage& image, display::TouchEvent& event);
    void onFrame();

    void waitForTimeoutOrTouch(double delay, std::function<void()> action);
    void cancelWait();

    void liftCover();
    void onCoverLifted();
    void startPlay();
    void bringCoverDown();
    enum class Fold { Away, Down };
    void foldCover(Fold direction, std::function<void()> onComplete);

    void miss();
    void useWildcard();
    // The HUD shows the rules' clock.
    void showRestTime();
    void addMarker(const char* type, int index, std::function<void()> onShrunk = {});
    void placeMarker(DiffMarker& marker, int index);
    void stopTimeLowSound();

    void runRestTimeCountDown(std::function<void()> onComplete);
    void showMissedMarkers(std::function<void()> onComplete);
    void showEndCover(bool won, Find lastFind);
    void dropResultRings(std::size_t entryIndex);
    void finishAccounting();

    // The lower image's differences, placed clear of the HUD; how many it placed.
    int placeDifferences(const Definition& definition);

    double width_;
    double height_;
    int imageIndex_;
    std::shared_ptr<ImageData> imageData_;
    int numWildcardsAtStart_;
    // The differences show in red (a developer's setting) until the cover comes down.
    bool highlighting_;
    std::shared_ptr<LevelGui> hud_;
    std::shared_ptr<LevelImage> upper_;
    std::shared_ptr<LevelImage> lower_;
    LevelRules rules_;

    display::Juggler clock_;
    std::shared_ptr<display::Container> background_;
    // The white frame around the level, top, bottom, left and right, and the white
    // behind the pictures, which shows only where one is missing.
    std::array<std::shared_ptr<display::Quad>, 4> margins_;
    std::shared_ptr<display::Quad> white_;
    std::shared_ptr<display::Quad> line_;
    std::shared_ptr<display::Container> content_;
    std::shared_ptr<display::Container> highlights_;
    std::shared_ptr<display::Container> markers_;
    std::shared_ptr<display::Container> sparkles_;
    std::shared_ptr<LevelCover> cover_;
    std::shared_ptr<TutorialLayer> tutorial_;
    // Each marker with the difference it marks.
    std::vector<std::pair<std::weak_ptr<DiffMarker>, int>> placedMarkers_;
    // The size the cover's fold was made for.
    display::Point foldSize_;

    Phase phase_ = Phase::Ready;
    // The touch in progress became a swipe of the session's: its end is no tap.
    bool abortTouches_ = false;
    double timeMultiplier_ = 1;
    platform::StreamId timeLowStream_ = -1;

    // Where each finger on the level began, in stage points.
    std::map<int, display::Point> touchStarts_;
    std::shared_ptr<display::DelayedCall> waitCall_;
    display::ScopedListener waitTouch_;
    display::ListenerGroup listeners_;
    platform::Lifetime lifetime_;
};

} // namespace game
