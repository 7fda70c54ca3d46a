#pragma once

#include "game/menu/Panel.h"
#include "platform/display/anim/Juggler.h"
#include "platform/display/events/EventDispatcher.h"
#include "platform/runtime/Lifetime.h"

#include <memory>
#include <string>

namespace display {
class TextureAtlas;
}

// The player's collection ("My Images"): a title row with the owned images and the
// ring balance, and below it the image grid of the whole album, which appears once the
// thumbnail atlas has loaded (a spinner until then; a dialog with Retry when it cannot
// be loaded). A tap on an owned image opens the image viewer, zooming out of its cell;
// "Add Images" slides the shop in beside the grid. The back button (and the device's
// back key) closes the viewer first, then the shop, and only then the panel.
//
// The panel completes the album: once the player owns every standard image (when the
// grid has been built, or when the shop closes), it grants the bonus images for
// nothing and shows the triumph dialog; the grid then shows them under their label.
//
// Sized for the screen of its menu (Menu::current when it is made, the menu itself on
// a resize): 80 % of the stage's width (the whole width when that is under 375 points),
// at most 745 points high and never under the logo; rows from the very top without
// margins. Narrower than the stage, it clips what it shows (the shop sliding in
// included). A resize lays the grid out anew where it was scrolled and shows the
// viewer's image at the new size; the shop closes. While it is on the stage the framework takes more
// than one finger, which the viewer's pinch needs.
//
// The shop comes from AlbumShop's factory. Every tween runs on the panel's own clock,
// which the menu advances while the panel is current; the viewer and the shop have
// clocks of their own, advanced from here. The player outlives the panel; an atlas or
// an error that arrives after the panel closed is dropped. Loop thread only.

namespace game {

class AlbumShop;
class Menu;
class ImageGrid;
class ImageViewer;
class ProgressIndicator;
class TitleRow;

class AlbumPanel : public Panel {
public:
    static constexpr double ZOOM_TIME = 0.6;
    static constexpr double SHOP_SCREEN_FADE_TIME = 0.4;
    static constexpr double SHOP_SCREEN_FADE_DISTANCE = 150;
    static constexpr const char* SHOP_SCREEN_FADE_TRANSITION = "easeInOut";
    static constexpr double WIDTH_RATIO = 0.8;
    static constexpr double MIN_WIDTH = 375;
    static constexpr double MAX_HEIGHT = 745;
    static constexpr double ROW_SPACE = 5;
    static constexpr double RINGS_TWEEN_TIME = 0.75;

    explicit AlbumPanel(Player* player);
    ~AlbumPanel() override;

    static double widthFor(double stageWidth);
    static double heightFor(double safeAreaHeight, double logoHeight);

    // Loads the thumbnails (again, after a failure), and refreshes the statistics.
    void onFadedIn() override;
    void onMenuResized(const Menu& menu) override;
    void advanceTime(double passedSeconds) override;
    void dispose() override;

    double contentTop() const { return contentTop_; }
    double contentHeight() const { return contentHeight_; }
    bool isClosed() const { return closed_; }
    TitleRow& titleRow() const { return *titleRow_; }
    // Null until the atlas is there.
    ImageGrid* grid() const { return grid_.get(); }
    ProgressIndicator* progressIndicator() const { return progressIndicator_.get(); }
    // Null while closed (the viewer counts as open until its zoom back has ended).
    ImageViewer* viewer() const { return viewer_.get(); }
    AlbumShop* shop() const { return shop_.get(); }

private:
    AlbumPanel(Player* player, const Menu* menu);
    // Every row for the menu's size; the grid, if made, is laid out again, not made.
    void layOut(const Menu* menu);
    void onAtlasLoaded(std::shared_ptr<display::TextureAtlas> atlas);
    void onAtlasFailed(const std::string& message);
    void updateTitleRow();
    void onBack();
    void openImage(int imageIndex);
    // The viewer at rest on the image.
    void showViewer(int imageIndex);
    void closeViewer();
    void openShop();
    void closeShop();
    void completeAlbum();
    // Slides the grid and the shop together; the end gives touches back to the panel.
    void slide(double gridX, double gridAlpha, const std::shared_ptr<AlbumShop>& shop, double shopX, double shopAlpha,
               std::function<void()> onComplete);

    // As laid out for the menu's size.
    double height_ = 0;
    double contentTop_ = 0;
    double contentHeight_ = 0;
    // The safe area's size, which the viewer's picture follows.
    double safeAreaWidth_ = 0;
    double safeAreaHeight_ = 0;
    bool closed_ = false;
    display::Juggler juggler_;
    std::shared_ptr<TitleRow> titleRow_;
    std::shared_ptr<ProgressIndicator> progressIndicator_;
    std::shared_ptr<display::TextureAtlas> atlas_;
    std::shared_ptr<ImageGrid> grid_;
    std::shared_ptr<ImageViewer> viewer_;
    bool viewerClosing_ = false;
    std::shared_ptr<AlbumShop> shop_;
    display::ListenerGroup playerListeners_;
    platform::Lifetime lifetime_;
};

} // namespace game
