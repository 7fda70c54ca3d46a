/*
 * Derives the scales, stage size, viewport and safe area from one ScreenInfo. The constructor
 * prepares the list of asset scales once; update then overwrites every other field, so nothing
 * carries over from the previous screen.
 */
#include "game/app/ScreenSetup.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace game {

ScreenSetup::ScreenSetup(const ScreenInfo& screen, std::vector<double> assetScales) : assetScales_(std::move(assetScales))
{
    if (assetScales_.empty())
        assetScales_ = {1};
    // Must come before update, which takes front() as the largest and relies on the descending
    // order.
    std::sort(assetScales_.begin(), assetScales_.end(), std::greater<>());
    update(screen);
}

double ScreenSetup::scaleFor(double dpi, bool iPad)
{
    double ratio = dpi / (iPad ? 130.0 : 160.0);
    if (ratio < 1.25)
        return 1;
    if (ratio < 1.75)
        return 1.5;
    // Rounds to the nearest whole number, halves up: 420 dpi over 160 is 2.625 and gives 3.
    return std::floor(ratio + 0.5);
}

void ScreenSetup::update(const ScreenInfo& screen)
{
    scale_ = scaleFor(screen.dpi, screen.iPad);
    // Largest first: every scale at least as large as the screen's replaces the one
    // before, so the last taken is the smallest of them; none leaves the largest.
    assetScale_ = assetScales_.front();
    // With scales 4, 3, 2, 1 and a screen scale of 1.5, this ends on 2.
    for (double candidate : assetScales_)
        if (candidate >= scale_)
            assetScale_ = candidate;
    double zoom = screen.zoom > 0 ? screen.zoom : 1;
    deviceHeightPixels_ = screen.heightPixels / zoom;
    stageWidth_ = screen.widthPixels / zoom / scale_;
    stageHeight_ = deviceHeightPixels_ / scale_;
    // Stays in drawable pixels, without the zoom division.
    viewPort_ = {0, 0, screen.widthPixels, screen.heightPixels};
    safeArea_ = {0, 0, stageWidth_, stageHeight_};
    if (screen.cutoutInsets && !screen.android) {
        const platform::ScreenInsets& insets = *screen.cutoutInsets;
        double top = insets.top / scale_, bottom = insets.bottom / scale_;
        double left = insets.left / scale_, right = insets.right / scale_;
        safeArea_ = {left, top, stageWidth_ - left - right, stageHeight_ - top - bottom};
    }
}

} // namespace game
