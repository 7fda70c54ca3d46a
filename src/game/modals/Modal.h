#pragma once

#include "platform/display/anim/Juggler.h"
#include "platform/display/scene/Container.h"

#include <functional>
#include <memory>

// A layer over the whole stage: a dimmed backdrop and a card in the middle. The base
// of every message, question, choice list, text entry and waiting notice.
//
// It builds itself when it is first added to the stage, in overridable steps: init
// (stage size) adds createBackground and then createForeground, which puts the
// contents of createContents (content width) at (padding, padding) over the frame of
// createFrame and centres the card on the stage; then fadeIn. Closing (close, or
// dismiss from outside) makes it untouchable at once, runs fadeOut and only then
// dispatches "modalClosed" on the modal itself, not bubbling. A modal closes once.
//
// All its timing runs on its own clock, which only its host advances (advanceTime),
// and only while it is the modal shown: the menu and the game stand still behind it,
// and a modal that is not advanced stands still too. A listener of "modalClosed" may
// drop the last reference to the modal; the modal stays alive until its clock is done.
//
// While on the stage it hears the system back key before everything else (priority
// BACK_KEY_PRIORITY, ahead of back buttons and the game) and always consumes it: no
// other listener hears it and the platform does not act on it, so nothing behind a
// modal reacts to the key. What the modal itself does with it is onBackKey's choice
// (nothing in the base).
//
// Shown through ModalHost::showModal, which removes and disposes it once it has
// closed. Loop thread only.

namespace game {

class Modal : public display::Container {
public:
    static constexpr const char* CLOSED = "modalClosed";
    static constexpr double ANIM_TIME = 0.4;
    static constexpr double BACKGROUND_ALPHA = 0.66;
    static constexpr double MAX_CONTENT_WIDTH = 360;
    static constexpr int BACK_KEY_PRIORITY = 10;

    Modal();

    // Advances the modal's own clock.
    virtual void advanceTime(double time);
    // The stage changed size: the backdrop covers it again and the card keeps its place
    // relative to the stage (the middle, for most).
    void layOut(double stageWidth, double stageHeight);
    // Fades out; then dispatches "modalClosed" without data and calls onComplete.
    void dismiss(std::function<void()> onComplete = {});
    bool isClosing() const { return closing_; }
    // Also drops whatever still runs on the modal's clock.
    void dispose() override;

    // Null until the modal is on the stage.
    const std::shared_ptr<display::DisplayObject>& background() const { return background_; }
    const std::shared_ptr<display::Container>& foreground() const { return foreground_; }

protected:
    virtual void init(double width, double height);
    // At most MAX_CONTENT_WIDTH, and 4 paddings narrower than the stage.
    virtual double getContentWidth() const;
    virtual void createForeground();
    virtual std::shared_ptr<display::DisplayObject> createBackground(double width, double height);
    virtual std::shared_ptr<display::DisplayObject> createFrame(double width, double height);
    // Nothing in the base.
    virtual std::shared_ptr<display::DisplayObject> createContents(double width);
    virtual void fadeIn(double animTime);
    virtual void fadeOut(double animTime, std::function<void()> onComplete);
    // Untouchable at once, then fadeOut; a second call does nothing.
    virtual void close(std::function<void()> onComplete);
    // The back key, already consumed.
    virtual void onBackKey() {}

    // Puts the card's centre at (x, y), to the nearest point that keeps its edges on
    // whole points.
    void centreForegroundAt(double x, double y);

    display::Juggler& juggler() { return juggler_; }
    double padding() const { return padding_; }
    double stageWidth() const { return stageWidth_; }
    double stageHeight() const { return stageHeight_; }

private:
    display::Juggler juggler_;
    std::shared_ptr<display::DisplayObject> background_;
    std::shared_ptr<display::Container> foreground_;
    double padding_ = 20;
    double stageWidth_ = 0;
    double stageHeight_ = 0;
    bool built_ = false;
    bool closing_ = false;
};

} // namespace game
