/*
 * Builds ready-styled images, lines, a scroll bar and buttons from shared textures and formats,
 * and runs an endless hop animation. The factories keep no reference to what they return, so the
 * caller owns it. The hop keeps itself going: each round schedules its tweens on the given juggler
 * plus one whose completion starts the next round.
 */
#include "game/kit/KitHelpers.h"

#include "game/data/Config.h"
#include "game/kit/Animations.h"
#include "game/data/Assets.h"
#include "game/kit/TextButton.h"
#include "platform/display/scene/Image.h"
#include "platform/display/anim/Juggler.h"
#include "platform/ui/ScrollBar.h"

#include <cmath>
#include <numbers>

namespace game {

namespace {
constexpr double kButtonRowHeight = 20;
constexpr double kButtonRowGap = 25;
constexpr double kTextButtonHeight = 36;
constexpr double kScrollbarGap = 3;
constexpr double kScrollbarAlpha = 0.5;

constexpr double kJumpTime = 0.5;
// Two squeezes have to fit into one hop of 2 * kJumpTime, or their scale tweens would overlap.
constexpr double kSqueezeTime = 0.1;
constexpr double kSqueezeFactor = 0.8;

std::shared_ptr<display::Image> createImage(const std::string& textureName, double width, double height,
                                            display::Rgb color)
{
    auto image = std::make_shared<display::Image>(Assets::getTexture(textureName));
    image->resize(width, height);
    image->setColor(color);
    return image;
}

// Plays one hop of 1 s: up until 0.5, down until 1.0, with the squash released by 0.1 and back
// from 0.9. It ends in the pose the next hop starts from, so the rounds join without a jump. Once
// the target is gone, the chain stops here.
void hop(const std::weak_ptr<display::DisplayObject>& weakTarget, display::Juggler& animator, double y0,
         double height)
{
    auto target = weakTarget.lock();
    if (!target)
        return;
    using display::DisplayProperty;
    // Every round returns to the same y0 rather than reading the current y, so the hops cannot
    // drift.
    target->setY(y0);
    // Squashed means 1 / 0.8 = 1.25 times as wide and 0.8 times as high, which keeps the area.
    target->setScaleX(1 / kSqueezeFactor);
    target->setScaleY(kSqueezeFactor);
    animator.tween(target, kJumpTime, Animations::EASE_OUT_SINE)->animate(DisplayProperty::Y, y0 - height);
    animator.tween(target, kJumpTime, Animations::EASE_IN_SINE)
        ->setDelay(kJumpTime)
        .animate(DisplayProperty::Y, y0);
    animator.tween(target, kSqueezeTime)->animate(DisplayProperty::ScaleX, 1).animate(DisplayProperty::ScaleY, 1);
    // The delay is 2 * 0.5 - 0.1 = 0.9 s, so the squash is complete exactly at landing.
    animator.tween(target, kSqueezeTime)
        ->setDelay(2 * kJumpTime - kSqueezeTime)
        .animate(DisplayProperty::ScaleX, 1 / kSqueezeFactor)
        .animate(DisplayProperty::ScaleY, kSqueezeFactor);
    // The next hop hangs on a tween of the target too, so removing its tweens ends the bounce.
    animator.tween(target, 2 * kJumpTime)->onComplete([weakTarget, &animator, y0, height] {
        hop(weakTarget, animator, y0, height);
    });
}
} // namespace

std::shared_ptr<display::Image> KitHelpers::createQuad(double width, double height, display::Rgb color)
{
    auto quad = std::make_shared<display::Image>(Assets::getWhiteTexture());
    quad->resize(width, height);
    quad->setColor(color);
    return quad;
}

std::shared_ptr<display::Image> KitHelpers::createRoundedQuad(double width, double height, display::Rgb color)
{
    return createImage("rounded-box-r16", width, height, color);
}

std::shared_ptr<display::Image> KitHelpers::createLine(double length, const std::string& type, display::Rgb color)
{
    auto texture = Assets::getTexture("line" + type);
    double thickness = texture ? texture->height() : 0;
    auto line = createImage("line" + type, length, thickness, color);
    line->setPixelSnapping(true);
    // Rounding keeps the pivot on a whole number: a thickness of 3 gives 2, not 1.5.
    line->setPivotY(std::round(thickness / 2));
    return line;
}

std::shared_ptr<ui::ScrollBar> KitHelpers::createScrollbar()
{
    auto texture = Assets::getTexture("line3pt");
    double length = texture ? texture->width() : 0, thickness = texture ? texture->height() : 0;
    auto thumb = createImage("line3pt", length, thickness, display::Color::BLACK);
    thumb->setScale9Grid(display::Rectangle(length / 4, 0, length / 2, thickness));
    thumb->setRotation(std::numbers::pi / 2);
    thumb->setAlpha(kScrollbarAlpha);
    // Turned upright, the line's own width is the thumb's length.
    auto setLength = [](display::DisplayObject& t, double l) {
        // The cast relies on the thumb being the Image created above. Only the length changes; the
        // current quad height is passed back as the thickness.
        auto& image = static_cast<display::Image&>(t);
        image.resize(l, image.quadHeight());
    };
    return std::make_shared<ui::ScrollBar>(thumb, setLength, kScrollbarGap);
}

std::shared_ptr<TextButton> KitHelpers::createTextButton(double width, const std::string& text,
                                                         std::function<void()> onTriggered)
{
    auto button = std::make_shared<TextButton>(width, kTextButtonHeight, text, Config::TEXT_FORMAT_MEDIUM_LIGHT);
    button->setWordWrap(false);
    button->setAutoScale(true);
    button->setAlphaWhenDown(Config::BUTTON_ALPHA_WHEN_DOWN);
    // Calling an empty std::function throws, so without a callback no listener is added.
    if (onTriggered)
        button->addEventListener(display::Event::TRIGGERED, [onTriggered](display::Event&) { onTriggered(); });
    return button;
}

std::shared_ptr<display::Container> KitHelpers::createRowOfButtons(
    const std::vector<std::string>& names, std::function<void(const std::string&)> onTriggered,
    bool highlightLastButton)
{
    auto row = std::make_shared<display::Container>();
    double x = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        // Written as i + 1 because size() is unsigned. With three names, index 2 is the
        // highlighted one.
        bool highlighted = highlightLastButton && i + 1 == names.size();
        TextFormat format = highlighted ? Config::TEXT_FORMAT_SMALL_REGULAR : Config::TEXT_FORMAT_SMALL_LIGHT;
        format.color = Config::LINK_COLOR;
        auto button = row->addChild(std::make_shared<TextButton>(0, kButtonRowHeight, Config::getText(name), format));
        button->setWordWrap(false);
        // The button is created with width 0 and takes its width from the label here, which must
        // happen before x advances by that width.
        button->setAutoSize(display::TextAutoSize::Horizontal);
        button->setName(name);
        button->setX(x);
        // After a first button 60 wide, the second starts at 60 + 25 = 85.
        x += button->width() + kButtonRowGap;
        // The listener copies the name, since the reference points into the caller's vector, which
        // may be gone by the time of a tap.
        if (onTriggered)
            button->addEventListener(display::Event::TRIGGERED,
                                     [onTriggered, name](display::Event&) { onTriggered(name); });
    }
    return row;
}

void KitHelpers::bounce(const std::shared_ptr<display::DisplayObject>& target, display::Juggler& animator,
                        double height)
{
    // The target's y at this moment becomes the ground of every hop, so call this while it rests
    // in its normal place.
    hop(target, animator, target->y(), height);
}

} // namespace game
