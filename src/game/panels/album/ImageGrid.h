#pragma once

#include "platform/display/geom/Point.h"
#include "platform/display/geom/Rectangle.h"
#include "platform/display/scene/Container.h"

#include <memory>
#include <optional>
#include <vector>

namespace display {
class Image;
class TextureAtlas;
class TouchEvent;
}
namespace ui {
class ScrollContainer;
}

// Every image of the album in one scrolling grid: owned images as their thumbnails,
// missing ones as their numbers, every other row on a pale band. The standard images
// come first; below them the bonus images under their label once the player owns any,
// and until then two lines that hint at completing the album. While images are
// missing, "Add Images" stands above the grid and leads to the shop
// ("tradeButtonTriggered", bubbling). Images that became owned after the grid was made
// (in the shop, say) carry a small badge when the grid is drawn again.
//
// Touches: a short tap on an owned image (less than PREVIEW_POPUP_DELAY seconds and
// PREVIEW_POPUP_MAX_MOVEMENT points) raises "imageSelected" (bubbling) with its index.
// A finger held still that long stops the scrolling and shows a larger preview above
// it, which follows the finger from cell to cell; lifting it then opens nothing. A
// missing image shows no preview and opens nothing, and neither does a place without a
// cell.
//
// Cells are square: the width over as many columns of at least 45 points as fit, at
// most 10. Cell rectangles are kept per image index in the drawing's coordinates
// (below the button), for the viewer's zoom (getThumbBounds) and its return
// (moveToImage).
//
// Advanced by its owner (the album panel); the player and the atlas outlive it. Loop
// thread only.

namespace game {

class Player;
class RoundButton;

class ImageGrid : public display::Container {
public:
    static constexpr double PREVIEW_POPUP_DELAY = 0.4;
    static constexpr double PREVIEW_POPUP_MAX_MOVEMENT = 15;
    static constexpr double PREVIEW_POPUP_OFFSET_Y = 20;
    static constexpr const char* IMAGE_SELECTED = "imageSelected";
    static constexpr const char* SHOP_BUTTON_TRIGGERED = "tradeButtonTriggered";

    static constexpr double MIN_COLUMN_WIDTH = 45;
    static constexpr int MAX_COLUMNS = 10;
    static constexpr double BUTTON_RIGHT = 6;
    static constexpr double BUTTON_TOP = 15;
    static constexpr double BUTTON_GAP = 10;
    static constexpr double BAND_ALPHA = 0.33;
    static constexpr double NUMBER_ALPHA = 0.5;
    static constexpr double NUMBER_INSET = 2;
    static constexpr double LABEL_ALPHA = 0.66;
    static constexpr double SUBTITLE_ALPHA = 0.5;
    static constexpr double MOTIVATION_GAP = 20;
    static constexpr double SUBTITLE_GAP = 10;
    static constexpr double PREVIEW_SCALE = 1.2;

    // The layers of the drawing, back to front.
    struct Layers {
        std::shared_ptr<display::Container> bands;
        std::shared_ptr<display::Container> thumbnails;
        std::shared_ptr<display::Container> numbers;
        std::shared_ptr<display::Container> texts;
        std::shared_ptr<display::Container> badges;
    };

    ImageGrid(double width, double height, Player& player, std::shared_ptr<display::TextureAtlas> atlas);
    ~ImageGrid() override;

    static int columnsFor(double width);

    // Draws the grid again for what the player owns now, where it was; once nothing is
    // missing the button goes and the grid moves up to the top.
    void refreshGrid();
    // Lays the grid out again at that size (columns and cells follow the width), the
    // row that was at the top of the view staying there; badges keep counting from
    // when the grid was made.
    void setSize(double width, double height);
    // The image's cell in the grid's own coordinates, as scrolled now; empty when the
    // image has no cell.
    display::Rectangle getThumbBounds(int imageIndex) const;
    // Scrolls (at once) so that the image's cell is in view, centred if it was not.
    void moveToImage(int imageIndex);
    void advanceTime(double passedSeconds);

    int numColumns() const { return columns_; }
    double rowHeight() const { return rowHeight_; }
    ui::ScrollContainer& scroller() const { return *scroller_; }
    // Null once nothing is missing.
    RoundButton* tradeButton() const { return tradeButton_.get(); }
    const display::Image& previewBox() const { return *previewBox_; }
    const display::Container& drawing() const { return *drawing_; }
    const Layers& layers() const { return layers_; }
    // The cell in the drawing's coordinates.
    std::optional<display::Rectangle> cell(int imageIndex) const;
    // -1: none.
    int selectedImage() const { return selectedImage_; }

    display::Rectangle bounds(const display::DisplayObject* targetSpace) const override;

private:
    void createTradeButton();
    void createGrid();
    // Draws a range's cells from the top of its section; returns the section's height.
    double drawSection(int start, int length, double top);
    void onTouch(display::TouchEvent& event);
    void endTouchCounting();
    void updatePreviewBox();
    bool isOwned(int imageIndex) const;
    int missingImages() const;

    double width_;
    double height_;
    Player& player_;
    std::shared_ptr<display::TextureAtlas> atlas_;
    // Made at whole seconds, as purchases are stamped.
    double creationTime_;
    std::vector<bool> ownedAtCreation_;
    int columns_;
    double rowHeight_;
    std::shared_ptr<ui::ScrollContainer> scroller_;
    std::shared_ptr<RoundButton> tradeButton_;
    std::shared_ptr<display::Container> drawing_;
    Layers layers_;
    std::shared_ptr<display::Image> previewBox_;
    double previewSide_ = 0;
    std::vector<std::optional<display::Rectangle>> cells_;

    // The touch that may open or preview an image.
    int touchId_ = -1;
    double touchDuration_ = -1;
    double touchDistance_ = -1;
    bool previewShown_ = false;
    int selectedImage_ = -1;
    display::Point lastTouch_;  // in the drawing's coordinates
};

} // namespace game
