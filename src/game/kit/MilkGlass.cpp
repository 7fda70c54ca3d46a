/*
 * Draws a pane textured with the shared background's blurred photo. Each render first asks
 * showBackground to fetch the texture and realign the tile, then draws the container; the result
 * decides whether the pane is visible in that frame, so a background that arrives late appears by
 * itself.
 */
#include "game/kit/MilkGlass.h"

#include "game/kit/Background.h"
#include "platform/display/scene/Image.h"

namespace game {

namespace {
std::weak_ptr<Background>& sharedBackground()
{
    // One pointer serves all panes, and being weak it does not keep the background alive.
    static std::weak_ptr<Background> background;
    return background;
}
} // namespace

// The pane starts without a texture and holds only its size until a render finds one.
MilkGlass::MilkGlass(double width, double height) : pane_(std::make_shared<display::Image>(nullptr))
{
    pane_->resize(width, height);
    addChild(pane_);
}

std::shared_ptr<Background> MilkGlass::background()
{
    return sharedBackground().lock();
}

void MilkGlass::setBackground(const std::shared_ptr<Background>& background)
{
    sharedBackground() = background;
}

void MilkGlass::setWidth(double value)
{
    pane_->resize(value, pane_->quadHeight());
}

void MilkGlass::setHeight(double value)
{
    pane_->resize(pane_->quadWidth(), value);
}

bool MilkGlass::showBackground()
{
    std::shared_ptr<Background> background = sharedBackground().lock();
    std::shared_ptr<display::Texture> blurred = background ? background->blurredTexture() : nullptr;
    if (!blurred)
        return false;
    if (pane_->texture() != blurred) {
        // Setting a texture keeps the pane's size.
        pane_->setTexture(blurred);
    }
    // Written only on a change, so a still scene leaves the pane untouched.
    display::Rectangle tile = background->bounds(pane_.get());
    if (!pane_->tileGrid() || *pane_->tileGrid() != tile)
        pane_->setTileGrid(tile);
    return true;
}

void MilkGlass::render(display::Painter& painter)
{
    pane_->setVisible(showBackground());
    Container::render(painter);
}

} // namespace game
