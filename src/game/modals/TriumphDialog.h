#pragma once

#include "game/modals/Dialog.h"

#include <memory>
#include <string>

namespace display {
class Image;
class ParticleSystem;
}

// The album is complete: a card whose frame cycles through pale colours (a full turn
// of the colour circle every CYCLE_TIME seconds), confetti falling from the top edge
// behind it, flashes over the whole stage in front of it, the fanfare in place of the
// music, and the news of the Bonus mode with an OK button. "modalClosed" carries "ok".
//
// Confetti, flashes and the colour cycle run on the dialog's own clock. Missing
// particle configurations leave their effect out.

namespace game {

class TriumphDialog : public Dialog {
public:
    static constexpr double CYCLE_TIME = 2;
    static constexpr double FRAME_SATURATION = 0.1;
    static constexpr double FRAME_VALUE = 0.95;
    static constexpr double PARAGRAPH_GAP = 16;

    // bonusModeName is the Bonus mode's shown name; numNewImages the images it adds.
    TriumphDialog(std::string bonusModeName, int numNewImages);

    void advanceTime(double time) override;

protected:
    void init(double width, double height) override;
    std::shared_ptr<display::DisplayObject> createBackground(double width, double height) override;
    std::shared_ptr<display::DisplayObject> createFrame(double width, double height) override;
    std::shared_ptr<display::DisplayObject> createTopArea(double width) override;

private:
    // An emitter started on the dialog's clock, spread over ± the variance around (x, y).
    std::shared_ptr<display::ParticleSystem> startParticles(const char* name, double x, double y, double varianceX,
                                                            double varianceY);
    void showFrameColor();

    std::string bonusModeName_;
    int numNewImages_;
    std::shared_ptr<display::Image> frame_;
};

} // namespace game
