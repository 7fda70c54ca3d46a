#pragma once

#include "platform/display/geom/Color.h"
#include "platform/display/scene/Container.h"

#include <memory>
#include <string>

namespace display {
class Image;
class TextField;
}

// How a mode scores, on a half-transparent white band across the pause board: a
// header, then "Per difference:" and "Resttime bonus:" with their values at the right.
// When both lines have an alternative (Classic: the formulas behind the numbers), a
// "Show details" button switches the values to them and back. Long values in a
// narrow board make all four line texts one point smaller at a time until each line
// fits (never below one point).
//
// Made for the pause board from the mode's texts (create); loop thread only.

namespace game {

class GameMode;
class TextButton;

class ScoreInfo : public display::Container {
public:
    static constexpr display::Rgb BUTTON_COLOR = 0x0068A6;

    ScoreInfo(double width, double padding, const std::string& header, std::string differenceValue,
              std::string differenceAlternative, std::string restTimeValue, std::string restTimeAlternative);
    // The panel on how mode scores, that wide, its texts inside the padding; an empty
    // container for a mode without scores.
    static std::shared_ptr<display::Container> create(const GameMode& mode, double width, double padding,
                                                      int numPlayableImages);

    bool showsDetails() const { return showsDetails_; }
    // Between the values and their alternatives; nothing without alternatives.
    void toggleDetails();

    // For tests.
    const display::TextField& differenceValue() const { return *differenceValue_; }
    const display::TextField& restTimeValue() const { return *restTimeValue_; }
    const display::TextField& differenceLabel() const { return *differenceLabel_; }
    const TextButton* detailsButton() const { return detailsButton_.get(); }
    double panelHeight() const;

private:
    enum class Column { Label, Value };
    std::shared_ptr<display::TextField> addLineField(double y, const std::string& text, Column column);
    void fitLines();

    double width_;
    double padding_;
    std::string values_[2];
    std::string alternatives_[2];
    bool showsDetails_ = false;
    std::shared_ptr<display::Image> band_;
    std::shared_ptr<display::TextField> differenceLabel_;
    std::shared_ptr<display::TextField> differenceValue_;
    std::shared_ptr<display::TextField> restTimeLabel_;
    std::shared_ptr<display::TextField> restTimeValue_;
    std::shared_ptr<TextButton> detailsButton_;
};

} // namespace game
