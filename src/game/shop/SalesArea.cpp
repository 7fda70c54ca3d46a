/*
 * Stacks the pack, its price, a description and an info link in a column and plays the pack's
 * scenes: falling in, dropping away and being ripped open. advanceTime() drives separate clocks:
 * the area's juggler fades and swells its parts, while the presenter and the rip run their own
 * tweens. During a rip the presenter's clock stands still. The rip serves as a mask and is not a
 * child, so the area advances and disposes it itself.
 */
#include "game/shop/SalesArea.h"

#include "game/base/Helpers.h"
#include "game/data/AlbumStats.h"
#include "game/data/Config.h"
#include "game/data/Player.h"
#include "game/kit/Animations.h"
#include "game/kit/DisplayText.h"
#include "game/kit/Ring.h"
#include "game/kit/TextButton.h"
#include "game/modals/ModalHost.h"
#include "game/modals/ShopInfoDialog.h"
#include "game/shop/ImagePack.h"
#include "game/shop/Presenter3D.h"
#include "game/shop/RippedPaperAnimation.h"
#include "platform/display/anim/Tween.h"
#include "platform/display/text/TextField.h"

#include <algorithm>

namespace game {

namespace {
constexpr bool kInvertedMask = true;

int priceOf(const Player& player)
{
    // Without album stats the price falls back to the configured one.
    const AlbumStats* stats = player.albumStats();
    return stats ? stats->nextImagePackPrice() : Config::IMAGE_PACK_PRICE;
}
} // namespace

SalesArea::SalesArea(double width, double height, int numImagesPerPack, Player& player)
    : width_(width), height_(height), numImagesPerPack_(numImagesPerPack), player_(player)
{
    presenter_ = addChild(std::make_shared<Presenter3D>(std::make_shared<ImagePack>(numImagesPerPack_)));
    priceTag_ = addChild(createPriceTag());

    TextFormat textFormat = Config::TEXT_FORMAT_TINY_LIGHT;
    textArea_ = addChild(std::make_shared<display::TextField>(width_, 0, Config::getText("redeemPackDescription"), textFormat));
    textArea_->setAutoSize(display::TextAutoSize::Vertical);

    TextFormat linkFormat = Config::TEXT_FORMAT_MICRO_REGULAR;
    linkFormat.color = Config::LINK_COLOR;
    linkFormat.verticalAlign = display::VerticalAlign::Bottom;
    bottomArea_ = addChild(std::make_shared<TextButton>(width_, INFO_LINK_HEIGHT,
                                                        Config::getText("tapHereForMoreInformation"), linkFormat));
    bottomArea_->setWordWrap(false);
    bottomArea_->setAutoScale(true);
    bottomArea_->addEventListener(display::Event::TRIGGERED, [this](display::Event&) { showInfo(); });
    // Comes last because it measures the parts, and the text's height follows from its wrapped
    // lines.
    layout();
}

std::shared_ptr<display::Container> SalesArea::createPriceTag()
{
    auto tag = std::make_shared<display::Container>();
    const TextFormat& format = Config::TEXT_FORMAT_TINY_REGULAR;
    auto label = tag->addChild(makeTextField(0, format.size, Config::getText("priceLabel") + "  " + std::to_string(priceOf(player_)),
                                             format, display::HorizontalAlign::Left));
    label->setAutoSize(display::TextAutoSize::Horizontal);
    auto ring = tag->addChild(std::make_shared<Ring>());
    ring->setScale(RING_SIZE / ring->texture()->height());
    ring->setPosition(label->width() + RING_GAP + RING_SIZE / 2, format.size / 2);
    const double tagWidth = label->width() + RING_GAP + RING_SIZE;
    const double tagHeight = std::max(format.size, RING_SIZE);
    label->setY((tagHeight - format.size) / 2);
    ring->setY(tagHeight / 2);
    // Swells about its middle.
    tag->setPivot(tagWidth / 2, tagHeight / 2);
    return tag;
}

void SalesArea::layout()
{
    // Tag and pack are measured in their own space, so a scale already set on them does not count.
    const display::Rectangle tag = priceTag_->bounds(priceTag_.get());
    const double textHeight = textArea_->height();
    const double others = tag.height + textHeight + INFO_LINK_HEIGHT;
    const display::Rectangle pack = presenter_->bounds(presenter_.get());
    const double room = height_ - others - 4 * MIN_GAP;
    // A pack that is too high shrinks until the four gaps are MIN_GAP; with no room left the scale
    // is 0. The second test avoids dividing by zero when the pack's bounds are empty.
    const double scale = pack.height > room && pack.height > 0 ? std::max(0.0, room) / pack.height : 1;
    presenter_->setScale(scale);
    const double packHeight = pack.height * scale;
    // The free height is split into four gaps, one above the pack and three between the parts: a
    // height of 480 with 160 for the others and a pack of 200 leaves 120, so a gap is 30.
    const double gap = (height_ - others - packHeight) / 4;

    // The presenter's own origin lies below the middle of what it shows.
    presenter_->setPosition(width_ / 2, gap + packHeight / 2 - (pack.y + pack.height / 2) * scale);
    priceTag_->setPosition(width_ / 2, 2 * gap + packHeight + tag.height / 2);
    textArea_->setY(3 * gap + packHeight + tag.height);
    bottomArea_->setY(height_ - INFO_LINK_HEIGHT);
}

void SalesArea::showInfo()
{
    ModalHost::showModal(std::make_shared<ShopInfoDialog>(priceOf(player_)));
}

void SalesArea::dropPack(std::function<void()> onComplete)
{
    // The callback comes from a tween on the presenter's clock, so advanceTime() must keep running
    // for it to arrive.
    presenter_->reveal(std::move(onComplete));
}

void SalesArea::takePack(std::function<void()> onComplete)
{
    presenter_->conceal(std::move(onComplete));
}

void SalesArea::emphasizePrice()
{
    // A call during a swell starts over from scale 1 instead of swelling from the size reached so
    // far.
    juggler_.removeTweens(priceTag_.get());
    priceTag_->setScale(1);
    juggler_.tween(priceTag_, PRICE_SWELL_TIME, Animations::JUMP)->scaleTo(PRICE_SWELL).setRepeatCount(PRICE_SWELLS);
}

double SalesArea::ripPaper(std::function<void()> onComplete)
{
    // Without a parent the rip is skipped: the callback runs at once, no event is sent and the
    // duration is 0.
    if (!parent()) {
        if (onComplete)
            onComplete();
        return 0;
    }
    ripping_ = true;
    const display::Rectangle area = presenter_->bounds(this);
    rip_ = std::make_shared<RippedPaperAnimation>(area.width, area.height);
    rip_->setPosition(area.x, area.y);
    setMask(rip_, kInvertedMask);
    const double duration = rip_->start();
    // Runs on the area's juggler, because the presenter's own is halted while ripping_ is set.
    juggler_.tween(presenter_, SHADOW_FADE_SHARE * duration)
        ->animate({presenter_, &Presenter3D::shadowAlpha, &Presenter3D::setShadowAlpha}, 0);
    juggler_.tween(textArea_, duration)->fadeTo(0);
    juggler_.tween(bottomArea_, duration)->fadeTo(0);
    // Attaching after start() is soon enough, as the rip's tweens move when advanceTime() drives
    // them.
    rip_->addEventListener(RippedPaperAnimation::COMPLETE, [this, onComplete](display::Event&) {
        ripping_ = false;
        dispatchEventWith(RIP_COMPLETE);
        if (onComplete)
            onComplete();
    });
    return duration;
}

void SalesArea::advanceTime(double passedSeconds)
{
    juggler_.advanceTime(passedSeconds);
    // Held: the rip's end may let go of the area and the rip with it.
    if (std::shared_ptr<RippedPaperAnimation> rip = rip_)
        rip->advanceTime(passedSeconds);
    // Holds the pack still under the strips, which were sized to its bounds when the rip began.
    if (!ripping_)
        presenter_->advanceTime(passedSeconds);
}

double SalesArea::packY() const
{
    // This is the presenter's origin; at rest the pack's centre lies above it by the scaled height
    // of the shadow's texture.
    return presenter_->y();
}

double SalesArea::packScale() const
{
    return presenter_->scale();
}

void SalesArea::dispose()
{
    juggler_.purge();
    // Detaches the mask before the rip it refers to is disposed.
    setMask(nullptr);
    if (rip_)
        rip_->dispose();
    rip_.reset();
    Container::dispose();
}

} // namespace game
