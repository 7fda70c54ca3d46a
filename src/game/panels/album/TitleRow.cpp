/*
 * Keeps a row of four children placed by hand. Each setter that changes a number runs layout()
 * again, because the labels grow and shrink with their text and the total stands right after the
 * owned count. The height is taken once, from the icon, so later texts do not change it.
 */
#include "game/panels/album/TitleRow.h"

#include "game/board/RingCounter.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/kit/TextFieldEx.h"
#include "platform/display/scene/Image.h"

namespace game {

namespace {
// The format comes in as a copy, so the alignment set here stays with this label and does not
// reach the shared constants.
std::shared_ptr<TextFieldEx> makeLabel(TextFormat format)
{
    format.horizontalAlign = display::HorizontalAlign::Left;
    format.verticalAlign = display::VerticalAlign::Top;
    auto label = std::make_shared<TextFieldEx>(0, 0, "", format);
    label->setWordWrap(false);
    label->setAutoSize(display::TextAutoSize::Both);
    return label;
}
} // namespace

TitleRow::TitleRow(double width) : width_(width)
{
    icon_ = addChild(std::make_shared<display::Image>(Assets::getTexture("photo-icon")));
    icon_->setPosition(PADDING, PADDING);
    height_ = icon_->height() + 2 * PADDING;
    owned_ = addChild(makeLabel(Config::TEXT_FORMAT_SMALL_REGULAR));
    available_ = addChild(makeLabel(Config::TEXT_FORMAT_TINY_REGULAR));
    rings_ = addChild(std::make_shared<RingCounter>(0));
    layout();
}

display::Rectangle TitleRow::bounds(const display::DisplayObject* targetSpace) const
{
    // The box is the row's given size, not the extent of its children, so a longer number does not
    // make the row wider.
    return transformationMatrixTo(targetSpace).transformRect({0, 0, width_, height_});
}

int TitleRow::numOwnedImages() const
{
    // The label itself holds the count; there is no second copy to keep in step.
    return owned_->intValue();
}

void TitleRow::setNumOwnedImages(int count)
{
    owned_->setIntValue(count);
    layout();
}

void TitleRow::setNumAvailableImages(int count)
{
    numAvailableImages_ = count;
    available_->setText("/ " + std::to_string(count));
    layout();
}

int TitleRow::numRings() const
{
    return rings_->numRings();
}

void TitleRow::setNumRings(int count)
{
    rings_->setNumRings(count);
    layout();
}

// The owned count is placed before the total, which reads its position and width. With an icon 20
// wide the count starts at 5 + 20 + 3 = 28; if it is 30 wide, the total starts at 28 + 30 + 2 =
// 60.
void TitleRow::layout()
{
    // The counter beside the icon, centred on it; the total after it, on its baseline's line.
    owned_->setPosition(icon_->x() + icon_->width() + COUNTER_GAP, (height_ - owned_->height()) / 2);
    available_->setPosition(owned_->x() + owned_->width() + AVAILABLE_GAP,
                            owned_->y() + owned_->height() - available_->height());
    // The counter's number is a line of its format, the ring centred on it.
    rings_->setPosition(width_ - PADDING - rings_->rightWidth(), (height_ - rings_->textFormat().size) / 2);
}

} // namespace game
