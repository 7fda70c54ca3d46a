#pragma once

#include "platform/display/anim/Juggler.h"
#include "platform/display/events/EventDispatcher.h"
#include "platform/display/geom/Rectangle.h"
#include "platform/display/scene/Container.h"

#include <functional>
#include <memory>

namespace display {
class KeyboardEvent;
class TextureAtlas;
}
namespace ui {
class PagedList;
}

// The player's owned images, one at a time and large, over the album panel: frosted
// glass over the panel's title and content, "Album" back at the top left, the pictures
// in a horizontal list that pages sideways through every owned image (ascending), and
// under the picture the information box (number, statistics, photographer).
//
// The picture's area is as wide as the viewer and of the ratio of half the safe area
// (a phone's 375 x 667 gives 1.12), kept between 1 and 1.5, so the box below keeps
// room on every screen. The box shows the current image once the list has come to
// rest, so paging past images does not reload their credits.
//
// Two fingers on a picture (or the wheel, on a desktop) move, turn and scale it; the
// list does not page meanwhile. When they let go the picture springs back, unless it
// was pinched to CLOSE_SCALE or smaller: then the viewer raises "close" (bubbling), and
// the album panel zooms it back into its grid cell and removes it. The back button
// raises "close" too; the device's back key goes to the panel's own back button, so a
// press is never taken twice. The arrow keys page.
//
// Every tween runs on the viewer's own clock, advanced by its owner (the album panel).
// The player outlives it. Loop thread only.

namespace game {

class DirectionalButton;
class ImageInfoBox;
class ImageItemRenderer;
class MilkGlass;
class Player;
class TouchSheet;

class ImageViewer : public display::Container {
public:
    static constexpr const char* CLOSE = "close";
    static constexpr double CLOSE_SCALE = 0.65;
    static constexpr double SPRING_BACK_TIME = 0.4;
    static constexpr double BUTTON_X = 5;
    static constexpr double BUTTON_DROP = 2;
    // The information box reaches this far below the content area.
    static constexpr double INFO_BOX_EXTRA = 10;

    struct Layout {
        double width = 0;
        double titleHeight = 0;
        double contentHeight = 0;
        // The safe area's size, which the picture's proportions follow.
        double safeAreaWidth = 0;
        double safeAreaHeight = 0;
    };

    ImageViewer(const Layout& layout, Player& player, std::shared_ptr<display::TextureAtlas> atlas);
    ~ImageViewer() override;

    // Width over height of the picture's area on a safe area of that size.
    static double pictureRatio(double safeAreaWidth, double safeAreaHeight);

    // The information box and the list at the image (an owned one).
    void initForImage(int imageIndex);
    // bounds in space's coordinates (the grid's cell of the image).
    void zoomInFromBounds(const display::Rectangle& bounds, const display::DisplayObject& space, double duration,
                          std::function<void()> onComplete = {});
    void zoomOutToBounds(const display::Rectangle& bounds, const display::DisplayObject& space, double duration,
                         std::function<void()> onComplete = {});

    int currentPage() const;
    // The image on the current page; -1 when the player owns none.
    int currentImageIndex() const;
    // Background, back button and information box fade together.
    double guiAlpha() const { return guiAlpha_; }
    void setGuiAlpha(double alpha);
    void advanceTime(double passedSeconds) { clock_.advanceTime(passedSeconds); }

    double pictureHeight() const { return pictureHeight_; }
    ui::PagedList& list() const { return *list_; }
    ImageInfoBox& infoBox() const { return *infoBox_; }
    const DirectionalButton& backButton() const { return *backButton_; }
    // The page of the current image, while the list shows it.
    ImageItemRenderer* currentRenderer() const;

    void dispose() override;

private:
    void onInteractionEnd(TouchSheet& sheet);
    void onKey(display::KeyboardEvent& event);

    Layout layout_;
    Player& player_;
    std::shared_ptr<display::TextureAtlas> atlas_;
    display::Juggler clock_;
    double pictureHeight_;
    double guiAlpha_ = 1;
    std::shared_ptr<MilkGlass> background_;
    std::shared_ptr<DirectionalButton> backButton_;
    std::shared_ptr<ui::PagedList> list_;
    std::shared_ptr<ImageInfoBox> infoBox_;
    display::ScopedListener keyListener_;
    int keyTargetPage_ = -1;
    bool closing_ = false;
};

} // namespace game
