#pragma once

#include "game/modals/Dialog.h"

// What the shop's image packs are: a title with a flying ring, two short paragraphs
// (what a pack holds and what it costs) and a picture of a pack bursting open, above
// an OK button. "modalClosed" carries "ok"; the back key presses OK.
//
// The paragraphs are simple HTML in "Ubuntu-TTF", a size smaller on stages narrower
// than NARROW_STAGE.

namespace game {

class ShopInfoDialog : public Dialog {
public:
    static constexpr double TITLE_GAP = 12;
    static constexpr double PARAGRAPH_GAP = 8;
    static constexpr double PICTURE_GAP = 16;
    static constexpr double NARROW_STAGE = 360;
    static constexpr double TEXT_SIZE = 14;
    static constexpr double NARROW_TEXT_SIZE = 12;

    explicit ShopInfoDialog(int pricePerPack);

protected:
    std::shared_ptr<display::DisplayObject> createTopArea(double width) override;

private:
    int pricePerPack_;
};

} // namespace game
