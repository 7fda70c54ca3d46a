/*
 * Fits a one-line title to a share of the given width and sizes a glass behind it. layOut
 * measures, scales and places, and leaves the glass's lower edge in logoHeight_; updateVisibility
 * compares that edge with the top of the screen, so it depends on layOut having run.
 */
#include "game/menu/Logo.h"

#include "game/data/Config.h"
#include "game/kit/MilkGlass.h"
#include "platform/display/filters/DropShadowFilter.h"
#include "platform/display/text/TextField.h"

#include <algorithm>

namespace game {

namespace {
constexpr double kLayoutSize = 12;
}

Logo::Logo(double width, double overdraw, double safeAreaTop) : overdraw_(overdraw), safeAreaTop_(safeAreaTop)
{
    display::TextFormat format{.font = FONT,
                               .size = kLayoutSize,
                               .color = Config::LOGO_COLOR,
                               .horizontalAlign = display::HorizontalAlign::Left,
                               .verticalAlign = display::VerticalAlign::Top};
    title_ = std::make_shared<display::TextField>(0, 0, TITLE, format);
    title_->setWordWrap(false);
    title_->setAutoSize(display::TextAutoSize::Both);
    auto glow = std::make_shared<display::DropShadowFilter>(0, 0, display::Color::WHITE, 0.5, 1);
    glow->cache();
    title_->setFilter(glow);
    glass_ = addChild(std::make_shared<MilkGlass>(width, overdraw));
    glass_->setY(-overdraw);
    addChild(title_);
    layOut(width, safeAreaTop);
    addEventListener(display::Event::ADDED_TO_STAGE, [this](display::Event&) { updateVisibility(); });
}

void Logo::layOut(double width, double safeAreaTop)
{
    safeAreaTop_ = safeAreaTop;
    display::TextFormat format = title_->format();
    // Back to the base size before measuring, because the formula below takes the natural width to
    // be that of kLayoutSize. A title 60 wide at size 12 that should be 300 wide gets size 12 *
    // 300 / 60 = 60.
    format.size = kLayoutSize;
    title_->setFormat(format);
    double naturalWidth = title_->width();
    double titleWidth = std::min(0.9 * width, MAX_TITLE_WIDTH);
    if (naturalWidth > 0) {
        // Text metrics are linear in the size: this size gives the title that width.
        format.size = kLayoutSize * titleWidth / naturalWidth;
        title_->setFormat(format);
    }
    double margin = (width - title_->width()) / 2;
    double gap = std::min(MAX_MARGIN, margin);
    title_->setPosition(margin, gap);
    // The cached glow is of the old size.
    if (const auto& glow = title_->filter())
        glow->clearCache();
    logoHeight_ = title_->y() + title_->height() + gap;
    glass_->setWidth(width);
    // The glass starts at -overdraw, so this height puts its lower edge at logoHeight_.
    glass_->setHeight(overdraw_ + logoHeight_);
}

void Logo::updateVisibility()
{
    double glassBottom = localToGlobal({0, logoHeight_}).y;
    setVisible(glassBottom > 0);
    // The title goes sooner than the glass: once the glass's lower edge is no longer below the
    // safe area's top.
    title_->setVisible(glassBottom > safeAreaTop_);
}

} // namespace game
