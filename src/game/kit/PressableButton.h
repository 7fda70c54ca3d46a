#pragma once

#include "game/data/Config.h"
#include "game/kit/ButtonBehavior.h"
#include "platform/display/scene/Painter.h"

#include <utility>

// What text buttons and round buttons share: the press rule of ButtonBehavior on the
// button itself, its widened hit area, and the pressed look, which draws the whole
// button at alphaWhenDown without touching its own alpha (so a tween of the alpha and
// a press never fight). Base is the display class the button is drawn as.
//
// Fires "triggered" (bubbling) on release. Loop thread only.

namespace game {

template <typename Base>
class PressableButton : public Base {
public:
    template <typename... Args>
    explicit PressableButton(Args&&... args)
        : Base(std::forward<Args>(args)...), behavior_(*this, [this](bool) { this->setRequiresRedraw(); })
    {
    }

    bool isDown() const { return behavior_.isDown(); }
    void setIsDown(bool isDown) { behavior_.setIsDown(isDown); }
    double alphaWhenDown() const { return alphaWhenDown_; }
    void setAlphaWhenDown(double alpha)
    {
        alphaWhenDown_ = alpha;
        this->setRequiresRedraw();
    }

    display::DisplayObject* hitTest(const display::Point& localPoint) override
    {
        return this->canBeHitAt(localPoint) ? behavior_.hitTest(localPoint) : nullptr;
    }

    void render(display::Painter& painter) override
    {
        if (behavior_.isDown())
            painter.multiplyAlpha(alphaWhenDown_);
        Base::render(painter);
    }

private:
    ButtonBehavior behavior_;
    double alphaWhenDown_ = Config::BUTTON_ALPHA_WHEN_DOWN;
};

} // namespace game
