#pragma once

#include "platform/display/scene/Container.h"

#include <memory>

namespace display {
class Image;
class Texture;
class TextField;
}

// One image of a traded pack: a white card with the image's thumbnail and its number
// ("#17"), and for an image the player did not own before a yellow corner sash with
// "New!". Its grey value (0 to 255) tints card and thumbnail with the grey (v, v, v):
// the cards of a fresh pack lie in the stack a shade darker each.
//
// Its bounds are the card's: the sash and its label reach past the top-right corner.
// Loop thread only.

namespace game {

class ImageCard : public display::Container {
public:
    static constexpr double MAX_THUMB_SIZE = 80;
    static constexpr double PADDING = 10;
    static constexpr double NUMBER_GAP = 5;
    static constexpr double NEW_LABEL_WIDTH = 54;
    static constexpr double NEW_LABEL_HEIGHT = 20;
    static constexpr double NEW_LABEL_INSET = 4;

    ImageCard(int imageIndex, std::shared_ptr<display::Texture> thumbnail, bool isNew);

    int imageIndex() const { return imageIndex_; }
    bool isNew() const { return isNew_; }
    int grayValue() const { return grayValue_; }
    void setGrayValue(int value);
    double cardWidth() const;
    double cardHeight() const;

    display::Rectangle bounds(const display::DisplayObject* targetSpace) const override;

private:
    int imageIndex_;
    bool isNew_;
    int grayValue_ = 255;
    std::shared_ptr<display::Image> background_;
    std::shared_ptr<display::Image> thumbnail_;
};

} // namespace game
