/*
 * Builds what stands above the OK button by stacking children in one container: the title row with
 * its ring, two paragraphs and a picture. A running y carries the position downwards, so each
 * offset depends on the measured height of what was placed before it. The price handed to the
 * constructor is the only state kept, and it ends up in the second paragraph's text.
 */
#include "game/modals/ShopInfoDialog.h"

#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "platform/display/scene/Image.h"
#include "platform/display/text/TextField.h"

#include <cmath>

namespace game {

namespace {
constexpr double kTitleRingGap = 8;
constexpr double kTitleHeight = 26;
} // namespace

ShopInfoDialog::ShopInfoDialog(int pricePerPack) : Dialog({BUTTON_OK}), pricePerPack_(pricePerPack) {}

std::shared_ptr<display::DisplayObject> ShopInfoDialog::createTopArea(double width)
{
    auto area = std::make_shared<display::Container>();
    auto ring = area->addChild(std::make_shared<display::Image>(Assets::getTexture("flying-ring")));
    ring->setX(width - ring->width());

    // A copy of the shared format, so the left alignment stays within this title.
    TextFormat titleFormat = Config::TEXT_FORMAT_SMALL_BOLD;
    titleFormat.horizontalAlign = display::HorizontalAlign::Left;
    auto title = area->addChild(std::make_shared<display::TextField>(width - ring->width() - kTitleRingGap, kTitleHeight,
                                                                     Config::getText("imagePacks"), titleFormat));
    title->setWordWrap(false);
    title->setAutoScale(true);
    // Centres the title on the ring: beside a ring 40 high it starts at (40 - 26) / 2 = 7.
    title->setY((ring->height() - kTitleHeight) / 2);

    TextFormat format{Config::FONT_TRUE_TYPE, stageWidth() < NARROW_STAGE ? NARROW_TEXT_SIZE : TEXT_SIZE};
    format.horizontalAlign = display::HorizontalAlign::Left;
    double y = title->y() + title->height() + TITLE_GAP;
    for (const std::string& text : {Config::getText("priceInfo1"),
                                    Config::getText("priceInfo2", Config::NUM_IMAGES_PER_PACK, pricePerPack_)}) {
        auto paragraph = area->addChild(createFittedText(width, text, format));
        paragraph->setHtmlText(true);
        paragraph->setY(y);
        y += paragraph->height() + PARAGRAPH_GAP;
    }

    auto picture = area->addChild(std::make_shared<display::Image>(Assets::getTexture("exploding-pack-horizontal")));
    // The loop leaves a paragraph gap behind the last paragraph. It is taken back here, so that
    // the picture stands exactly PICTURE_GAP below the text; rounding keeps its x on a whole
    // number.
    picture->setPosition(std::round((width - picture->width()) / 2), y - PARAGRAPH_GAP + PICTURE_GAP);
    return area;
}

} // namespace game
