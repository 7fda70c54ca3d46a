#pragma once

#include "platform/display/anim/Juggler.h"
#include "platform/display/events/EventDispatcher.h"
#include "platform/display/framework/Window.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/input/TouchProcessor.h"
#include "platform/display/scene/Painter.h"
#include "platform/display/scene/Stage.h"
#include "platform/image/Bitmap.h"
#include "platform/runtime/Lifetime.h"
#include "platform/runtime/RunLoop.h"

#include <functional>
#include <memory>
#include <string>

// The display framework as the game starts it: a stage of a size in points shown in a
// viewport of the window, a root object made from the root class, a main animation
// clock, touch and key input, and the frame loop.
//
// Each frame of the run loop, while started: the queued touches are processed, the
// stage's objects get "enterFrame", the main clock advances, and the frame is rendered
// unless skipping unchanged frames is on and nothing that shows has changed. With
// skipping on, frames also run only while something needs them: a change to show, a
// touch in progress, or anything that moves with frames (FrameDemand); otherwise the
// run loop sleeps until a timer, an input or a completion, and the frames come again
// the moment one of those starts something.
// stop() freezes all of that (with rendering suspended, nothing is drawn either) until
// start(); touches that arrive meanwhile are dropped.
//
// The root object is made in the run loop's next turn after construction; "rootCreated"
// is dispatched on the framework then, so a listener added right after construction
// hears it.
//
// The native overlay is a second, pixel-sized stage drawn over the stage (launch
// picture, progress bar); it takes no touches.
//
// Without a window (or a window without a GPU) everything but drawing works: tests and
// tools run trees, touches and tweens without a GPU.
//
// After a lost GPU context (handleLostContext), the window makes a new context, every
// texture is restored from what it came from, and "texturesRestored" is dispatched on
// the framework, so whoever drew a texture that could not be restored draws it again.
//
// The statistics overlay (setShowStats) shows frames per second, draw calls and
// memory over everything.
//
// One framework at a time is current(): the game's helpers that have no stage at hand
// (screen dimming, render textures) reach it there. Loop thread only.

namespace display {

class StatsDisplay;

struct FrameworkOptions {
    // Stage size in points; 0 takes the viewport's size in pixels.
    double stageWidth = 0;
    double stageHeight = 0;
    // Viewport in pixels of the window's drawable; empty takes the whole drawable.
    Rectangle viewport;
    bool skipUnchangedFrames = false;
    // Off: one finger at a time (TouchProcessor); views that need two switch it on.
    bool multitouchEnabled = true;
    bool simulateMultitouch = false;
    TouchProcessor::Margins discardMargins;
};

class Framework : public EventDispatcher {
public:
    using RootFactory = std::function<std::shared_ptr<DisplayObject>()>;
    using Options = FrameworkOptions;

    struct Statistics {
        int drawCalls = 0;        // of the last rendered frame
        int drawnObjects = 0;     // meshes in the last rendered frame
        long renderedFrames = 0;
        long skippedFrames = 0;   // nothing had changed
        long undrawnFrames = 0;   // changed, but frames are not drawn (setDrawsFrames)
    };

    // window may be nullptr (no drawing); it must outlive the framework.
    Framework(RootFactory rootFactory, Window* window, platform::RunLoop& loop, Options options = {});
    ~Framework() override;

    static Framework* current();

    // Suspend: no more frames are drawn either (the program is ending).
    enum class Rendering { Keep, Suspend };

    void start();
    void stop(Rendering rendering = Rendering::Keep);
    bool isStarted() const { return started_; }

    Stage& stage() { return *stage_; }
    const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
    Stage& nativeOverlay() { return *overlay_; }
    // nullptr until "rootCreated".
    DisplayObject* root() const { return root_.get(); }
    template <typename T>
    T* rootAs() const
    {
        return dynamic_cast<T*>(root_.get());
    }
    Juggler& juggler() { return juggler_; }
    TouchProcessor& touchProcessor() { return touches_; }
    Painter& painter() { return painter_; }
    Window* window() const { return window_; }
    // Null without a window, or while its context is gone.
    RenderDevice* renderDevice() const;

