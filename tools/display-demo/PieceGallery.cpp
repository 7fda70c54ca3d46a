/*
 * Builds small scenes that each show one part of the display framework and saves a picture of each
 * as a PNG. The constructor registers a name and a build method per piece; shoot gives each piece
 * an empty container under the framework's root, lets it build, takes the screenshot and clears
 * up. Most pieces end by running the clock through frames or swipe, so that layout, particles and
 * throws have reached the wanted moment. The pieces share one framework, with its stage, juggler,
 * touches and keyboard, so whatever a piece starts there lives on until something ends it.
 */
#include "display-demo/PieceGallery.h"

#include "platform/display/filters/BlurFilter.h"
#include "platform/display/scene/Container3D.h"
#include "platform/display/styles/DistanceFieldStyle.h"
#include "platform/display/filters/DropShadowFilter.h"
#include "platform/display/scene/FragmentFilter.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/scene/Image.h"
#include "platform/display/scene/Light.h"
#include "platform/display/styles/LightStyle.h"
#include "platform/display/styles/MaskStyle.h"
#include "platform/display/particles/ParticleSystem.h"
#include "platform/display/scene/Quad.h"
#include "platform/display/framework/RenderTexture.h"
#include "platform/display/scene/Stage.h"
#include "platform/display/text/TextField.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/PagedList.h"
#include "platform/ui/ScrollContainer.h"
#include "platform/ui/TextInput.h"

#include <cmath>
#include <numbers>

