#pragma once

#include <cstdint>

// Colours as the game writes them: 24-bit 0xRRGGBB numbers, alpha kept apart as 0..1.
// The helpers pack a colour and an alpha into the premultiplied RGBA bytes the
// renderer's vertices carry.

namespace display {

using Rgb = std::uint32_t;

namespace Color {

constexpr Rgb WHITE = 0xFFFFFF;
constexpr Rgb BLACK = 0x000000;
constexpr Rgb RED = 0xFF0000;

constexpr int red(Rgb c) { return int((c >> 16) & 0xFF); }
constexpr int green(Rgb c) { return int((c >> 8) & 0xFF); }
constexpr int blue(Rgb c) { return int(c & 0xFF); }
constexpr Rgb rgb(int r, int g, int b) { return (Rgb(r & 0xFF) << 16) | (Rgb(g & 0xFF) << 8) | Rgb(b & 0xFF); }

// Hue 0..1 (a full turn), saturation and value 0..1.
Rgb fromHsv(double hue, double saturation, double value);
// Component-wise product, as tinting does: white leaves the other colour unchanged.
Rgb multiply(Rgb a, Rgb b);
// Linear mix: ratio 0 gives a, 1 gives b.
Rgb interpolate(Rgb a, Rgb b, double ratio);

// Premultiplied RGBA bytes in memory order (r, g, b, a), packed little-endian: what
// vertices carry to the GPU. Alpha is clamped to 0..1.
inline std::uint32_t premultiplied(Rgb rgb, float alpha)
{
    alpha = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha;
    std::uint32_t a = std::uint32_t(alpha * 255.0f + 0.5f);
    std::uint32_t r = (((rgb >> 16) & 0xFF) * a + 127) / 255;
    std::uint32_t g = (((rgb >> 8) & 0xFF) * a + 127) / 255;
    std::uint32_t b = ((rgb & 0xFF) * a + 127) / 255;
    return r | (g << 8) | (b << 16) | (a << 24);
}

} // namespace Color
} // namespace display
