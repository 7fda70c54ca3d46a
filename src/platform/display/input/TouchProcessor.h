#pragma once

#include "platform/display/input/Touch.h"

#include <memory>
#include <vector>

// Turns raw finger and mouse positions into touches and touch events on a stage.
// Real input (the SDL back end) and automated input (the script runner) feed the same
// queue in stage points; the framework processes it once per frame, before the frame
// event. Queued changes of different fingers are handled in one round; a second
// change of the same finger starts the next round, so no movement is lost.
//
// Rules:
//  - a touch's target is what the stage's hit test finds where it began; a hovering
//    mouse is hit-tested again as it moves;
//  - a touch that begins inside one of the discard margins (system gestures at the
//    screen's edges) is dropped with all that follows of it;
//  - with multi-touch off, only one finger at a time is a touch: one that goes down
//    while another is down is dropped with all that follows of it (the game turns
//    multi-touch on only where it needs two fingers, so a second finger cannot tap
//    elsewhere meanwhile);
//  - with multi-touch simulation on (debug runtimes), holding Ctrl adds a second finger
//    mirrored about the stage's centre (pinch, rotate); Ctrl and Shift move it along
//    with the mouse instead (two-finger swipes);
//  - cancelTouches ends every touch at once as cancelled: no tap may follow.
//
// Loop thread only.

namespace display {

class DisplayObject;
class Stage;

class TouchProcessor {
public:
    static constexpr int MOUSE_ID = 0;
    static constexpr int MIRROR_ID = 1000000;  // the simulated second finger

    struct Margins {
        double top = 0, bottom = 0, left = 0, right = 0;
    };

    explicit TouchProcessor(Stage& stage);

    void setDiscardMargins(const Margins& margins) { margins_ = margins; }
    const Margins& discardMargins() const { return margins_; }
    // On unless switched off.
    void setMultitouchEnabled(bool enabled) { multitouchEnabled_ = enabled; }
    bool multitouchEnabled() const { return multitouchEnabled_; }
    void setMultitouchSimulation(bool enabled) { simulateMultitouch_ = enabled; }
    bool multitouchSimulation() const { return simulateMultitouch_; }
    // The keyboard's modifier state; Ctrl drives the simulated finger.
    void setModifiers(bool shift, bool ctrl);

    // A finger's new phase and position in stage points.
    void enqueue(int id, TouchPhase phase, double x, double y);
    // The mouse (one finger, and the mirrored one while simulating).
    void enqueueMouse(TouchPhase phase, double x, double y);
    // Ends every touch now, as cancelled, and drops what is queued of them.
    void cancelTouches();
    // Forgets every touch and the queue without any event (the framework stopped).
    void reset();

    // Processes the queue; elapsed time gives the touches their timestamps.
    void advanceTime(double passedSeconds);

    const std::vector<std::shared_ptr<Touch>>& touches() const { return touches_; }
    double elapsedTime() const { return elapsed_; }
    // Something queued, or a finger down (a hovering mouse is not).
    bool isBusy() const;

private:
    struct Queued {
        int id;
        TouchPhase phase;
        double x, y;
    };

    void processRound(std::size_t count);
    void dispatchRound();
    bool isInMargin(double x, double y) const;
    bool anotherFingerIsDown(int id) const;
    std::shared_ptr<Touch> find(int id) const;
    std::shared_ptr<DisplayObject> hitTest(double x, double y) const;

    Stage& stage_;
    Margins margins_;
    bool multitouchEnabled_ = true;
    bool simulateMultitouch_ = false;
    bool shift_ = false;
    bool ctrl_ = false;
    bool mouseDown_ = false;
    bool mirrorDown_ = false;
    double mouseX_ = 0, mouseY_ = 0, mirrorX_ = 0, mirrorY_ = 0;
    double elapsed_ = 0;
    double lastTapTime_ = -1;
    double lastTapX_ = 0, lastTapY_ = 0;
    int lastTapCount_ = 0;
    bool dispatching_ = false;
    bool cancelRequested_ = false;

    std::vector<Queued> queue_;
    std::vector<int> discarded_;  // fingers dropped since they began (margin, second finger), until they end
    std::vector<std::shared_ptr<Touch>> touches_;
    // Per round, reused.
    std::vector<std::shared_ptr<DisplayObject>> roundTargets_;
    std::vector<int> roundIds_;
};

} // namespace display
