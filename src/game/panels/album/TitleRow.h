#pragma once

#include "platform/display/scene/Container.h"

#include <memory>

namespace display {
class Image;
}

// The album panel's top row: the photo icon, how many images the player owns out of
// how many there are to own ("120 / 200"), and at the right edge the ring balance.
// numRings can be tweened, so a change counts up or down.
//
// As high as the icon with PADDING above and below; as wide as given. A plain view of
// the panel; loop thread only.

namespace game {

class RingCounter;
class TextFieldEx;

class TitleRow : public display::Container {
public:
    static constexpr double PADDING = 5;
    static constexpr double COUNTER_GAP = 3;
    static constexpr double AVAILABLE_GAP = 2;

    explicit TitleRow(double width);

    int numOwnedImages() const;
    void setNumOwnedImages(int count);
    int numAvailableImages() const { return numAvailableImages_; }
    void setNumAvailableImages(int count);
    int numRings() const;
    void setNumRings(int count);

    const TextFieldEx& ownedCounter() const { return *owned_; }
    const TextFieldEx& availableText() const { return *available_; }
    const RingCounter& ringCounter() const { return *rings_; }
    const display::Image& icon() const { return *icon_; }

    display::Rectangle bounds(const display::DisplayObject* targetSpace) const override;

private:
    void layout();

    double width_;
    double height_;
    int numAvailableImages_ = 0;
    std::shared_ptr<display::Image> icon_;
    std::shared_ptr<TextFieldEx> owned_;
    std::shared_ptr<TextFieldEx> available_;
    std::shared_ptr<RingCounter> rings_;
};

} // namespace game
