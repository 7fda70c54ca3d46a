#pragma once

#include "platform/display/geom/Rectangle.h"
#include "platform/display/scene/Container.h"

#include <memory>
#include <vector>

namespace display {
class Image;
}

// One of the two images of a level: the visible region of an image's original picture
// scaled to fill the image's size, and, on the lower image, patches cut from the
// altered picture at a few randomly selected differences, with their touch areas.
//
// The visible region is the full picture height, as wide as the image's aspect ratio
// allows, centred on the picture's safe centre. A content container works in picture
// pixels and is scaled and shifted so that the region fills the image; touch areas are
// in the image's own points, at least MIN_DIFF_SIZE on each side.
//
// Selection only takes differences that show: most of them inside the visible region
// and little of them under the corner overlays where the heads-up display lies across
// the border of the two images (the rule of DifferenceVisibility).
//
// Shares the level's image data (which must be loaded); loop thread only.

namespace game {

class ImageData;

class LevelImage : public display::Container {
public:
    LevelImage(double width, double height, std::shared_ptr<ImageData> imageData);

    // Selects up to numDiffs visible differences, at least minNumEasyDiffs of them easy
    // where the image has that many (never more than numDiffs), and applies them in the
    // order drawn. Overlay sizes in points. Returns how many were applied. Call once.
    int addRandomDifferences(int numDiffs, int minNumEasyDiffs, double leftOverlayWidth, double rightOverlayWidth,
                             double overlayHeight);

    // Appends the indices of every touch area that holds the point (image points;
    // right and bottom edges outside), ascending, and returns out.
    std::vector<int>& checkForDifferenceAt(double x, double y, std::vector<int>& out) const;
    std::vector<int> checkForDifferenceAt(double x, double y) const;
    display::Rectangle getDifferenceBoundsAt(int index) const;
    int numDiffs() const { return int(touchAreas_.size()); }

    // Shows the visible region of the picture at that size (points); the touch areas of
    // the differences follow.
    void setSize(double width, double height);
    // In picture pixels.
    const display::Rectangle& visibleRegion() const { return region_; }
    const std::shared_ptr<ImageData>& imageData() const { return imageData_; }
    // Whether the picture fills the image (its data had one to show).
    bool hasPicture() const { return picture_ != nullptr; }

private:
    void placeTouchAreas();

    std::shared_ptr<ImageData> imageData_;
    std::shared_ptr<display::Container> content_;
    std::shared_ptr<display::Image> picture_;
    display::Rectangle region_;
    // The selected differences in picture pixels, clipped to the region they were
    // selected in.
    std::vector<display::Rectangle> differences_;
    std::vector<display::Rectangle> touchAreas_;
};

} // namespace game
