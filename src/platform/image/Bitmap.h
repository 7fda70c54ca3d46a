#pragma once

#include <cstdint>
#include <vector>

// Pixels in memory: 8-bit RGBA, straight (not premultiplied) alpha, rows top to bottom
// without padding. What the codecs produce and consume and what textures are made from.
//
// A decoder that knows every alpha is 255 (a JPEG's) says so, and a texture made from
// the pixels then skips premultiplying them, which would change nothing. Whoever writes
// alpha into such pixels sets it back to Mixed.

namespace platform {

struct Bitmap {
    enum class Alpha { Mixed, Opaque };

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
    Alpha alpha = Alpha::Mixed;

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h) * 4, 0) {}

    bool isEmpty() const { return width <= 0 || height <= 0; }
    std::uint8_t* pixel(int x, int y) { return pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4; }
    const std::uint8_t* pixel(int x, int y) const { return pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4; }
};

} // namespace platform
