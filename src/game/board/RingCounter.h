#pragma once

#include "platform/display/scene/Container.h"
#include "platform/display/text/TextField.h"

#include <memory>
#include <string>

// A number with a ring beside it, as the pause board and the album panel show the
// player's rings. Its origin lies between the two: the number ends SPACING points to
// the left of it, the ring starts SPACING points to the right. The number is the
// formatter with {0} filled in ("{0}" unless set); a tween on numRings counts it.
//
// Its bounds are as high as the label: the ring, taller than the text, reaches past
// them above and below, so that what is laid out under the counter lines up with the
// number, not with the ring.

namespace game {

class Ring;

class RingCounter : public display::Container {
public:
    static constexpr double SPACING = 2;

    explicit RingCounter(int numRings = 1);

    int numRings() const { return numRings_; }
    void setNumRings(int value);
    const std::string& formatter() const { return formatter_; }
    void setFormatter(std::string formatter);
    const display::TextFormat& textFormat() const { return label_->format(); }
    void setTextFormat(const display::TextFormat& format);

    double leftWidth() const { return label_->width() + SPACING; }
    double rightWidth() const;

    display::Rectangle bounds(const display::DisplayObject* targetSpace) const override;

private:
    void update();

    int numRings_;
    std::string formatter_ = "{0}";
    std::shared_ptr<Ring> ring_;
    std::shared_ptr<display::TextField> label_;
};

} // namespace game
