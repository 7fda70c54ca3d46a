#pragma once

#include "platform/display/RenderList.h"

#include <vector>

// Walks a display tree and turns it into a RenderList: the CPU half of rendering,
// without GL, so it is measured and tested on its own.
//
// Each object is drawn in the painter's current state: the transform to the pass's
// space, the product of the alphas above it and the blend mode it inherits. Meshes
// are transformed into the frame's vertex array and appended to the open batch when
// their state can batch with it; otherwise a new batch (a new draw call) starts.
// Non-batchable meshes become commands of their own.
//
// The arrays keep their capacity between frames: a steady frame allocates nothing.
//
// Extension points: masks and filters wrap renderObject (a stencil level or a render
// target becomes part of the BatchState of what is drawn inside, or a pass of its own);
// a 3D container's children are batched in the container's plane with its 3D transform
// in their BatchState; styles come with their meshes.

namespace display {

class DisplayObject;
class Mesh;

class Painter {
public:
    struct State {
        Matrix modelview;
        double alpha = 1;
        BlendMode blendMode = BlendMode::Normal;
    };

    struct Statistics {
        int drawCalls = 0;
        int drawnObjects = 0;  // meshes that went into the frame
    };

    Painter();

    // Off: every mesh gets a draw call of its own (for measuring what batching saves).
    void setBatchingEnabled(bool enabled) { batchingEnabled_ = enabled; }
    bool batchingEnabled() const { return batchingEnabled_; }

    void beginFrame();
    // Starts drawing into the back buffer: viewport in pixels shows (0, 0, width, height)
    // of the space that follows.
    void beginPass(const Rectangle& viewport, double width, double height, bool clear, Rgb clearColor = 0,
                   double clearAlpha = 1);
    // Draws root (with its own transform) into the current pass.
    void renderRoot(DisplayObject& root);
    // Draws a child in the current state combined with the child's transform, alpha and
    // blend mode. Containers call it for each child.
    void renderObject(DisplayObject& object);
    void drawMesh(const Mesh& mesh);
    void finishFrame();

    const State& state() const { return states_.back(); }
    // Within an object's render: scales the alpha of what it draws next (a pressed
    // button dims itself this way without changing its own alpha).
    void multiplyAlpha(double factor) { states_.back().alpha *= factor; }
    const RenderList& renderList() const { return list_; }
    const Statistics& statistics() const { return stats_; }

private:
    void closePass();
    void appendBatched(const Mesh& mesh, const BatchState& batch);

    std::vector<State> states_;
    RenderList list_;
    Statistics stats_;
    bool batchingEnabled_ = true;
    bool batchOpen_ = false;
    double pixelsPerPoint_ = 1;  // of the current pass
};

} // namespace display
