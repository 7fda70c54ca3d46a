/*
 * Shows a cut-out of a picture and lays patches from the altered picture over it. Everything
 * inside content_ is placed in picture pixels, and setSize alone decides how these map to the
 * image's points. The chosen differences are kept in pixels in differences_, from which
 * placeTouchAreas derives the areas in points after a selection or a change of size. Hit tests and
 * the count read only these derived areas, whose indices match the order drawn.
 */
#include "game/level/LevelImage.h"

#include "game/base/Helpers.h"
#include "game/data/Config.h"
#include "game/data/DifferenceVisibility.h"
#include "game/data/ImageData.h"
#include "platform/display/scene/Image.h"
#include "platform/display/textures/Texture.h"

#include <algorithm>
#include <cassert>

namespace game {

namespace {

// Grows a side below the smallest tappable size to that size, about its centre.
void widen(double& start, double& length)
{
    if (length >= Config::MIN_DIFF_SIZE)
        return;
    // Half of the missing length goes to each side: were the minimum 40, a side of 20 starting at
    // 100 would become one of 40 starting at 90.
    start -= (Config::MIN_DIFF_SIZE - length) / 2;
    length = Config::MIN_DIFF_SIZE;
}

} // namespace

LevelImage::LevelImage(double width, double height, std::shared_ptr<ImageData> imageData)
    : imageData_(std::move(imageData)), content_(std::make_shared<display::Container>())
{
    // setSize below reads the picture's measures through this pointer.
    assert(imageData_ && "LevelImage: no image data");
    addChild(content_);
    setSize(width, height);
}

void LevelImage::setSize(double width, double height)
{
    region_ = Helpers::getVisibleImageRegion(width, height, imageData_->imageWidth(), imageData_->imageHeight(),
                                             imageData_->safeX());
    if (picture_)
        content_->removeChild(picture_, display::Dispose::Yes);
    picture_.reset();
    if (std::shared_ptr<display::Texture> original = imageData_->origTexture(); original && !region_.isEmpty()) {
        picture_ = std::make_shared<display::Image>(display::Texture::fromTexture(original, region_));
        // The cut-out goes back to its place in the full picture, so that patches can use picture
        // coordinates unchanged.
        picture_->setX(region_.x);
        // Index 0 keeps a new picture beneath patches that are already there.
        content_->addChildAt(picture_, 0);
    }
    // An empty region would divide by zero, so the scale falls back to 1.
    double scaleX = region_.width > 0 ? width / region_.width : 1;
    double scaleY = region_.height > 0 ? height / region_.height : 1;
    content_->setScaleX(scaleX);
    content_->setScaleY(scaleY);
    // Moves the region's left edge to 0: a region from 100, 400 wide, shown at 800 has scale 2 and
    // shift -200, so pixel 100 lands on 0 and pixel 500 on 800.
    content_->setX(-region_.x * scaleX);
    placeTouchAreas();
}

void LevelImage::placeTouchAreas()
{
    // Rebuilt from the pixel bounds each time, so that repeated changes of size don't add up the
    // widening.
    touchAreas_.clear();
    for (const display::Rectangle& bounds : differences_) {
        display::Rectangle area(bounds.x * content_->scaleX() + content_->x(), bounds.y * content_->scaleY() + content_->y(),
                                bounds.width * content_->scaleX(), bounds.height * content_->scaleY());
        widen(area.x, area.width);
        widen(area.y, area.height);
        touchAreas_.push_back(area);
    }
}

int LevelImage::addRandomDifferences(int numDiffs, int minNumEasyDiffs, double leftOverlayWidth, double rightOverlayWidth,
                                     double overlayHeight)
{
    assert(differences_.empty() && "LevelImage::addRandomDifferences: called twice");
    double toPixels = content_->scaleX();
    // The overlays come in points but are compared with picture pixels: 100 points at scale 2
    // cover 50 pixels.
    DifferenceVisibility::Overlays overlays{leftOverlayWidth / toPixels, rightOverlayWidth / toPixels, overlayHeight / toPixels};
    std::vector<Difference> candidates;
    int numEasyCandidates = 0;
    for (int i = 0; i < imageData_->numDifferences(); ++i) {
        Difference difference = imageData_->getDifferenceAt(i);
        display::Rectangle bounds(difference.x(), difference.y(), difference.width(), difference.height());
        if (!DifferenceVisibility::isVisible(bounds, region_, overlays))
            continue;
        // Visibility was judged on the full bounds; from here on only the part inside the region
        // counts, so no patch sticks out past the image's edge.
        display::Rectangle clipped = bounds.intersection(region_);
        difference.setBounds(clipped.x, clipped.y, clipped.width, clipped.height);
        candidates.push_back(difference);
        numEasyCandidates += difference.rating() == Rating::EASY;
    }

    // Never more easy ones than a draw holds, or no draw could ever satisfy it.
    int requiredEasy = std::clamp(std::min(minNumEasyDiffs, numEasyCandidates), 0, std::max(numDiffs, 0));
    std::vector<Difference> drawn;
    // Starts at -1 so that one draw takes place even when no easy difference is required.
    int numEasyDrawn = -1;
    while (numEasyDrawn < requiredEasy) {
        // Each attempt draws from a fresh copy without putting back, so a candidate appears at
        // most once. A draw with too few easy ones is thrown away whole. With 5 wanted, 3 of them
        // easy, but only 2 easy candidates, the required number is 2 and a fitting draw exists.
        std::vector<Difference> pool = candidates;
        drawn.clear();
        numEasyDrawn = 0;
        // With fewer candidates than wanted, all of them are taken.
        while (int(drawn.size()) < numDiffs && !pool.empty()) {
            // The result indexes the pool, so the upper bound has to be exclusive.
            int position = Helpers::getRandomInt(0, int(pool.size()));
            numEasyDrawn += pool[std::size_t(position)].rating() == Rating::EASY;
            drawn.push_back(pool[std::size_t(position)]);
            pool.erase(pool.begin() + position);
        }
    }

    std::shared_ptr<display::Texture> altered = imageData_->diffTexture();
    for (const Difference& difference : drawn) {
        display::Rectangle bounds(difference.x(), difference.y(), difference.width(), difference.height());
        if (altered) {
            auto patch = std::make_shared<display::Image>(display::Texture::fromTexture(altered, bounds));
            patch->setPosition(bounds.x, bounds.y);
            content_->addChild(patch);
        }
        // Recorded even without an altered picture, so the difference can still be hit.
        differences_.push_back(bounds);
    }
    // Has to come before the return, which counts the touch areas.
    placeTouchAreas();
    return int(touchAreas_.size());
}

std::vector<int>& LevelImage::checkForDifferenceAt(double x, double y, std::vector<int>& out) const
{
    // Doesn't stop at the first hit, since widened areas may overlap.
    for (int i = 0; i < numDiffs(); ++i)
        if (touchAreas_[std::size_t(i)].contains(x, y))
            out.push_back(i);
    return out;
}

std::vector<int> LevelImage::checkForDifferenceAt(double x, double y) const
{
    std::vector<int> hits;
    return checkForDifferenceAt(x, y, hits);
}

display::Rectangle LevelImage::getDifferenceBoundsAt(int index) const
{
    assert(index >= 0 && index < numDiffs() && "LevelImage::getDifferenceBoundsAt: index out of range");
    // Covers builds where assert is compiled out: a bad index then gives an empty rectangle.
    if (index < 0 || index >= numDiffs())
        return {};
    return touchAreas_[std::size_t(index)];
}

} // namespace game
