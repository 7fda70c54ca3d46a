#pragma once

#include "platform/display/anim/Juggler.h"
#include "platform/display/scene/Container.h"

#include <functional>
#include <memory>

namespace display {
class TextField;
}

// The pack on offer, top to bottom: the image pack on its presenter, the price tag
// ("Price:  100" and a ring), a line on what a pack is, and the link that opens the
// shop's information dialog. The pack gets the room the other parts leave (scaled down
// when it is taller), and the space left over is shared by four equal gaps.
//
// The trade page drops the pack in (dropPack) and takes it away (takePack), swells the
// price when the rings do not reach it (emphasizePrice), and rips the pack open
// (ripPaper): the paper-rip animation over the pack becomes an inverted mask of the
// whole area, so the cards behind it come to light while the shadow, the line and the
// link fade out. "ripComplete" (not bubbling) ends the rip.
//
// Everything runs on the area's own clock, advanced by the page; the pack sways only
// while no rip runs. The price is the player's next image-pack price, read when asked
// for: the player outlives the area. Loop thread only.

namespace game {

class Player;
class Presenter3D;
class RippedPaperAnimation;
class TextButton;

class SalesArea : public display::Container {
public:
    static constexpr const char* RIP_COMPLETE = "ripComplete";
    static constexpr double MIN_GAP = 10;
    static constexpr double PRICE_SWELL = 1.15;
    static constexpr double PRICE_SWELL_TIME = 0.25;
    static constexpr int PRICE_SWELLS = 2;
    static constexpr double RING_GAP = 10;
    static constexpr double RING_SIZE = 20;
    static constexpr double INFO_LINK_HEIGHT = 30;
    // Of the rip's duration: the shadow is gone by then.
    static constexpr double SHADOW_FADE_SHARE = 0.75;

    SalesArea(double width, double height, int numImagesPerPack, Player& player);

    void dropPack(std::function<void()> onComplete);
    void takePack(std::function<void()> onComplete);
    // Returns the rip's duration in seconds; 0 (done at once) for an area that is no
    // longer shown.
    double ripPaper(std::function<void()> onComplete);
    void emphasizePrice();
    void advanceTime(double passedSeconds);

    double packY() const;
    double packScale() const;
    bool isRipping() const { return ripping_; }

    double areaWidth() const { return width_; }
    double areaHeight() const { return height_; }
    Presenter3D& presenter() const { return *presenter_; }
    display::Container& priceTag() const { return *priceTag_; }
    display::TextField& textArea() const { return *textArea_; }
    TextButton& infoLink() const { return *bottomArea_; }
    // Null unless ripping.
    RippedPaperAnimation* ripAnimation() const { return rip_.get(); }

    void dispose() override;

private:
    std::shared_ptr<display::Container> createPriceTag();
    void layout();
    void showInfo();

    double width_;
    double height_;
    int numImagesPerPack_;
    Player& player_;
    std::shared_ptr<Presenter3D> presenter_;
    std::shared_ptr<display::Container> priceTag_;
    std::shared_ptr<display::TextField> textArea_;
    std::shared_ptr<TextButton> bottomArea_;
    std::shared_ptr<RippedPaperAnimation> rip_;
    display::Juggler juggler_;
    bool ripping_ = false;
};

} // namespace game
