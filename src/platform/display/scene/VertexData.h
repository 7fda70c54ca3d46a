#pragma once

#include "platform/display/geom/Color.h"
#include "platform/display/geom/Matrix.h"
#include "platform/display/geom/Rectangle.h"

#include <cstdint>
#include <vector>

// The vertices of a mesh in the mesh's own space: position in points, texture
// coordinates over the mesh's texture (0..1 across its region), a colour that tints
// the texture and an alpha. The painter transforms, premultiplies and packs them for
// the GPU when the mesh is drawn.

namespace display {

struct Vertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    Rgb color = Color::WHITE;
    float alpha = 1;
};

class VertexData {
public:
    VertexData() = default;
    explicit VertexData(std::size_t count) : vertices_(count) {}

    std::size_t size() const { return vertices_.size(); }
    void resize(std::size_t count) { vertices_.resize(count); }
    void clear() { vertices_.clear(); }
    void reserve(std::size_t count) { vertices_.reserve(count); }
    void push_back(const Vertex& v) { vertices_.push_back(v); }

    Vertex& operator[](std::size_t i) { return vertices_[i]; }
    const Vertex& operator[](std::size_t i) const { return vertices_[i]; }
    const Vertex* data() const { return vertices_.data(); }
    auto begin() const { return vertices_.begin(); }
    auto end() const { return vertices_.end(); }

    void setPoint(std::size_t i, double x, double y)
    {
        vertices_[i].x = float(x);
        vertices_[i].y = float(y);
    }
    void setTexCoords(std::size_t i, double u, double v)
    {
        vertices_[i].u = float(u);
        vertices_[i].v = float(v);
    }
    void setColor(Rgb color)
    {
        for (auto& v : vertices_)
            v.color = color;
    }
    void setAlpha(double alpha)
    {
        for (auto& v : vertices_)
            v.alpha = float(alpha);
    }

    // Bounds of the positions after the transform; empty (at the transformed origin)
    // without vertices.
    Rectangle bounds(const Matrix& matrix) const;

private:
    std::vector<Vertex> vertices_;
};

// Triangles as triples of vertex indices.
class IndexData {
public:
    std::size_t size() const { return indices_.size(); }
    void clear() { indices_.clear(); }
    void reserve(std::size_t count) { indices_.reserve(count); }
    void addTriangle(std::uint16_t a, std::uint16_t b, std::uint16_t c)
    {
        indices_.push_back(a);
        indices_.push_back(b);
        indices_.push_back(c);
    }
    // Two triangles of a quad whose corners are a (top left), b (top right),
    // c (bottom left), d (bottom right).
    void addQuad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d)
    {
        addTriangle(a, b, c);
        addTriangle(b, d, c);
    }
    std::uint16_t operator[](std::size_t i) const { return indices_[i]; }
    const std::uint16_t* data() const { return indices_.data(); }

private:
    std::vector<std::uint16_t> indices_;
};

} // namespace display
