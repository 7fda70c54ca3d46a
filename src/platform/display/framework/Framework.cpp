/*
 * Runs a stage on a loop's frames: each frame advances time through touches, enter-frame listeners
 * and the juggler, then draws the stage and, above it, the overlay. The overlay is measured in
 * drawable pixels, the stage in its own points, and updateScale keeps the ratio between them.
 * Input is passed on only between start and stop. The redraw flags of both stages decide whether a
 * frame is drawn, and drawing clears them. Window frames and draws into textures share one
 * painter, so painting_ keeps the latter from starting inside another paint.
 */
#include "platform/display/framework/Framework.h"

#include "platform/display/anim/FrameDemand.h"
#include "platform/display/framework/StatsDisplay.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/input/TextEditingEvent.h"
#include "platform/display/text/GlyphAtlas.h"
#include "platform/display/input/WheelEvent.h"
#include "platform/runtime/Log.h"

namespace display {

namespace {
Framework* currentFramework = nullptr;

// An explicit viewport wins, then the window's drawable size; without either, the stage size is
// used, with 320 by 480 filling in for sides that are not set.
Rectangle initialViewport(Window* window, const FrameworkOptions& options)
{
    if (!options.viewport.isEmpty())
        return options.viewport;
    if (window)
        return {0, 0, double(window->drawableWidth()), double(window->drawableHeight())};
    return {0, 0, options.stageWidth > 0 ? options.stageWidth : 320, options.stageHeight > 0 ? options.stageHeight : 480};
}

// Each side not given is taken from the viewport on its own, so with neither given one stage point
// is one pixel.
std::shared_ptr<Stage> makeStage(const Rectangle& viewport, const FrameworkOptions& options)
{
    return std::make_shared<Stage>(options.stageWidth > 0 ? options.stageWidth : viewport.width,
                                   options.stageHeight > 0 ? options.stageHeight : viewport.height);
}
} // namespace

Framework::Framework(RootFactory rootFactory, Window* window, platform::RunLoop& loop, Options options)
    : rootFactory_(std::move(rootFactory)), window_(window), loop_(loop),
      stage_(makeStage(initialViewport(window, options), options)),
      overlay_(std::make_shared<Stage>(initialViewport(window, options).width, initialViewport(window, options).height)),
      touches_(*stage_), viewport_(initialViewport(window, options)),
      viewportFollowsDrawable_(options.viewport.isEmpty()), skipUnchangedFrames_(options.skipUnchangedFrames)
{
    touches_.setMultitouchEnabled(options.multitouchEnabled);
    touches_.setMultitouchSimulation(options.simulateMultitouch);
    touches_.setDiscardMargins(options.discardMargins);
    updateScale();
    currentFramework = this;
    // The root is made from the loop, not in the constructor, so a ROOT_CREATED listener added
    // right after construction still hears of it. The guard ties the call to this object's
    // lifetime.
    loop_.setTimeout(0, lifetime_.guard([this] { createRoot(); }));
}

Framework::~Framework()
{
    if (frameListener_)
        loop_.removeFrameListener(frameListener_);
    // A framework made later may have taken the place; its entry must survive this one's end.
    if (currentFramework == this)
        currentFramework = nullptr;
}

Framework* Framework::current()
{
    return currentFramework;
}

void Framework::createRoot()
{
    if (root_ || !rootFactory_)
        return;
    root_ = rootFactory_();
    if (!root_)
        return;
    // Index 0 puts the root behind whatever was added to the stage before it existed.
    stage_->addChildAt(root_, 0);
    dispatchEventWith(Event::ROOT_CREATED);
}

void Framework::start()
{
    if (!started_)
        touches_.reset();  // what came while stopped is dropped
    started_ = true;
    renderingSuspended_ = false;
    stage_->setRequiresRedraw();
    // The listener may still be there, after a stop that did not suspend rendering or a second
    // start; adding another would run each frame twice.
    if (!frameListener_)
        frameListener_ = loop_.addFrameListener(lifetime_.guard([this](double passed) { onFrame(passed); }),
                                                [this] { return wantsFrame(); });
}

// Without Suspend the frame listener stays: changes are still drawn, but time stands still and
// input is dropped. With Suspend the loop no longer calls this object until start.
void Framework::stop(Rendering rendering)
{
    started_ = false;
    renderingSuspended_ = rendering == Rendering::Suspend;
    touches_.reset();
    if (renderingSuspended_ && frameListener_) {
        loop_.removeFrameListener(frameListener_);
        frameListener_ = 0;
    }
}

void Framework::setViewport(const Rectangle& pixels)
{
    viewport_ = pixels;
    // From now on a resized drawable no longer changes the viewport. The stage keeps its size in
    // points, so only its scale changes.
    viewportFollowsDrawable_ = false;
    overlay_->setStageSize(pixels.width, pixels.height);
    updateScale();
    stage_->setRequiresRedraw();
}

void Framework::updateScale()
{
    if (stage_->stageWidth() > 0)
        stage_->setContentScaleFactor(viewport_.width / stage_->stageWidth());
}

Point Framework::drawableToStage(double x, double y) const
{
    // An empty side counts as 1 to avoid dividing by zero. With a viewport at x 100, 800 wide,
    // over a stage 400 wide, a drawable x of 500 gives 200.
    double w = viewport_.width > 0 ? viewport_.width : 1, h = viewport_.height > 0 ? viewport_.height : 1;
    return {(x - viewport_.x) / w * stage_->stageWidth(), (y - viewport_.y) / h * stage_->stageHeight()};
}

bool Framework::dispatchKey(const std::string& type, int keyCode, int charCode, KeyModifiers modifiers)
{
    // Taken before the started test, so the touches know the modifiers even while stopped.
    touches_.setModifiers(modifiers.shift, modifiers.ctrl);
    if (!started_)
        return false;
    // Both the press and the release are consumed, so the stage sees neither; only the press
    // toggles.
    if (keyCode == Keyboard::F11 || (modifiers.alt && keyCode == Keyboard::ENTER)) {
        if (type == Event::KEY_DOWN)
            setFullScreen(!isFullScreen());
        return true;
    }
    KeyboardEvent event(type, keyCode, charCode, modifiers);
    stage_->dispatchEvent(event);
    // Must follow the dispatch, since a listener claims the back key through preventDefault. Only
    // the press triggers the default.
    if (type == Event::KEY_DOWN && event.isBackKey() && !event.isDefaultPrevented() && window_)
        window_->performBackKeyDefault();
    return event.isDefaultPrevented();
}

void Framework::dispatchTextInput(const std::string& text)
{
    if (started_)
        stage_->dispatchEventWith(Event::TEXT_INPUT, Bubbles::No, text);
}

void Framework::dispatchTextEditing(const std::string& text, int start, int length)
{
    if (!started_)
        return;
    TextEditingEvent event(text, start, length);
    stage_->dispatchEvent(event);
}

void Framework::dispatchWheel(double x, double y, double deltaX, double deltaY)
{
    if (!started_)
        return;
    WheelEvent event(x, y, deltaX, deltaY);
    // The point is used as a stage position without conversion. Where nothing is hit, the stage
    // itself gets the event.
    DisplayObject* hit = stage_->hitTest({x, y});
    // The target stays alive while its listeners run, even if one removes it.
    std::shared_ptr<DisplayObject> target = hit ? hit->retained() : nullptr;
    (target ? target.get() : stage_.get())->dispatchEvent(event);
}

void Framework::onDrawableResized()
{
    if (window_ && viewportFollowsDrawable_) {
        viewport_ = {0, 0, double(window_->drawableWidth()), double(window_->drawableHeight())};
        overlay_->setStageSize(viewport_.width, viewport_.height);
        updateScale();
    }
    stage_->setRequiresRedraw();
    // Sent last, so listeners already find the new viewport and scale.
    stage_->dispatchEventWith(Event::RESIZE);
}

bool Framework::isFullScreen() const
{
    return window_ && window_->isFullScreen();
}

void Framework::setFullScreen(bool fullScreen)
{
    if (window_)
        window_->setFullScreen(fullScreen);
}

void Framework::advanceTime(double passedSeconds)
{
    advanceFrame(passedSeconds, passedSeconds);
}

void Framework::advanceFrame(double passedSeconds, double touchSeconds)
{
    // Picks up a stage size changed since the last frame before touches and listeners use the
    // scale.
    updateScale();
    touches_.advanceTime(touchSeconds);
    stage_->broadcastEnterFrame(passedSeconds);
    overlay_->broadcastEnterFrame(passedSeconds);
    juggler_.advanceTime(passedSeconds);
    if (stats_)
        stats_->advance(passedSeconds, statistics_.drawCalls);
}

RenderDevice* Framework::renderDevice() const
{
    return window_ ? window_->renderDevice() : nullptr;
}

bool Framework::requiresRedraw() const
{
    return stage_->requiresRedraw() || overlay_->requiresRedraw();
}

void Framework::clearRequiresRedraw()
{
    stage_->clearRequiresRedraw();
    overlay_->clearRequiresRedraw();
}

bool Framework::wantsFrame() const
{
    // Drawing every frame, or counting them on the screen, is wanting every frame.
    if (!skipUnchangedFrames_ || stats_)
        return true;
    if (requiresRedraw())
        return true;
    // onFrame notes the demand count before it advances anything, so demand raised during a frame
    // differs from the noted value and brings the next frame.
    return started_ && (touches_.isBusy() || FrameDemand::count() != demandSeen_);
}

void Framework::onFrame(double passedSeconds)
{
    demandSeen_ = FrameDemand::count();
    // A tap's time since the last one counts the frames that did not run.
    double now = loop_.nowMs();
    // With 0.016 s passed but 500 ms since the last frame that ran, touches advance by 0.5 s and
    // everything else by 0.016 s. A negative last time marks the first frame, which has nothing to
    // measure from.
    double touchSeconds = lastLoopFrameMs_ < 0 ? passedSeconds : std::max(passedSeconds, (now - lastLoopFrameMs_) / 1000);
    lastLoopFrameMs_ = now;
    if (started_)
        advanceFrame(passedSeconds, touchSeconds);
    if (renderingSuspended_)
        return;
    // Tested after the advance, so a change made in this very frame is still drawn.
    if (skipUnchangedFrames_ && !requiresRedraw()) {
        ++statistics_.skippedFrames;
        return;
    }
    // The frame counter reads every frame.
    if (!drawsFrames_ && !stats_) {
        ++statistics_.undrawnFrames;
        // Left set, the flags would make wantsFrame ask for frame after frame though nothing is
        // drawn.
        clearRequiresRedraw();
        return;
    }
    renderFrame(Present::Yes);
}

void Framework::render()
{
    renderFrame(Present::Yes);
}

void Framework::renderFrame(Present present)
{
    RenderDevice* device = renderDevice();
    if (!device) {
        // Without a device nothing can be drawn, so the change counts as dealt with; otherwise
        // frames would be wanted without end.
        clearRequiresRedraw();
        return;
    }
    updateScale();
    device->setFramebufferSize(window_->drawableWidth(), window_->drawableHeight());
    painter_.setMaxTextureSize(device->maxTextureSize());
    // Stays set until the device has consumed the render list, which a drawIntoTarget in between
    // would overwrite.
    painting_ = true;
    paint([this] {
        painter_.beginPass(viewport_, stage_->stageWidth(), stage_->stageHeight(), Clear::Yes, stage_->color());
        painter_.renderRoot(*stage_);
        if (overlay_->numChildren() > 0) {
            // Clear::No keeps the stage's picture under the overlay.
            painter_.beginPass(viewport_, overlay_->stageWidth(), overlay_->stageHeight(), Clear::No);
            painter_.renderRoot(*overlay_);
        }
    });
    device->render(painter_.renderList());
    painting_ = false;
    statistics_.drawCalls = painter_.statistics().drawCalls;
    statistics_.drawnObjects = painter_.statistics().drawnObjects;
    ++statistics_.renderedFrames;
    clearRequiresRedraw();
    if (present == Present::Yes)
        window_->present();
}

platform::Bitmap Framework::screenshot()
{
    RenderDevice* device = renderDevice();
    if (!device)
        return {};
    // Not presented yet: the pixels must be read first, since the back buffer's content is not
    // reliable after a swap.
    renderFrame(Present::No);
    platform::Bitmap shot = device->readPixels();
    // The back buffer now holds the frame; show it, so what is on screen matches.
    window_->present();
    return shot;
}

// paintOnce may run twice for one frame, so it must paint the same thing each time and leave no
// lasting effects.
void Framework::paint(const std::function<void()>& paintOnce)
{
    // A text field that adds glyphs may grow an atlas page under the fields painted
    // before it; their texture coordinates are then stale, so the frame is painted again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::uint64_t atlasVersion = GlyphAtlas::shared().version();
        painter_.beginFrame(stage_.get());
        paintOnce();
        painter_.finishFrame();
        if (atlasVersion == GlyphAtlas::shared().version())
            break;
        painter_.discardFrame();
    }
}

