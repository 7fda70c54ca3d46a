/*
 * Adds particle effects and a changing frame colour to an ordinary dialog. The effects join the
 * dialog's juggler through one helper, the confetti while the background is built and the flashes
 * once the base class has set up the dialog. The same juggler's elapsed time gives the frame its
 * hue, which is worked out anew on each advance, so no colour state is kept beside the frame
 * itself.
 */
#include "game/modals/TriumphDialog.h"

#include "game/base/Helpers.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/kit/KitHelpers.h"
#include "platform/display/particles/ParticleSystem.h"
#include "platform/display/scene/Image.h"
#include "platform/display/text/TextField.h"

#include <cmath>

namespace game {

namespace {
constexpr double kTitleHeight = 20;
}

TriumphDialog::TriumphDialog(std::string bonusModeName, int numNewImages)
    : Dialog({BUTTON_OK}), bonusModeName_(std::move(bonusModeName)), numNewImages_(numNewImages)
{
}

// Returns null when there is no particle system of that name, so callers test the result before
// adding it to a container. Position and spread are set before the start, so that the first
// particles already use them.
std::shared_ptr<display::ParticleSystem> TriumphDialog::startParticles(const char* name, double x, double y,
                                                                       double varianceX, double varianceY)
{
    auto particles = Assets::createParticleSystem(name);
    if (!particles)
        return nullptr;
    particles->setEmitterPosition(x, y);
    particles->config().sourcePositionVariance = {varianceX, varianceY};
    particles->start();
    juggler().add(particles);
    return particles;
}

std::shared_ptr<display::DisplayObject> TriumphDialog::createBackground(double width, double height)
{
    auto backdrop = std::make_shared<display::Container>();
    backdrop->addChild(Modal::createBackground(width, height));
    auto texture = Assets::getTexture("confetti");
    // Half a texture above the top edge: a texture 20 high gives y = -10. The spread of width / 2
    // around the middle then covers 0 to width, with no vertical scatter.
    double top = texture ? -texture->height() / 2 : 0;
    if (auto confetti = startParticles("confetti", width / 2, top, width / 2, 0))
        backdrop->addChild(confetti);
    return backdrop;
}

void TriumphDialog::init(double width, double height)
{
    // The base class builds its children first, so the flashes added afterwards lie on top of
    // them.
    Dialog::init(width, height);
    if (auto flashlights = startParticles("flashlights", width / 2, height / 2, width / 2, height / 2))
        addChild(flashlights);
    Assets::playTriumphSound();
}

std::shared_ptr<display::DisplayObject> TriumphDialog::createFrame(double width, double height)
{
    frame_ = KitHelpers::createRoundedQuad(width, height);
    // Coloured at once, so the frame has its pale tint before the first advance of time.
    showFrameColor();
    return frame_;
}

void TriumphDialog::advanceTime(double time)
{
    // The host lets a dialog go when its fade-out ends on this clock: the colour comes
    // after that.
    auto alive = retained();
    Dialog::advanceTime(time);
    showFrameColor();
}

void TriumphDialog::showFrameColor()
{
    // advanceTime() calls this without knowing whether a frame has been made.
    if (!frame_)
        return;
    double turns = juggler().elapsedTime() / CYCLE_TIME;
    // Only the fraction of a turn counts as hue: after 3 seconds, 3 / 2 = 1.5 turns, less the
    // floor of 1, gives 0.5, half way round the circle.
    frame_->setColor(display::Color::fromHsv(turns - std::floor(turns), FRAME_SATURATION, FRAME_VALUE));
}

std::shared_ptr<display::DisplayObject> TriumphDialog::createTopArea(double width)
{
    auto area = std::make_shared<display::Container>();
    auto title = area->addChild(std::make_shared<display::TextField>(width, kTitleHeight, Config::getText("albumCompleted"),
                                                                     Config::TEXT_FORMAT_SMALL_REGULAR));
    title->setWordWrap(false);
    TextFormat format = Config::TEXT_FORMAT_TINY_LIGHT;
    format.horizontalAlign = display::HorizontalAlign::Left;
    double y = title->height();
    for (const std::string& line : {Config::getText("triumph_line_1"),
                                    Config::getText("triumph_line_2", bonusModeName_, numNewImages_),
                                    Config::getText("triumph_line_3")}) {
        auto paragraph = area->addChild(createFittedText(width, line, format));
        // Each paragraph starts one gap below the bottom of the one before. With the title 20
        // high, the first begins at 20 + 16 = 36.
        paragraph->setY(y + PARAGRAPH_GAP);
        y = paragraph->y() + paragraph->height();
    }
    return area;
}

} // namespace game
