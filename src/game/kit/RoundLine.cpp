#include "game/kit/RoundLine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

namespace {
constexpr int kCapSegments = 12;
}

RoundLine::RoundLine(double length, double thickness, display::Rgb color, double alpha)
    : display::Mesh({}, {}), length_(std::max(0.0, length)), thickness_(thickness), color_(color), alpha_(alpha)
{
    build();
}

void RoundLine::setLength(double length)
{
    length = std::max(0.0, length);
    if (length == length_)
        return;
    length_ = length;
    build();
}

void RoundLine::build()
{
    display::VertexData& vertices = editVertexData();
    display::IndexData& indices = editIndexData();
    vertices.clear();
    indices.clear();
    const double r = thickness_ / 2;
    auto add = [&](double x, double y) {
        display::Vertex v;
        v.x = float(x);
        v.y = float(y);
        v.color = color_;
        v.alpha = float(alpha_);
        vertices.push_back(v);
    };
    add(length_ / 2, 0);  // the fan's centre
    // Left cap from the bottom over the left to the top, right cap from the top over the
    // right to the bottom: the outline of the capsule, clockwise on screen.
    for (int cap = 0; cap < 2; ++cap) {
        double cx = cap == 0 ? 0 : length_;
        double start = cap == 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
        for (int k = 0; k <= kCapSegments; ++k) {
            double angle = start + std::numbers::pi * k / kCapSegments;
            add(cx + r * std::cos(angle), r * std::sin(angle));
        }
    }
    auto outline = std::uint16_t(vertices.size() - 1);
    for (std::uint16_t i = 1; i <= outline; ++i)
        indices.addTriangle(0, i, i == outline ? 1 : std::uint16_t(i + 1));
    setVertexDataChanged();
}

} // namespace game