bool Framework::drawIntoTarget(TextureSource& target, double width, double height, Clear clear, Rgb clearColor,
                               double clearAlpha, const std::function<void(Painter&)>& draw)
{
    RenderDevice* device = renderDevice();
    // Returns false, with draw not called, when there is no device or a paint is under way, for
    // instance when called from an object being rendered.
    if (!device || painting_)
        return false;
    painting_ = true;
    painter_.setMaxTextureSize(device->maxTextureSize());
    paint([&] {
        painter_.beginTargetPass(target, width, height, clear, clearColor, clearAlpha,
                                 target.keepsCopy() ? ReadBack::Yes : ReadBack::No);
        draw(painter_);
    });
    device->render(painter_.renderList());
    painting_ = false;
    return true;
}

bool Framework::handleLostContext()
{
    // The order matters: textures need the new context, and listeners of TEXTURES_RESTORED must
    // find them restored.
    if (!window_ || !window_->recreateGraphicsContext())
        return false;
    if (int lost = TextureSource::restoreAll())
        platform::Log::write("[Info] " + std::to_string(lost) +
                             " textures had nothing to restore from after a lost GPU context");
    stage_->setRequiresRedraw();
    overlay_->setRequiresRedraw();
    dispatchEventWith(Event::TEXTURES_RESTORED);
    return true;
}

void Framework::setShowStats(bool show)
{
    // Repeated calls change nothing; a second show would otherwise add another StatsDisplay to the
    // overlay.
    if (show == showsStats())
        return;
    if (show) {
        stats_ = std::make_shared<StatsDisplay>();
        // The overlay is in pixels, so the display is scaled with the content: a factor of 2 gives
        // 3, and 0.5 gives the minimum of 1.
        stats_->setScale(std::max(1.0, std::round(contentScaleFactor() * 1.5)));
        overlay_->addChild(stats_);
    } else {
        stats_->removeFromParent(Dispose::Yes);
        stats_.reset();
    }
}

std::string Framework::renderProfile() const
{
    RenderDevice* device = renderDevice();
    return device ? device->profileName() : "none";
}

void Framework::setScreenDimmingEnabled(bool enabled)
{
    // Remembered even without a window, so isScreenDimmingEnabled reports what was last asked for.
    screenDimming_ = enabled;
    if (window_)
        window_->setScreenSaverEnabled(enabled);
}

bool Framework::isScreenDimmingEnabled() const
{
    return screenDimming_;
}

} // namespace display
