#pragma once

#include "platform/display/geom/Rectangle.h"
#include "platform/runtime/Device.h"

#include <optional>
#include <vector>

// The device's screen as the game's coordinate system: the stage size in points, the
// scale from points to pixels, the texture set to load (the asset scale), the viewport
// for the GPU and the safe area that keeps clear of display cutouts.
//
// The density decides the scale: the screen's dots per inch over a base of 160 (130 on
// an iPad) gives the ratio; below 1.25 the scale is 1, below 1.75 it is 1.5, above
// that the ratio rounded. The asset scale is the smallest available scale that is at
// least that, or the largest there is. The safe area takes the cutout's insets into
// account everywhere but on Android, where the system keeps the app clear of them.
//
// On a desktop the window may show a device's screen smaller than it is (zoom below
// 1, a tablet on a laptop): the stage and the density stay the device's, only the
// viewport is the window's drawable.
//
// Made once at start-up and recomputed (update) whenever the screen changes size.
// A value type; loop thread only.

namespace game {

// What the platform tells about the screen the game fills.
struct ScreenInfo {
    // The drawable the game fills.
    double widthPixels = 0;
    double heightPixels = 0;
    // Drawable pixels per pixel of the device's screen.
    double zoom = 1;
    double dpi = 160;
    bool iPad = false;
    bool android = false;
    // The display cutout's safe insets in pixels; none without the platform's
    // application extension.
    std::optional<platform::ScreenInsets> cutoutInsets;
};

class ScreenSetup {
public:
    // An empty list of asset scales counts as [1].
    ScreenSetup(const ScreenInfo& screen, std::vector<double> assetScales);

    void update(const ScreenInfo& screen);

    // Pixels of the device's screen per stage point.
    double scale() const { return scale_; }
    double assetScale() const { return assetScale_; }
    double stageWidth() const { return stageWidth_; }
    double stageHeight() const { return stageHeight_; }
    // (0, 0, drawable width, drawable height) in pixels.
    const display::Rectangle& viewPort() const { return viewPort_; }
    // The device's screen height in its own pixels (the drawable's, unzoomed).
    double deviceHeightPixels() const { return deviceHeightPixels_; }
    // In points.
    const display::Rectangle& safeArea() const { return safeArea_; }
    bool isPortrait() const { return stageWidth_ < stageHeight_; }
    // Largest first.
    const std::vector<double>& assetScales() const { return assetScales_; }

    static double scaleFor(double dpi, bool iPad);

private:
    std::vector<double> assetScales_;
    double scale_ = 1;
    double assetScale_ = 1;
    double stageWidth_ = 0;
    double stageHeight_ = 0;
    double deviceHeightPixels_ = 0;
    display::Rectangle viewPort_;
    display::Rectangle safeArea_;
};

} // namespace game
