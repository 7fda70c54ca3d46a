#pragma once

#include "platform/display/scene/Quad.h"

#include <optional>

// A quad that shows a texture, tinted by its colour (white shows the texture as it
// is), drawn smoothly or with hard pixels.
//
// Nine-slice grid: a rectangle of the texture (in the texture's points) that alone
// stretches; the corners outside it keep their size on screen whatever the image's
// scale or size, and the edges stretch in one direction only. The game's rounded boxes
// and arrows rely on this. An image takes its texture's own grid, if it has one, when
// it is made and whenever it is given a texture.
//
// Tile grid: a rectangle in the image's own space where one copy of the texture lies;
// the texture repeats from there (for a texture that is a whole source) or its edge
// pixels stretch (for a region). The frosted glass uses it to show the part of a
// picture that lies behind it.
//
// Setting a texture keeps the image's size; readjustSize() takes the texture's.

namespace display {

class Image : public Quad {
public:
    explicit Image(std::shared_ptr<Texture> texture);

    void setTexture(std::shared_ptr<Texture> texture) override;
    void readjustSize();

    const std::optional<Rectangle>& scale9Grid() const { return scale9Grid_; }
    void setScale9Grid(std::optional<Rectangle> grid);
    const std::optional<Rectangle>& tileGrid() const { return tileGrid_; }
    void setTileGrid(std::optional<Rectangle> grid);

protected:
    void setupVertices() override;
    void onScaleChanged() override;

private:
    void setupPlain();
    void setupTiled();
    void setupNineSlice();

    std::optional<Rectangle> scale9Grid_;
    std::optional<Rectangle> tileGrid_;
};

} // namespace display
