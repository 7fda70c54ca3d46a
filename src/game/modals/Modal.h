#pragma once

#include "platform/display/Container.h"
#include "platform/display/Juggler.h"

#include <functional>
#include <memory>

// A layer over the whole stage: a dimmed backdrop and a card in the middle. The base
// of every dialog: it builds itself when it is added to the stage (init, then the
// overridable create steps), fades in, and on close fades out and only then dispatches
// "modalClosed" on itself (not bubbling), with the data its subclass gives.
//
// All its timing runs on its own clock, which only the application root advances
// (advanceTime), and only while this modal is the one shown: a dialog freezes the menu
// and the game, and a dialog that is not advanced stands still.
//
// Shown through Root::showModal, which removes and disposes it once it has closed.

namespace game {

class Modal : public display::Container {
public:
    static constexpr const char* CLOSED = "modalClosed";
    static constexpr double ANIM_TIME = 0.4;
    static constexpr double BACKDROP_ALPHA = 0.66;

    Modal();

    void advanceTime(double time);
    // Fades out, dispatches "modalClosed" without data, then calls onComplete.
    void dismiss(std::function<void()> onComplete = {});

    // The card: contents over their frame, pivot at the centre.
    const std::shared_ptr<display::Container>& foreground() const { return foreground_; }

protected:
    virtual void init(double width, double height);
    // At most 360 points, and 4 paddings narrower than the stage.
    virtual double getContentWidth() const;
    virtual void createForeground();
    virtual std::shared_ptr<display::DisplayObject> createBackground(double width, double height);
    virtual std::shared_ptr<display::DisplayObject> createFrame(double width, double height);
    virtual std::shared_ptr<display::DisplayObject> createContents(double width);
    virtual void fadeIn(double animTime);
    virtual void fadeOut(double animTime, std::function<void()> onComplete);
    // Stops taking touches at once, then fades out.
    void close(std::function<void()> onComplete);

    display::Juggler& juggler() { return juggler_; }
    double padding() const { return padding_; }

private:
    display::Juggler juggler_;
    std::shared_ptr<display::DisplayObject> background_;
    std::shared_ptr<display::Container> foreground_;
    double padding_ = 20;
    double stageWidth_ = 0;
    double stageHeight_ = 0;
    bool built_ = false;
};

} // namespace game
