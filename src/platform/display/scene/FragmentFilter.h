#pragma once

#include "platform/display/geom/Rectangle.h"
#include "platform/display/textures/TextureSource.h"

#include <memory>
#include <vector>

// Draws a display object through an effect on the GPU: the object is drawn alone into
// a render target in its own space (at the screen's resolution for its size there),
// the effect's passes run on that picture, and the result is drawn where the object
// is, with the object's transform, alpha and blend mode applied to it as one piece.
//
// This base class has no effect of its own: an object drawn through it fades as one
// piece (a card's text does not show through its translucent background). Subclasses
// (blur, drop shadow and glow) add passes.
//
// cache(): the next frame's result is kept and drawn again in later frames without
// drawing the object or running the passes (the object may still move and fade);
// clearCache() makes the next frame draw it anew. After a lost GPU context the result
// is drawn anew once.
//
// Owned by the one object it is set on. Its render targets hold GPU memory while it
// lives; dispose() lets them go at once. Loop thread only.

namespace display {

class DisplayObject;
class Painter;

class FragmentFilter {
public:
    FragmentFilter();
    virtual ~FragmentFilter();
    FragmentFilter(const FragmentFilter&) = delete;
    FragmentFilter& operator=(const FragmentFilter&) = delete;

    void cache();
    void clearCache();
    bool isCached() const { return cacheRequested_; }

    // The painter calls it in place of the object's render.
    void render(Painter& painter, DisplayObject& object);
    void dispose();

protected:
    // How far (in points of the stage) the effect reaches beyond the object's bounds.
    virtual double padding() const { return 0; }
    // Runs the effect's passes on input (the object drawn alone, transparent around)
    // and returns the picture to show, of the same size. pixelsPerPoint: pixels of
    // input per point of the stage.
    virtual TextureSource* process(Painter& painter, TextureSource& input, double pixelsPerPoint);

    // A render target of this size kept in slot for the next frames.
    TextureSource& target(int slot, int width, int height);

private:
    std::vector<std::shared_ptr<TextureSource>> targets_;
    bool cacheRequested_ = false;
    bool cacheValid_ = false;
    TextureSource* output_ = nullptr;
    Rectangle outputRect_;  // in the object's space
};

} // namespace display
