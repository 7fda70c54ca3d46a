#pragma once

#include "platform/display/events/EventDispatcher.h"
#include "platform/display/scene/Container.h"

#include <memory>
#include <optional>
#include <string>

namespace display {
class Animatable;
class Image;
}

// A spinner that turns in twelve steps of 30 degrees, one every 0.1 s, with an
// optional text under it: shown while something downloads or loads. It runs on the
// framework's main clock while it is on the stage, so it keeps turning while a dialog
// freezes the game or the menu.
//
// It reports the size it was made with (the icon's size when none was given) as its
// width and height, whatever it draws; icon and text are centred in that area.

namespace game {

class TextFieldEx;

class ProgressIndicator : public display::Container {
public:
    static constexpr double STEP_TIME = 0.1;
    static constexpr int NUM_STEPS = 12;
    static constexpr double TEXT_GAP = 30;

    // A negative size takes the icon's.
    explicit ProgressIndicator(double width = -1, double height = -1, std::optional<std::string> text = std::nullopt);
    ~ProgressIndicator() override;

    // Seconds it has been advanced, and what that shows.
    void advanceTime(double passedSeconds);
    double elapsedTime() const { return elapsed_; }

    display::Rectangle bounds(const display::DisplayObject* targetSpace) const override;

private:
    class Ticker;
    void startTicking();
    void stopTicking();

    double width_;
    double height_;
    double elapsed_ = 0;
    std::shared_ptr<display::Image> icon_;
    std::shared_ptr<TextFieldEx> text_;
    std::shared_ptr<Ticker> ticker_;
};

} // namespace game
