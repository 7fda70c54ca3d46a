#pragma once

#include "platform/display/geom/Rectangle.h"
#include "platform/ui/ItemRenderer.h"

#include <functional>
#include <memory>

namespace display {
class Image;
class Juggler;
class TextureAtlas;
}

// One page of the image viewer: an owned image, large. Under the picture lies the
// image's square thumbnail from the album's atlas, drawn at the page's height exactly
// where its part of the picture will be (thumbnails show the picture's full height
// around its safe centre), so the page shows something at once and the picture
// fades in over it without a jump. The picture comes from the image's data file when
// that is on the device (its original, cut to what the page's shape shows around the
// picture's safe centre); without the file the thumbnail stays alone.
//
// Both lie on a TouchSheet, so two fingers (or the wheel) move, turn and scale them.
// zoomFromBounds and zoomIntoBounds fly the sheet between a grid cell and the page:
// the thumbnail lands exactly on the cell.
//
// Pages are reused as the list pages on: each new image releases the data of the last
// one. Tweens run on the viewer's clock (given; it outlives the page). Loop thread only.

namespace game {

class ImageData;
class Player;
class TouchSheet;

class ImageItemRenderer : public ui::ItemRenderer {
public:
    // The shape of the album's pictures, which the thumbnail's place is worked out on.
    static constexpr double PICTURE_RATIO = 1.5;

    ImageItemRenderer(double width, double height, Player& player, std::shared_ptr<display::TextureAtlas> atlas,
                      display::Juggler& clock);
    ~ImageItemRenderer() override;

    int imageIndex() const { return imageIndex_; }
    TouchSheet& sheet() const { return *sheet_; }
    const display::Image& thumbnail() const { return *thumbnail_; }
    const display::Image& picture() const { return *picture_; }
    // The picture has loaded and shows (or fades) over the thumbnail.
    bool showsPicture() const;

    // bounds: a rectangle in space's coordinates (a grid cell). The sheet starts with
    // the thumbnail on it and flies to its place while the picture fades in.
    void zoomFromBounds(const display::Rectangle& bounds, const display::DisplayObject& space, double duration,
                        std::function<void()> onComplete = {});
    // The way back: the sheet flies until the thumbnail covers the rectangle, the
    // picture fading out.
    void zoomIntoBounds(const display::Rectangle& bounds, const display::DisplayObject& space, double duration,
                        std::function<void()> onComplete = {});

    void dispose() override;

protected:
    void setItem(int index, const display::EventData& item) override;

private:
    struct SheetPose {
        double scale;
        double x;
        double y;
    };

    void showPicture();
    void releaseImageData();
    // Where the sheet stands when the thumbnail covers the rectangle.
    SheetPose poseCovering(const display::Rectangle& bounds, const display::DisplayObject& space) const;

    double width_;
    double height_;
    Player& player_;
    std::shared_ptr<display::TextureAtlas> atlas_;
    display::Juggler& clock_;
    int imageIndex_ = -1;
    std::shared_ptr<TouchSheet> sheet_;
    std::shared_ptr<display::Image> thumbnail_;
    std::shared_ptr<display::Image> picture_;
    std::shared_ptr<ImageData> imageData_;
};

} // namespace game
