/*
 * Shows a number and a ring on either side of a common origin; changes of value, formatter or text
 * format go through update, which writes the text and then places it by its new width.
 */
#include "game/board/RingCounter.h"

#include "game/base/Helpers.h"
#include "game/data/Config.h"
#include "game/kit/DisplayText.h"
#include "game/kit/Ring.h"

namespace game {

RingCounter::RingCounter(int numRings) : numRings_(numRings), ring_(std::make_shared<Ring>())
{
    const TextFormat& format = Config::TEXT_FORMAT_SMALL_REGULAR;
    // The ring is positioned by its centre, so half its width plus SPACING puts its left edge at
    // SPACING.
    ring_->setPosition(ring_->width() / 2 + SPACING, format.size / 2);
    addChild(ring_);
    label_ = makeTextField(0, format.size, "", format, display::HorizontalAlign::Left);
    label_->setAutoSize(display::TextAutoSize::Horizontal);
    addChild(label_);
    update();
}

void RingCounter::setNumRings(int value)
{
    if (value == numRings_)
        return;
    numRings_ = value;
    update();
}

void RingCounter::setFormatter(std::string formatter)
{
    formatter_ = std::move(formatter);
    update();
}

void RingCounter::setTextFormat(const display::TextFormat& format)
{
    label_->setFormat(format);
    update();
}

double RingCounter::rightWidth() const
{
    return ring_->width() + SPACING;
}

display::Rectangle RingCounter::bounds(const display::DisplayObject* targetSpace) const
{
    return transformationMatrixTo(targetSpace).transformRect({-leftWidth(), 0, leftWidth() + rightWidth(), label_->height()});
}

void RingCounter::update()
{
    label_->setText(Helpers::format(formatter_, numRings_));
    // Read after the text is set: a label 30 wide goes to -32 and ends at -2.
    label_->setX(-label_->width() - SPACING);
}

} // namespace game
