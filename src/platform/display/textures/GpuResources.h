#pragma once

#include <cstdint>
#include <vector>

// GPU objects (textures, buffers) are made by the renderer but owned by core objects
// that know nothing of GL. When such an owner goes, it hands the name of its GPU
// object here; the renderer deletes the queued names at the start of its next frame.
//
// Names are only meaningful in the context that made them: each renderer takes a new
// generation, and releases of an older generation are dropped, so a texture that
// outlives its window (as in tests that make several) never deletes a stranger's name.
//
// release() may be called from any thread; drain() from the renderer's thread.

namespace display {

struct GpuName {
    std::uint32_t id = 0;
    std::uint32_t generation = 0;
    bool isValid() const { return id != 0; }
};

class GpuResources {
public:
    enum class Kind { Texture, Buffer, Framebuffer, Renderbuffer };
    struct Release {
        Kind kind;
        GpuName name;
    };

    static void release(Kind kind, GpuName name);
    // Moves the queued releases of this generation into out (clearing out first).
    static void drain(std::uint32_t generation, std::vector<Release>& out);
    // A new, never used generation number for a new GL context, live until ended;
    // releases for an ended generation are dropped.
    static std::uint32_t newGeneration();
    static void endGeneration(std::uint32_t generation);
    // Whether the context of this generation is still there.
    static bool isLive(std::uint32_t generation);
};

} // namespace display
