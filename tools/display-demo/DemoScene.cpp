/*
 * Builds a complete demo scene in its constructor. Pictures whose texture is missing are left out
 * and the rest is still built. Children are drawn in the order they are added, so moving a block
 * changes what covers what, and the lower part is placed from glassTop, 170 above the bottom edge.
 * Afterwards the scene changes through the juggler's clock, through taps on the card and through
 * showDrawCalls.
 */
#include "display-demo/DemoScene.h"

#include "game/kit/Animations.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/scene/Quad.h"
#include "platform/display/scene/Stage.h"
#include "platform/runtime/Log.h"

#include <cmath>
#include <numbers>

namespace demo {

using namespace display;

namespace {
constexpr Rgb kLinkColor = 0x0068A6;

TextFormat format(const char* font, double size, Rgb color, HorizontalAlign h = HorizontalAlign::Left,
                  VerticalAlign v = VerticalAlign::Top)
{
    TextFormat f;
    f.font = font;
    f.size = size;
    f.color = color;
    f.horizontalAlign = h;
    f.verticalAlign = v;
    return f;
}
} // namespace

DemoScene::DemoScene(const AssetManager& assets, Juggler& juggler, double width, double height)
{
    // The photo fills the height and is centred; it is opaque, so it needs no blending.
    if (auto title = assets.getTexture("title")) {
        background_ = addChild(std::make_shared<Image>(title));
        // Setting the height changes the vertical scale only; copying that scale to x restores the
        // photo's proportions. A photo wider than the scene gets a negative x and is cut off
        // equally on both sides.
        background_->setHeight(height);
        background_->setScaleX(background_->scaleY());
        background_->setX((width - background_->width()) / 2);
        background_->setBlendMode(BlendMode::None);
    }

    // Frosted glass: the blurred photo, tiled so that it lies exactly behind the glass.
    const double glassTop = height - 170;
    if (auto blurred = assets.getTexture("title-blurred")) {
        glass_ = addChild(std::make_shared<Image>(blurred));
        glass_->resize(width, height - glassTop);
        glass_->setY(glassTop);
        // The bounds are the photo's rectangle in the glass's own coordinates, so the glass has to
        // be in its place first. At a height of 480 the glass starts at 310 and its tile at y =
        // -310.
        if (background_)
            glass_->setTileGrid(background_->bounds(glass_.get()));
        auto accent = addChild(std::make_shared<Quad>(width, 3, kLinkColor));
        accent->setY(glassTop - 3);
    }

    // A card stretched from the nine-slice rounded box.
    if (auto box = assets.getTexture("rounded-box-r16")) {
        card_ = addChild(std::make_shared<Image>(box));
        // The corners keep 18 on every side and only the middle stretches, so the texture has to
        // be larger than 36 both ways.
        card_->setScale9Grid(Rectangle(18, 18, box->width() - 36, box->height() - 36));
        card_->setPosition(15, glassTop + 15);
        card_->setWidth(width - 30);
        card_->setHeight(90);
        card_->addEventListener(Event::TOUCH, [this](Event& e) {
            auto& touch = static_cast<TouchEvent&>(e);
            // Reacts when the finger lifts, so one tap toggles the colour once however long it is
            // held.
            if (touch.getTouch(card_.get(), TouchPhase::Ended)) {
                cardTinted_ = !cardTinted_;
                card_->setColor(cardTinted_ ? 0xFFE9A8 : Color::WHITE);
                platform::Log::write("[Info] Card tapped");
            }
        });
    }
    auto title = addChild(std::make_shared<TextField>(width - 60, 34, "Image #12", format("Ubuntu-R", 28, Color::BLACK)));
    title->setPosition(30, glassTop + 24);
    // The texts are siblings lying over the card, not its children: if they could be touched, a
    // tap on them would not reach the card's listener.
    title->setTouchable(false);
    auto subtitle = addChild(std::make_shared<TextField>(width - 60, 28, "Find 5 differences!",
                                                         format("Ubuntu-L", 20, 0x333333)));
    subtitle->setPosition(30, glassTop + 62);
    subtitle->setTouchable(false);

    // Icons in the link colour.
    const char* icons[] = {"settings-icon", "info-icon", "photo-icon", "plus-icon"};
    double x = 30;
    for (const char* name : icons) {
        if (auto texture = assets.getTexture(name)) {
            auto icon = addChild(std::make_shared<Image>(texture));
            icon->setColor(kLinkColor);
            icon->alignPivot(DisplayObject::Align::Start, DisplayObject::Align::Center);
            icon->setPosition(x, glassTop + 135);
            // x moves on only for an icon that exists, so a missing texture leaves no gap in the
            // row.
            x += icon->width() + 18;
        }
    }

    auto marked = addChild(std::make_shared<TextField>(width - 30, 24,
                                                       "<b>Bold</b>, <font color='#FFC30B'>golden</font> &amp; plain",
                                                       format("Ubuntu-R", 16, Color::WHITE, HorizontalAlign::Right)));
    marked->setHtmlText(true);
    marked->setPosition(15, glassTop - 30);

    // A ring that hops for ever, and a spinner that steps 30 degrees every 0.1 s.
    if (auto star = assets.getTexture("starfish")) {
        auto image = addChild(std::make_shared<Image>(star));
        image->alignPivot();
        image->setScale(0.5);
        image->setPosition(width / 2, 60);
        // Down from 60 to 110 in 0.6 s and back in another 0.6 s, which matches the 1.2 s of the
        // scaling tween below. The two can run together because they change different properties.
        juggler.tween(image, 0.6, Transitions::EASE_OUT)->animate(DisplayProperty::Y, 110).setRepeatCount(0).setReverse(true);
        juggler.tween(image, 1.2, game::Animations::JUMP)->scaleTo(0.65).setRepeatCount(0);
    }
    if (auto spinner = assets.getTexture("progress-indicator")) {
        auto image = addChild(std::make_shared<Image>(spinner));
        image->alignPivot();
        image->setPosition(width - 40, 40);
        // The counter is shared so that it outlives the constructor and keeps its value between
        // calls. Twelve steps make a full turn in 1.2 s, then it starts again at 0.
        auto steps = std::make_shared<int>(0);
        juggler.repeatCall(0.1, [image, steps] {
            *steps = (*steps + 1) % 12;
            image->setRotation(*steps * std::numbers::pi / 6);
        });
    }

    // Added last, so the counter is drawn over everything else.
    stats_ = addChild(std::make_shared<TextField>(200, 20, "", format("Ubuntu-R", 12, Color::WHITE)));
    stats_->setPosition(8, 8);
    stats_->setTouchable(false);
}

void DemoScene::showDrawCalls(int drawCalls)
{
    stats_->setText("draw calls: " + std::to_string(drawCalls));
}

} // namespace demo
