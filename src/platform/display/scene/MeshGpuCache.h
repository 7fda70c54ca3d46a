#pragma once

#include "platform/display/textures/GpuResources.h"

#include <cstdint>

// The GPU copy of a mesh that is drawn on its own instead of being batched (long
// texts): its vertices stay on the GPU between frames and only the transform changes.
// The renderer fills it; the mesh owns it and releases the buffers with itself.

namespace display {

class TextureSource;

struct MeshGpuCache {
    GpuName vertexBuffer;
    GpuName indexBuffer;
    std::uint64_t version = 0;            // of the mesh, when uploaded
    const TextureSource* texture = nullptr;  // the texture coordinates were made for
    int textureWidth = 0, textureHeight = 0;
    int indexCount = 0;

    MeshGpuCache() = default;
    MeshGpuCache(const MeshGpuCache&) = delete;
    MeshGpuCache& operator=(const MeshGpuCache&) = delete;
    ~MeshGpuCache() { release(); }
    void release()
    {
        GpuResources::release(GpuResources::Kind::Buffer, vertexBuffer);
        GpuResources::release(GpuResources::Kind::Buffer, indexBuffer);
        vertexBuffer = indexBuffer = {};
        version = 0;
    }
};

} // namespace display