    bool skipUnchangedFrames() const { return skipUnchangedFrames_; }
    void setSkipUnchangedFrames(bool skip) { skipUnchangedFrames_ = skip; }
    // Off: frames still run (touches, "enterFrame", the clocks) but draw nothing, and
    // only render() and screenshot() draw: runs that look at a few frames only.
    bool drawsFrames() const { return drawsFrames_; }
    void setDrawsFrames(bool draws) { drawsFrames_ = draws; }

    const Rectangle& viewport() const { return viewport_; }
    void setViewport(const Rectangle& pixels);
    // Viewport pixels per stage point (horizontally).
    double contentScaleFactor() const { return stage_->contentScaleFactor(); }
    // A position in the window's drawable pixels, in stage points.
    Point drawableToStage(double x, double y) const;

    // Input from the back ends and the script runner. Keys return whether a listener
    // prevented the default; an unprevented back key goes to the window's default.
    // F11 and Alt+Enter are the desktop's full-screen keys: they toggle the window's
    // full screen and reach no listener.
    bool dispatchKey(const std::string& type, int keyCode, int charCode = 0, KeyModifiers modifiers = {});
    void dispatchTextInput(const std::string& text);
    // The input method's composition so far ("textEditing" on the stage).
    void dispatchTextEditing(const std::string& text, int start, int length);
    // A turn of the mouse wheel with the pointer at (x, y) in stage points: "mouseWheel"
    // (WheelEvent) bubbles from the object there, or goes to the stage.
    void dispatchWheel(double x, double y, double deltaX, double deltaY);
    // The window's drawable changed size: the viewport follows, the stage hears
    // "resize".
    void onDrawableResized();
    // The window's full screen (a desktop's; a phone's screen is always whole). The
    // window's new size arrives as a resize.
    bool isFullScreen() const;
    void setFullScreen(bool fullScreen);

    // One frame by hand (tests; the run loop's frames call the same).
    void advanceTime(double passedSeconds);
    // Renders now, whatever changed (the session's "render one frame immediately").
    void render();
    // Renders and reads the back buffer; an empty bitmap without a GPU.
    platform::Bitmap screenshot();
    // Draws into a render target now, outside the frame (render textures): draw draws
    // with the painter, whose pass into target shows (0, 0, width, height). False
    // without a GPU, or while a frame is being drawn.
    bool drawIntoTarget(TextureSource& target, double width, double height, Clear clear, Rgb clearColor,
                        double clearAlpha, const std::function<void(Painter&)>& draw);
    // The GPU context was lost: a new one, every texture restored, "texturesRestored".
    // False when the window cannot make a new context.
    bool handleLostContext();

    void setShowStats(bool show);
    bool showsStats() const { return stats_ != nullptr; }

    const Statistics& statistics() const { return statistics_; }
    std::string renderProfile() const;
    // Lets the screen dim (normal idle) or keeps it awake.
    void setScreenDimmingEnabled(bool enabled);
    bool isScreenDimmingEnabled() const;

private:
    void createRoot();
    // Paints until no text field grew the glyph atlas under what was painted before it.
    void paint(const std::function<void()>& paintOnce);
    void onFrame(double passedSeconds);
    bool wantsFrame() const;
    // The stage's or the overlay's.
    bool requiresRedraw() const;
    void clearRequiresRedraw();
    // touchSeconds: the time the touches see pass, which goes on while frames stand.
    void advanceFrame(double passedSeconds, double touchSeconds);
    enum class Present { No, Yes };
    void renderFrame(Present present);
    void updateScale();

    RootFactory rootFactory_;
    Window* window_;
    platform::RunLoop& loop_;
    std::shared_ptr<Stage> stage_;
    std::shared_ptr<Stage> overlay_;
    std::shared_ptr<DisplayObject> root_;
    Juggler juggler_;
    TouchProcessor touches_;
    Painter painter_;
    Rectangle viewport_;
    bool viewportFollowsDrawable_;
    bool skipUnchangedFrames_;
    bool drawsFrames_ = true;
    bool started_ = false;
    bool renderingSuspended_ = true;
    bool screenDimming_ = true;
    bool painting_ = false;
    std::shared_ptr<StatsDisplay> stats_;
    platform::ListenerId frameListener_ = 0;
    std::uint64_t demandSeen_ = 0;  // FrameDemand's count when the last frame began
    double lastLoopFrameMs_ = -1;
    Statistics statistics_;
    platform::Lifetime lifetime_;
};

} // namespace display