namespace demo {

using namespace display;

namespace {
// The pieces place their objects by fixed coordinates for a screen of this size.
constexpr double kWidth = 320, kHeight = 480;
// Time passes in these fixed steps and not by the wall clock, so a slow machine catches an
// animation at the same moment as a fast one.
constexpr double kFrame = 1.0 / 60;
constexpr Rgb kRingGold = 0xFFC30B;
constexpr Rgb kLinkColor = 0x0068A6;
constexpr double kPi = std::numbers::pi;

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

// Adds a label that lets touches through to whatever lies beneath it, such as the list a swipe is
// meant for. The field is returned for callers that go on to change it.
std::shared_ptr<TextField> text(Container& parent, const std::string& s, double x, double y, double w, double h,
                                const TextFormat& f)
{
    auto field = parent.addChild(std::make_shared<TextField>(w, h, s, f));
    field->setPosition(x, y);
    field->setTouchable(false);
    return field;
}

void caption(Container& scene, const std::string& s, Rgb color = Color::WHITE)
{
    text(scene, s, 10, 8, kWidth - 20, 22, format("Ubuntu-R", 15, color));
}
} // namespace

PieceGallery::PieceGallery(const AssetManager& assets, Framework& framework) : assets_(assets), framework_(framework)
{
    // Each entry's closure holds a pointer to this gallery, so a copied or moved gallery would
    // still build through the old object.
    auto add = [this](const char* name, void (PieceGallery::*build)(Container&)) {
        pieces_.push_back({name, [this, build](Container& scene) { (this->*build)(scene); }});
    };
    // The order here is the order of names and of the pictures taken. A name also serves as the
    // PNG's file name, so it must be unique and fit for a path.
    add("masks", &PieceGallery::masks);
    add("filters", &PieceGallery::filters);
    add("distance-field", &PieceGallery::distanceField);
    add("lights-3d", &PieceGallery::lights3D);
    add("particles", &PieceGallery::particles);
    add("render-texture", &PieceGallery::renderTexture);
    add("scroll-container", &PieceGallery::scrollContainer);
    add("paged-list", &PieceGallery::pagedList);
    add("layout-groups", &PieceGallery::layoutGroups);
    add("text-input", &PieceGallery::textInput);
    add("stats", &PieceGallery::stats);
    add("lost-context", &PieceGallery::lostContext);
}

std::vector<std::string> PieceGallery::names() const
{
    std::vector<std::string> out;
    for (auto& p : pieces_)
        out.push_back(p.name);
    return out;
}

// Advances the framework by whole frames until the given time is covered; zero or less does
// nothing. The tiny tolerance absorbs rounding in the summed steps: 0.3 s is 18 frames, and
// without it a sum just short of 0.3 would add a nineteenth.
void PieceGallery::frames(double seconds)
{
    for (double t = 0; t < seconds - 1e-9; t += kFrame)
        framework_.advanceTime(kFrame);
}

// Plays one finger's drag. Every touch event is followed by a frame, so that the framework sees
// each position as a separate movement in time and can derive a speed from it. With lift false the
// finger stays down at the end point, and whatever it drags stays held.
void PieceGallery::swipe(double x0, double y0, double x1, double y1, double seconds, bool lift)
{
    auto& touches = framework_.touchProcessor();
    touches.enqueue(1, TouchPhase::Began, x0, y0);
    frames(kFrame);
    // At least one movement, however short the time. 0.15 s makes 9 steps and 0.4 s makes 24; the
    // last one lands exactly on the end point because i equals steps.
    int steps = std::max(1, int(seconds / kFrame));
    for (int i = 1; i <= steps; ++i) {
        touches.enqueue(1, TouchPhase::Moved, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        frames(kFrame);
    }
    if (lift) {
        touches.enqueue(1, TouchPhase::Ended, x1, y1);
        frames(kFrame);
    }
}

// Shoots every piece, or just the one named by only, and returns the paths written. A name that
// matches no piece gives an empty list, as does a root that is not a container; in the latter case
// not even the folder is created.
std::vector<std::filesystem::path> PieceGallery::shoot(const std::filesystem::path& folder, const std::string& only)
{
    std::vector<std::filesystem::path> written;
    auto* root = dynamic_cast<Container*>(framework_.root());
    if (!root)
        return written;
    platform::FileSystem::createDirectories(folder);
    for (auto& piece : pieces_) {
        if (!only.empty() && piece.name != only)
            continue;
        // The colour belongs to the stage, not to the scene, so it is set anew for every piece.
        framework_.stage().setColor(0x202830);
        auto scene = root->addChild(std::make_shared<Container>());
        piece.build(*scene);
        platform::Bitmap shot = framework_.screenshot();
        // Every fourth byte, from the fourth on, is a pixel's alpha. Setting it to 255 keeps the
        // PNG from showing through wherever blending left less than full alpha.
        for (std::size_t i = 3; i < shot.pixels.size(); i += 4)
            shot.pixels[i] = 255;
        auto path = folder / (piece.name + ".png");
        platform::FileSystem::writeFileAtomic(path, platform::ImageCodec::encodePng(shot));
        written.push_back(path);
        // The overlay and the juggler belong to the framework and would outlast the scene:
        // particle systems added to the juggler would go on running during the next piece. The
        // purge removes everything from that juggler, including animations added by other code.
        framework_.setShowStats(false);
        framework_.juggler().purge();
        scene->removeFromParent(display::Dispose::Yes);
    }
    return written;
}

// Photo, a cover folded away by a mesh mask; rings in a clipped stack inside a clipped
// card (two nested masks); a pack torn open by an inverted mask of torn strips.
void PieceGallery::masks(Container& scene)
{
    auto photo = scene.addChild(std::make_shared<Image>(assets_.getTexture("title")));
    photo->setHeight(kHeight);
    photo->setScaleX(photo->scaleY());
    photo->setX((kWidth - photo->width()) / 2);
    caption(scene, "Masks: a mesh, two nested, inverted strips");

    // The level's cover, its top corners lowered as it folds away.
    auto cover = scene.addChild(std::make_shared<Quad>(140, 120, Color::fromHsv(0.58, 0.1, 0.9)));
    cover->setPosition(15, 40);
    auto fold = std::make_shared<Quad>(140, 120);
    // Points 0 and 1 are the quad's top corners; the bottom two stay at y = 120. The mask is thus
    // a slanted shape 90 high on the left and 35 on the right.
    fold->editVertexData().setPoint(0, 0, 30);   // left side lowered by 30
    fold->editVertexData().setPoint(1, 140, 85);  // right side by 85
    // The points were edited directly, so the quad has to be told before it is drawn.
    fold->setVertexDataChanged();
    cover->setMask(fold);

    // A card clipped to itself, holding a ring stack clipped to the card's lower part.
    auto card = scene.addChild(std::make_shared<Container>());
    card->setPosition(165, 40);
    card->addChild(std::make_shared<Quad>(140, 120, Color::fromHsv(0.1, 0.1, 0.9)));
    // A mask lies in the coordinates of the object it clips, so this one covers the card exactly
    // without being moved.
    card->setMask(std::make_shared<Quad>(140, 120));
    auto stack = card->addChild(std::make_shared<Container>());
    // Covers y = 40 to 120 of the card. The rings show only where this mask and the card's own
    // overlap.
    auto stackMask = std::make_shared<Quad>(140, 80);
    stackMask->setY(40);
    stack->setMask(stackMask);
    auto style = std::make_shared<DistanceFieldStyle>(0.125);
    style->setupOutline(0.15, Color::BLACK);
    for (int k = 0; k < 12; ++k) {
        auto ring = stack->addChild(std::make_shared<Image>(assets_.getTexture("df-ring")));
        ring->setColor(kRingGold);
        ring->setStyle(style);
        ring->alignPivot();
        // Each ring sits 3 higher than the one before and is drawn over it: the centres run from y
        // = 100 up to 67.
        ring->setPosition(105, 100 - 3 * k);
    }
    auto falling = stack->addChild(std::make_shared<Image>(assets_.getTexture("df-ring")));
    falling->setColor(kRingGold);
    falling->setStyle(style);
    falling->alignPivot();
    falling->setPosition(105, 40);  // half above the stack's mask: its top is cut
    text(*card, "+12", 10, 90, 60, 20, format("Ubuntu-L", 16, Color::BLACK));

    // Cards behind a pack, the pack's top torn away: an inverted mask of two strips
    // whose torn edge is the ripped paper's transparency (the mask style).
    auto title = assets_.getTexture("title");
    // The frames stand at x = 57, 129 and 201, the middle one 18 lower, and are turned by -0.08, 0
    // and 0.08 radians.
    for (int i = 0; i < 3; ++i) {
        auto frame = scene.addChild(std::make_shared<Quad>(76, 76, Color::WHITE));
        frame->setPosition(57 + 72 * i, 200 + 18 * (i % 2));
        frame->setRotation(0.08 * (i - 1));
        // The three cut-outs begin at (490, 320), (560, 360) and (630, 400) in the photo, 200 x
        // 200 each.
        auto thumb = scene.addChild(std::make_shared<Image>(
            Texture::fromTexture(title, {560.0 + 70 * (i - 1), 360.0 + 40 * (i - 1), 200, 200})));
        thumb->resize(70, 70);
        thumb->setPosition(frame->x() + 3, frame->y() + 3);
        thumb->setRotation(frame->rotation());
    }
    auto pack = scene.addChild(std::make_shared<Container>());
    pack->setPosition(70, 180);
    auto artwork = pack->addChild(std::make_shared<Image>(assets_.getTexture("image-pack")));
    auto strips = std::make_shared<Container>();
    auto paper = assets_.getTexture("ripped-paper");
    auto maskStyle = std::make_shared<MaskStyle>();
    const double w = artwork->width();
    // Both strips start at the pack's top edge, the first 60 high and the second 120, so the
    // second one reaches below the first.
    for (int row = 0; row < 2; ++row) {
        double h = 60.0 * (row + 1);
        // The torn paper keeps its own height at the strip's lower end, and the part above it is
        // filled by stretching the texture's top edge, hence the two equal v values. With paper 40
        // high, the second strip has upper = 80 and the tear between 80 and 120. Paper taller than
        // the strip gives upper = 0 and is squeezed into the strip's height.
        double upper = std::max(0.0, h - paper->height());
        VertexData v(6);
        const double xs[2] = {0, w}, ys[3] = {0, upper, h}, vs[3] = {0, 0, 1};
        // The lower strip is pulled out 60 % of the way: its right side and its
        // texture's end stop there.
        const double visible = row == 0 ? 1 : 0.6;
        // Six points in two columns and three rows: k % 2 picks the side, k / 2 the row. The right
        // side and its texture coordinate are cut by the same factor, so a shorter strip shows
        // less paper instead of squeezed paper.
        for (int k = 0; k < 6; ++k) {
            v.setPoint(std::size_t(k), xs[k % 2] * (k % 2 ? visible : 1), ys[k / 2]);
            v.setTexCoords(std::size_t(k), k % 2 ? visible : 0, vs[k / 2]);
        }
        IndexData idx;
        // The two quads share points 2 and 3, so no seam can open between the plain part and the
        // tear.
        idx.addQuad(0, 1, 2, 3);
        idx.addQuad(2, 3, 4, 5);
        auto strip = strips->addChild(std::make_shared<Mesh>(std::move(v), std::move(idx), paper));
        strip->setStyle(maskStyle);
        if (row == 0) {
            // Mirroring about x = 0 throws the strip to the left of the pack; moving it by w
            // brings it back over the pack.
            strip->setScaleX(-1);  // even rows grow from the right
            strip->setX(w);
        }
    }
    // Inverted, the mask hides the pack where the strips are opaque: the top 60 across the full
    // width, and down to 120 in the left 60 %.
    pack->setMask(strips, true);
    text(scene, "cover folds", 15, 165, 140, 20, format("Ubuntu-R", 13, Color::WHITE));
    text(scene, "rings clipped twice", 165, 165, 140, 20, format("Ubuntu-R", 13, Color::WHITE));
    frames(kFrame);
}

// The logo's cached glow, live frosted glass, a card's drop shadow, and a translucent
// card drawn as one piece beside one drawn child by child.
void PieceGallery::filters(Container& scene)
{
    auto photo = scene.addChild(std::make_shared<Image>(assets_.getTexture("title")));
    photo->setHeight(kHeight);
    photo->setScaleX(photo->scaleY());
    photo->setX((kWidth - photo->width()) / 2);
    caption(scene, "Filters: glow, blur, shadow, one piece");

    auto logo = text(scene, "Quibly!", 0, 0, 10, 10, format("Otago", 12, 0x9E0000));
    // The 10 x 10 box is only a start: the field has to fit itself to its text before its width is
    // measured for the scale. The logo ends up 288 wide, 90 % of 320, which leaves 16 on either
    // side.
    logo->setAutoSize(TextAutoSize::Both);
    logo->setScale(std::min(0.9 * kWidth, 500.0) / logo->width());
    logo->setPosition((kWidth - logo->width()) / 2, 34);
    auto glow = DropShadowFilter::glow(Color::WHITE, 0.5, 1);
    glow->cache();
    logo->setFilter(glow);

    // Frosted glass: the photo behind the strip, blurred as it is drawn.
    auto strip = scene.addChild(std::make_shared<Container>());
    strip->setY(150);
    auto behind = strip->addChild(std::make_shared<Image>(assets_.getTexture("title")));
    behind->setScale(photo->scaleY());
    // The strip lies at y = 150, so -150 inside it puts this copy right over the photo, at the
    // same scale.
    behind->setPosition(photo->x(), -150);
    strip->setMask(std::make_shared<Quad>(kWidth, 90));
    auto blurred = std::make_shared<BlurFilter>(3);
    // The filter sits on the photo inside the strip and not on the strip, so the strip's edge and
    // its text stay sharp.
    behind->setFilter(blurred);
    text(*strip, "frosted glass, blurred live", 10, 35, kWidth - 20, 20, format("Ubuntu-R", 15, Color::BLACK));

    auto cardTexture = assets_.getTexture("rounded-box-r16");
    auto makeCard = [&](double x, double y, const std::string& label) {
        auto card = scene.addChild(std::make_shared<Container>());
        card->setPosition(x, y);
        auto box = card->addChild(std::make_shared<Image>(cardTexture));
        box->setScale9Grid(Rectangle(18, 18, 12, 12));
        box->resize(130, 90);
        auto icon = card->addChild(std::make_shared<Image>(assets_.getTexture("photo-icon")));
        icon->setColor(kLinkColor);
        icon->setPosition(15, 15);
        text(*card, label, 10, 55, 110, 30, format("Ubuntu-R", 13, Color::BLACK));
        return card;
    };
    auto shadowed = makeCard(95, 260, "drop shadow");
    // A distance of 4 at 45 degrees moves the shadow about 2.8 to the right and 2.8 down.
    shadowed->setFilter(std::make_shared<DropShadowFilter>(4, kPi / 4, Color::BLACK, 0.5, 1));
    auto loose = makeCard(20, 370, "child by child");
    // Each child is blended at half alpha on its own, so the box shows through the icon and the
    // text.
    loose->setAlpha(0.5);
    auto piece = makeCard(170, 370, "as one piece");
    piece->setAlpha(0.5);
    // A plain filter changes no colours, but it makes the card render into a texture first. Alpha
    // is then applied once to the finished picture, and the box no longer shows through its
    // contents.
    piece->setFilter(std::make_shared<FragmentFilter>());
    frames(kFrame);
}

// The ring graphic at several sizes and the three markers, all from one texture.
void PieceGallery::distanceField(Container& scene)
{
    scene.addChild(std::make_shared<Quad>(kWidth, kHeight, 0xF4F4F4));
    caption(scene, "Distance field: sharp at every size", Color::BLACK);
    // Places one ring by its centre, with a style of its own, so each size can be drawn with
    // settings that suit it.
    auto make = [&](double x, double y, double scale, Rgb tint) {
        auto ring = scene.addChild(std::make_shared<Image>(assets_.getTexture("df-ring")));
        auto style = std::make_shared<DistanceFieldStyle>(0.125);
        style->setupOutline(0.15, Color::BLACK);
        ring->setStyle(style);
        ring->setColor(tint);
        ring->alignPivot();
        ring->setScale(scale);
        ring->setPosition(x, y);
    };
    make(40, 90, 0.5, kRingGold);
    make(90, 90, 1, kRingGold);
    make(170, 100, 2, kRingGold);
    make(160, 300, 6, kRingGold);
    // Three tints of the same ring, placed in the order of the words in the label below them.
    make(60, 430, 1.5, 0xFFC30B);
    make(160, 430, 1.5, 0xDEDEDE);
    make(260, 430, 1.5, 0xFF7D1B);
    text(scene, "found   wildcard   missed", 0, 452, kWidth, 20, format("Ubuntu-L", 13, 0x333333, HorizontalAlign::Center));
    frames(kFrame);
}

// The image pack as the shop shows it: tilted in 3D, lit by an ambient and a
// directional light, over its shadow; a second pack turned further away is darker.
void PieceGallery::lights3D(Container& scene)
{
    framework_.stage().setFieldOfView(0.75);
    auto back = scene.addChild(std::make_shared<Image>(assets_.getTexture("title-blurred")));
    back->setHeight(kHeight);
    back->setScaleX(back->scaleY());
    back->setX((kWidth - back->width()) / 2);
    caption(scene, "3D container lit by two lights");
    scene.addChild(std::make_shared<Light>(Light::Kind::Ambient));
    auto sun = scene.addChild(std::make_shared<Light>(Light::Kind::Directional));
    sun->setRotationY(-kPi / 2);
    sun->setRotation(kPi / 2);
    auto style = std::make_shared<LightStyle>(0.3, 0.7, 0.3, 18);
    // Adds a shadow and then the pack, so that the shadow lies behind it. The shadow's offset
    // grows with the scale: at 0.9 the pack centred on y = 190 has its shadow at 302.
    auto pack = [&](double x, double y, double scale, double turn) {
        auto shadow = scene.addChild(std::make_shared<Image>(assets_.getTexture("shadow")));
        shadow->setAlpha(0.65);
        shadow->setScale(scale);
        shadow->alignPivot();
        shadow->setPosition(x, y + 130 * scale - 5);
        // The tilt is set on the 3D container; the image inside only centres itself, so the pack
        // turns about its own middle.
        auto space = scene.addChild(std::make_shared<Container3D>());
        space->setPosition(x, y);
        space->setScale(scale);
        space->setRotationX(-0.15);
        space->setRotationY(turn);
        auto artwork = space->addChild(std::make_shared<Image>(assets_.getTexture("image-pack")));
        artwork->alignPivot();
        artwork->setStyle(style);
    };
    // Turns of 0.2 and -0.9 radians, about 11 and 52 degrees.
    pack(110, 190, 0.9, 0.2);
    pack(245, 330, 0.6, -0.9);
    frames(kFrame);
}

// Sparkles in black and white as hints, falling confetti and flashlights, from the
// game's configurations, after a second and a half.
void PieceGallery::particles(Container& scene)
{
    auto photo = scene.addChild(std::make_shared<Image>(assets_.getTexture("title")));
    photo->setHeight(kHeight);
    photo->setScaleX(photo->scaleY());
    photo->setX((kWidth - photo->width()) / 2);
    caption(scene, "Particles: sparkles, confetti, flashes");
    auto make = [&](const char* name) {
        // A missing configuration is replaced by an empty object, so that a null pointer is never
        // followed.
        const nlohmann::json* config = assets_.getObject(name);
        auto system = scene.addChild(
            std::make_shared<ParticleSystem>(ParticleConfig::fromJson(config ? *config : nlohmann::json::object()),
                                             assets_.getTexture(name)));
        // A particle system emits and moves only while a juggler advances it; being a child of the
        // scene just gets it drawn.
        framework_.juggler().add(system);
        return system;
    };
    // Two systems at the same spot, one black and one white. The end colour differs from the start
    // only in its alpha, so particles fade out without changing shade.
    for (int i = 0; i < 2; ++i) {
        auto sparkles = make("sparkles");
        // 480 / 2 / 7 is about 34, the spread to each side of the emitter.
        sparkles->config().sourcePositionVariance = {kHeight / 2 / 7, kHeight / 2 / 7};
        double shade = i == 0 ? 0 : 1;
        sparkles->config().startColor = {shade, shade, shade, 1};
        sparkles->config().endColor = {shade, shade, shade, 0};
        sparkles->setEmitterPosition(90, 330);
        sparkles->start(2);
    }
    auto confetti = make("confetti");
    // Starts 4 above the visible area and spreads 160 to each side, so the confetti falls in from
    // beyond the top edge across the whole width.
    confetti->setEmitterPosition(kWidth / 2, -4);
    confetti->config().sourcePositionVariance = {kWidth / 2, 0};
    confetti->start();
    auto flashes = make("flashlights");
    flashes->setEmitterPosition(kWidth / 2, kHeight / 2);
    flashes->config().sourcePositionVariance = {kWidth / 2, kHeight / 2};
    flashes->start();
    frames(1.5);
}

// The pack's label drawn once into a texture (artwork and text), shown as one image.
void PieceGallery::renderTexture(Container& scene)
{
    caption(scene, "Render texture: a label drawn once");
    auto artworkTexture = assets_.getTexture("image-pack");
    // Using the artwork's size and scale gives the copy as many pixels as the original.
    auto label = RenderTexture::create(artworkTexture->width(), artworkTexture->height(), artworkTexture->scale());
    {
        // This container never joins the stage. It is needed only until draw has put its contents
        // into the texture, after which it can be disposed of while the images below use the
        // texture.
        Container picture;
        picture.addChild(std::make_shared<Image>(artworkTexture));
        auto line = picture.addChild(std::make_shared<TextField>(
            artworkTexture->width() - 18, 20, "Contains 5 random images!",
            format("Ubuntu-R", 16, 0xF4E73E, HorizontalAlign::Right)));
        // Lets the text shrink if it is too wide for the label.
        line->setAutoScale(true);
        line->setPosition(9, 226);
        label->draw(picture);
        picture.dispose();
    }
    for (int i = 0; i < 2; ++i) {
        auto shown = scene.addChild(std::make_shared<Image>(label));
        shown->setScale(i == 0 ? 1 : 0.5);
        shown->setPosition(i == 0 ? 20 : 215, i == 0 ? 60 : 140);
    }
    text(scene, "the same texture at half size", 205, 280, 110, 40, format("Ubuntu-L", 13, Color::WHITE));
    frames(kFrame);
}

// A leaderboard-like list in a scroll container with the game's thin scroll bar,
// caught in the middle of a throw.
void PieceGallery::scrollContainer(Container& scene)
{
    caption(scene, "Scroll container: thrown, mid-flight");
    auto panel = scene.addChild(std::make_shared<Quad>(280, 380, 0xE8E8EE));
    panel->setPosition(20, 50);
    auto list = scene.addChild(std::make_shared<ui::ScrollContainer>(269, 360));
    list->setPosition(30, 60);
    auto line = assets_.getTexture("line3pt");
    // The texture is captured by value, so the factory still has it after this method has
    // returned.
    list->setScrollBarFactory([line] {
        // The 3-point line turned upright, its middle half stretched along its length.
        auto thumb = std::make_shared<Image>(line);
        thumb->setScale9Grid(Rectangle(line->width() / 4, 0, line->width() / 2, line->height()));
        thumb->setColor(Color::BLACK);
        thumb->setAlpha(0.5);
        thumb->setRotation(kPi / 2);
        // The image is turned by 90 degrees, so its own width runs down the screen: the bar's
        // length goes into the width and the thickness stays as it was.
        return std::make_shared<ui::ScrollBar>(thumb, [](DisplayObject& t, double length) {
            auto& image = static_cast<Image&>(t);
            image.resize(length, image.quadHeight());
        });
    });
    // Forty rows of 26 make about 1040 of content in a view 360 high, enough to throw. White
    // stripes lie under every second row, and each is added before its texts so that it stays
    // behind them.
    for (int i = 0; i < 40; ++i) {
        double y = i * 26;
        if (i % 2 == 0)
            list->content().addChild(std::make_shared<Quad>(260, 26, Color::WHITE))->setY(y);
        text(list->content(), std::to_string(i + 1) + ". Player " + std::to_string(100 + i * 7), 8, y + 4, 180, 20,
             format("Ubuntu-L", 15, Color::BLACK));
        text(list->content(), std::to_string(20000 - i * 313), 160, y + 4, 92, 20,
             format("Ubuntu-R", 15, Color::BLACK, HorizontalAlign::Right));
    }
    // Has to follow the last row and come before the swipe, so that the list knows how far it can
    // scroll.
    list->layoutContent();
    // 180 points upwards in 9 frames is 20 a frame, or 1200 a second, when the finger lifts. The
    // 0.3 s after it let the list coast without coming to rest.
    swipe(150, 380, 150, 200, 0.15, true);
    frames(0.3);
}

// Photos one per page, dragged halfway to the next page (the finger still down), so
// both pages show.
void PieceGallery::pagedList(Container& scene)
{
    caption(scene, "Paged list: between two pages");
    auto title = assets_.getTexture("title");
    // One page of the list. The constructor makes the image and the number once, and setItem fills
    // them, so a page can be given another item without being rebuilt.
    class PhotoPage : public ui::ItemRenderer {
    public:
        explicit PhotoPage(std::shared_ptr<Texture> photo) : photo_(std::move(photo))
        {
            image_ = addChild(std::make_shared<Image>(photo_));
            number_ = addChild(std::make_shared<TextField>(300, 240, "", format("Ubuntu-B", 64, Color::WHITE,
                                                                                 HorizontalAlign::Center)));
            number_->setPosition(10, 0);
            number_->setAlpha(0.8);
        }

    protected:
        // Each item is a part of the photo, around one of these centres (of 1280).
        void setItem(int index, const EventData& item) override
        {
            static const Point centres[] = {{705, 453}, {300, 260}, {1000, 200}, {640, 900}, {380, 640}};
            // The remainder keeps any item that is not negative within the five centres.
            Point c = centres[std::size_t(item.toInt()) % std::size(centres)];
            // Item 0 shows the area from (505, 293), 400 x 320. That has the same proportions as
            // the 300 x 240 it is shown at, so nothing is distorted. A new centre must stay 200
            // from the photo's sides and 160 from its top and bottom.
            image_->setTexture(Texture::fromTexture(photo_, {c.x - 200, c.y - 160, 400, 320}));
            image_->resize(300, 240);
            image_->setX(10);
            number_->setText("#" + std::to_string(index + 1));
        }

    private:
        std::shared_ptr<Texture> photo_;
        std::shared_ptr<Image> image_;
        std::shared_ptr<TextField> number_;
    };
    auto list = scene.addChild(
        std::make_shared<ui::PagedList>(kWidth, 240, [title] { return std::make_shared<PhotoPage>(title); }));
    list->setY(80);
    list->setItems({0, 1, 2, 3, 4});
    // Pages count from 0, so this is the second one; the items have to be set before it can be
    // chosen.
    list->setCurrentPage(1);
    text(scene, "page 2 of 5, dragged 40 % towards page 3", 10, 340, kWidth - 20, 40,
         format("Ubuntu-L", 15, Color::WHITE));
    // From x = 250 to 122 is 128 points, 40 % of the page width of 320. The finger is not lifted,
    // since that would let the list settle on a page. The frames run by the swipe are all this
    // piece needs.
    swipe(250, 200, 122, 200, 0.4, false);
}

// A flowed row of buttons that wraps, centred; a column of rows; a row of three.
void PieceGallery::layoutGroups(Container& scene)
{
    caption(scene, "Layout groups: flow, column, row");
    auto box = assets_.getTexture("rounded-box-r16");
    // The text field comes first because its automatic width decides the size of the box: 18 on
    // either side of the text. The box is still added to the button first, so that the text is
    // drawn over it.
    auto button = [&](const std::string& label) {
        auto b = std::make_shared<Container>();
        auto field = std::make_shared<TextField>(
            10, 36, label, format("Ubuntu-R", 16, kLinkColor, HorizontalAlign::Left, VerticalAlign::Center));
        field->setAutoSize(TextAutoSize::Horizontal);
        auto back = b->addChild(std::make_shared<Image>(box));
        back->setScale9Grid(Rectangle(18, 18, 12, 12));
        back->resize(field->width() + 36, 36);
        b->addChild(field)->setX(18);
        return b;
    };
    ui::LayoutOptions flow;
    flow.direction = ui::LayoutDirection::Flow;
    flow.width = 300;
    flow.gap = 8;
    flow.rowGap = 8;
    flow.align = ui::LayoutAlign::Center;
    auto flowed = scene.addChild(std::make_shared<ui::LayoutGroup>(flow));
    flowed->setPosition(10, 50);
    for (const char* label : {"All Players", "Friends", "Club Members", "All Time", "This Week", "Today", "Retry"})
        flowed->addChild(button(label));
    // Called once after all buttons are in, since their widths decide where the rows break within
    // 300.
    flowed->layout();

    // The direction is left at its default here.
    ui::LayoutOptions column;
    column.gap = 5;
    column.width = 300;
    column.align = ui::LayoutAlign::Center;
    auto rows = scene.addChild(std::make_shared<ui::LayoutGroup>(column));
    rows->setPosition(10, 200);
    for (const char* label : {"Show Stats", "Reset Player", "Add 100 Rings"})
        rows->addChild(button(label));
    rows->layout();

    ui::LayoutOptions row;
    row.direction = ui::LayoutDirection::Horizontal;
    row.gap = 30;
    row.align = ui::LayoutAlign::Center;
    auto icons = scene.addChild(std::make_shared<ui::LayoutGroup>(row));
    for (const char* name : {"settings-icon", "info-icon", "photo-icon"}) {
        auto icon = icons->addChild(std::make_shared<Image>(assets_.getTexture(name)));
        icon->setColor(kLinkColor);
    }
    // The icons must be laid out before the group's width is used to centre it.
    icons->layout();
    icons->setPosition((kWidth - icons->width()) / 2, 380);
    frames(kFrame);
}

// The name dialog's input: the input box, a typed name with a selection, the cursor;
// a second input with an input method's composition underlined.
void PieceGallery::textInput(Container& scene)
{
    caption(scene, "Text input: selection, cursor, composition");
    auto card = scene.addChild(std::make_shared<Image>(assets_.getTexture("rounded-box-r16")));
    card->setScale9Grid(Rectangle(18, 18, 12, 12));
    card->setColor(0xF0EFF5);
    card->resize(280, 230);
    card->setPosition(20, 60);
    text(scene, "Enter your name:", 40, 80, 240, 24, format("Ubuntu-L", 20, Color::BLACK, HorizontalAlign::Center));
    auto box = assets_.getTexture("input-box");
    auto make = [&](double y) {
        auto input = scene.addChild(std::make_shared<ui::TextInput>(240, 30));
        input->setPosition(40, y);
        // The 24 x 14 middle stretches with the input while the 8 wide borders keep their shape.
        input->setBackground(box, Rectangle(8, 8, 24, 14));
        input->setPadding(10, 10);
        input->setMaxChars(14);
        input->setTextFormat(format("Ubuntu-L", 16, Color::BLACK));
        return input;
    };
    auto named = make(125);
    // Typed text and keys go to the input that has the focus, so the first input is finished
    // before the second one takes it over.
    named->setFocus(true);
    // The name has exactly 14 characters, the limit set above, so all of it fits.
    framework_.dispatchTextInput("Anna Lindqvist");
    // Eight steps to the left with shift held, from the end of the text, select its last eight
    // characters and leave the cursor after the sixth.
    for (int i = 0; i < 8; ++i)
        framework_.dispatchKey(Event::KEY_DOWN, Keyboard::LEFT, 0, {.shift = true});
    auto composing = make(185);
    composing->setText("Li ");
    composing->setFocus(true);
    // The composition is 7 characters long and the cursor stands at its end. With the 3 characters
    // already there it makes 10, within the limit.
    framework_.dispatchTextEditing("mei hua", 7, 0);
    text(scene, "14 characters at most; the second one shows an input method's composition", 40, 230, 240, 50,
         format("Ubuntu-L", 12, 0x555555));
    frames(0.2);
}

// The statistics overlay of the debug panel over a busy scene.
void PieceGallery::stats(Container& scene)
{
    // This already runs 1.5 s, so the picture is taken 2.5 s after the systems start, when the
    // sparkles' 2 s of emission are over.
    particles(scene);
    framework_.setShowStats(true);
    frames(1.0);
}

// Textures from files, a distance-field ring, a render texture and a cached glow,
// drawn after the GPU context was thrown away and made anew.
void PieceGallery::lostContext(Container& scene)
{
    renderTexture(scene);
    auto ring = scene.addChild(std::make_shared<Image>(assets_.getTexture("df-ring")));
    auto style = std::make_shared<DistanceFieldStyle>(0.125);
    style->setupOutline(0.15, Color::BLACK);
    ring->setStyle(style);
    ring->setColor(kRingGold);
    ring->setScale(2);
    ring->setPosition(225, 340);
    auto glowing = text(scene, "restored", 20, 400, 180, 40, format("Ubuntu-B", 26, Color::BLACK));
    auto glow = DropShadowFilter::glow(Color::WHITE, 1, 1);
    glow->cache();
    glowing->setFilter(glow);
    // Everything is drawn once first, so that the textures and the cached glow exist on the GPU
    // when the context is lost. Without this the piece would show things being made for the first
    // time, not restored.
    framework_.render();
    framework_.handleLostContext();
    // Added after the loss, so this label is created entirely in the new context, beside the
    // objects that had to be restored.
    text(scene, "after a lost GPU context", 20, 440, 280, 24, format("Ubuntu-L", 15, Color::WHITE));
}

} // namespace demo
