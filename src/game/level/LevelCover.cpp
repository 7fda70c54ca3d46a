/*
 * Builds a plain coloured panel that carries a few text slots and a stack of rings growing upwards
 * from its bottom right corner. Text fields and the stack are made on first use, so code that
 * reads or moves them first checks that they exist. A change of size places them again, and the
 * result lines are refitted when that size or the texts above them change. A ring drop adds a
 * result line, lets the new rings fall and calls back at the end; its tweens and delays run on the
 * cover's own clock.
 */
#include "game/level/LevelCover.h"

#include "game/kit/Ring.h"
#include "game/data/Config.h"
#include "game/data/Assets.h"
#include "game/kit/Animations.h"
#include "game/kit/DisplayText.h"
#include "game/base/Helpers.h"

#include <algorithm>

namespace game {

namespace {
using display::HorizontalAlign;
using display::VerticalAlign;

constexpr double kRingFallTime = 0.45;
constexpr double kRingDelay = 0.15;
constexpr double kHopTime = 0.15;
constexpr double kHopHeight = 5;
// Room that the bonus lines leave for the ring stack beside them.
constexpr double kBonusInfoRingRoom = 65;
} // namespace

LevelCover::LevelCover(double width, double height, display::Rgb color)
    : width_(width), height_(height), background_(std::make_shared<display::Quad>(width, height, color))
{
    addChild(background_);
}

LevelCover::~LevelCover() = default;

// The clock is emptied first, since its pending callbacks hold a bare pointer to this cover and to
// children that are about to go.
void LevelCover::dispose()
{
    clock_.purge();
    Container::dispose();
}

// Reading a slot that was never set gives an empty string and does not create its field.
std::string LevelCover::text(Slot slot) const
{
    return fields_[slot] ? fields_[slot]->text() : std::string();
}

void LevelCover::setText(Slot slot, const std::string& value)
{
    field(slot).setText(value);
    // The result lines keep their distance from the texts above them.
    if ((slot == Title || slot == SubTitle) && fields_[BonusInfo])
        fitBonusInfo();
}

// Makes the slot's field on first use, so setting a text needs no earlier set-up call.
display::TextField& LevelCover::field(Slot slot)
{
    if (fields_[slot])
        return *fields_[slot];
    std::shared_ptr<display::TextField> made;
    switch (slot) {
    case Title: made = makeTextField(0, 0, "", Config::TEXT_FORMAT_BIG_REGULAR, HorizontalAlign::Left); break;
    case SubTitle:
        made = makeTextField(0, 0, "", Config::TEXT_FORMAT_MEDIUM_LIGHT, HorizontalAlign::Left, VerticalAlign::Top);
        break;
    case ModeInfo:
        made = makeTextField(0, 0, "", Config::TEXT_FORMAT_TINY_LIGHT, HorizontalAlign::Right, VerticalAlign::Bottom);
        break;
    case LevelInfo:
    case BonusInfo:
        made = makeTextField(0, 0, "", Config::TEXT_FORMAT_TINY_LIGHT, HorizontalAlign::Left, VerticalAlign::Bottom);
        // Result lines keep to one line each, so their width tells whether they fit.
        made->setWordWrap(slot != BonusInfo);
        break;
    case CenterText: made = makeTextField(0, 0, "", Config::TEXT_FORMAT_BIG_LIGHT); break;
    case NumSlots: break;
    }
    made->setTouchable(false);
    // Texts lie below the ring stack.
    addChildAt(made, ringStack_ ? childIndex(ringStack_.get()) : numChildren());
    // Stored before it is placed, because placeField looks the field up by its slot.
    fields_[slot] = made;
    placeField(slot);
    return *made;
}

void LevelCover::placeField(Slot slot)
{
    display::TextField& made = *fields_[slot];
    const double cw = contentWidth(), ch = contentHeight();
    switch (slot) {
    case Title:
        made.setWidth(cw);
        made.setHeight(28);
        made.setPosition(PADDING, PADDING);
        break;
    case SubTitle:
        made.setWidth(cw);
        made.setHeight(96);
        made.setPosition(PADDING, PADDING + 28 + 0.6 * Config::TEXT_FORMAT_MEDIUM_LIGHT.size);
        break;
    case ModeInfo:
        made.setWidth(cw);
        made.setHeight(64);
        made.setPosition(PADDING, height_ - PADDING - 64);
        break;
    case LevelInfo:
    case BonusInfo:
    case CenterText:
        made.setWidth(cw);
        made.setHeight(ch);
        made.setPosition(PADDING, PADDING);
        break;
    case NumSlots: break;
    }
}

// Fields are placed before the result lines are fitted, as the fit measures where the title and
// subtitle end at the new width. Rings keep their positions inside the stack, so moving the stack
// moves them along.
void LevelCover::setSize(double width, double height)
{
    width_ = width;
    height_ = height;
    background_->resize(width, height);
    for (int slot = 0; slot < NumSlots; ++slot)
        if (fields_[std::size_t(slot)]) {
            // A hop of the level info would land where the old size had it.
            clock_.completeTweens(fields_[std::size_t(slot)].get());
            placeField(Slot(slot));
        }
    if (fields_[BonusInfo])
        fitBonusInfo();
    if (ringStack_)
        placeRingStack();
}

void LevelCover::setBonusInfo(const std::string& value)
{
    field(BonusInfo).setText(value);
    fitBonusInfo();
}

// Starts again from the full size each time, so lines that shrank earlier can grow back when there
// is room. The first pass shrinks until the widest line clears the ring stack, the second until
// the block's top is below the texts above; both stop at size 1.
void LevelCover::fitBonusInfo()
{
    display::TextField& bonus = field(BonusInfo);
    const TextFormat& full = Config::TEXT_FORMAT_TINY_LIGHT;
    display::TextFormat format = bonus.format();
    format.size = full.size;
    format.leading = full.leading;
    bonus.setFormat(format);
    auto shrink = [&](double leading) {
        format.size -= 1;
        format.leading = leading;
        bonus.setFormat(format);
    };
    while (format.size > 1 && bonus.textBounds().width > contentWidth() - kBonusInfoRingRoom)
        shrink(format.leading);
    // On a short cover (a small phone) the lines, growing upwards from the bottom, would
    // run into the motivation text: the block shrinks, its leading with its size, so
    // that a leading's gap stays between them.
    double top = resultLinesTop();
    // The leading is worked out for the size about to be set: with a full size of 10 and a leading
    // of 5, the step from 10 to 9 gives 5 * 9 / 10 = 4.5.
    while (format.size > 1 && bonus.y() + bonus.textBounds().y < top)
        shrink(full.leading * (format.size - 1) / full.size);
}

// The lowest end of the title and subtitle plus one leading; empty or missing ones don't count,
// and with neither the lines may reach up to the padding.
double LevelCover::resultLinesTop() const
{
    double top = PADDING;
    for (Slot slot : {Title, SubTitle})
        if (fields_[slot] && !fields_[slot]->text().empty())
            top = std::max(top, fields_[slot]->y() + fields_[slot]->textBounds().bottom() +
                                    Config::TEXT_FORMAT_TINY_LIGHT.leading);
    return top;
}

display::Container& LevelCover::makeRingStack()
{
    if (!ringStack_) {
        ringStack_ = std::make_shared<display::Container>();
        ringStack_->setTouchable(false);
        addChild(ringStack_);
        stackMask_ = std::make_shared<display::Quad>(width_, height_);
        stackMask_->setAlpha(0);
        placeRingStack();
    }
    return *ringStack_;
}

// The ring made here is just measured. With the stack at (280, 180), the mask goes to (-280,
// -180), which is the cover's top left corner.
void LevelCover::placeRingStack()
{
    auto probe = std::make_shared<Ring>();
    ringStack_->setPosition(PADDING + contentWidth() - probe->width() / 2, PADDING + contentHeight() - probe->height() / 2);
    // The mask lies in the stack's space and covers exactly the cover.
    stackMask_->resize(width_, height_);
    stackMask_->setPosition(-ringStack_->x(), -ringStack_->y());
}

void LevelCover::addRing(double y)
{
    auto ring = std::make_shared<Ring>();
    ring->setY(y);
    makeRingStack().addChild(ring);
}

// Replaces the stack at once, without animation; a negative count gives an empty stack. Ring k
// sits k spacings above the first.
void LevelCover::setNumRings(int value)
{
    makeRingStack().removeChildren(0, -1, display::Dispose::Yes);
    numRings_ = std::max(0, value);
    for (int k = 0; k < numRings_; ++k)
        addRing(-RING_SPACING * k);
}

void LevelCover::dropRingsAnimated(const std::string& description, int numRings, std::function<void()> onComplete)
{
    const int s = numRings_;
    const double cw = contentWidth(), ch = contentHeight();

    auto counter = makeTextField(40, 20, Helpers::format("+{0}", numRings), Config::TEXT_FORMAT_TINY_LIGHT,
                                 HorizontalAlign::Right);
    // Just above the top of the stack as it was before this drop, and left of the rings.
    counter->setPosition(PADDING + cw - 80, PADDING + ch - RING_SPACING * s - 25);
    counter->setTouchable(false);
    addChildAt(counter, childIndex(background_.get()) + 1);
    std::weak_ptr<display::TextField> weakCounter = counter;
    clock_.tween(counter, 1.5, display::Transitions::EASE_IN)->fadeTo(0).onComplete([weakCounter] {
        if (auto shown = weakCounter.lock())
            shown->removeFromParent(display::Dispose::Yes);
    });

    display::Container& stack = makeRingStack();
    // New rings start a cover's height above their places; the mask keeps them unseen until they
    // enter the cover.
    stack.setMask(stackMask_);

    // The newest description goes above the older result lines as the hop starts, and the block is
    // refitted with it.
    std::shared_ptr<display::DisplayObject> levelInfo = field(LevelInfo).self();
    clock_.tween(levelInfo, kHopTime, Animations::JUMP)
        ->animate(display::DisplayProperty::Y, levelInfo->y() + kHopHeight)
        .onStart([this, description] { setBonusInfo(description + "\n" + bonusInfo()); });

    // Also runs when there are no rings to drop, so the caller's next step still comes, after the
    // same half second.
    auto finish = [this, onComplete = std::move(onComplete)] {
        if (ringStack_)
            ringStack_->setMask(nullptr);
        clock_.delayedCall(0.5, onComplete ? onComplete : [] {});
    };
    if (numRings <= 0) {
        finish();
        return;
    }
    // Counted before they land, so a further drop would aim above them. With 2 rings present and 3
    // new ones, the targets are 2, 3 and 4 spacings up and the count becomes 5.
    numRings_ = s + numRings;
    const bool together = numRings > MAX_RINGS_DROPPED_ONE_BY_ONE;
    for (int i = 0; i < numRings; ++i) {
        double target = -RING_SPACING * (s + i);
        auto ring = std::make_shared<Ring>();
        ring->setY(target - height_);
        stack.addChild(ring);
        // Rings landing together share a single sound, played by the first.
        const char* sound = together ? (i == 0 ? "pling-multi" : nullptr) : "pling";
        auto hop = std::make_shared<display::Tween>(ring, kHopTime, Animations::JUMP);
        hop->animate(display::DisplayProperty::Y, target - kHopHeight);
        if (sound)
            hop->onStart([sound] { Assets::playSound(sound); });
        // No ring ends later than the last one, so its hop closes the drop.
        if (i == numRings - 1)
            hop->onComplete(finish);
        clock_.tween(ring, kRingFallTime, Animations::EASE_IN_SINE)
            ->animate(display::DisplayProperty::Y, target)
            .setDelay(together ? 0 : kRingDelay * i)
            .setNextTween(hop);
    }
}

} // namespace game
