/*
 * Axis-aligned rectangle arithmetic on a stored corner and size; the far edges are computed on
 * demand, so changing x or y moves the whole rectangle.
 */
#pragma once
#include "engine/math/Vector2.hpp"

namespace engine {

// Rectangle by its minimum corner and size; y grows upwards (screen space has (0, 0) bottom-left).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open: the minimum edges are inside and the maximum edges outside, so a rectangle of
    // width 0 contains nothing.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // The comparisons are strict, so rectangles that merely share an edge do not overlap.
    bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    static Rect MinMaxRect(float x0, float y0, float x1, float y1) { return {x0, y0, x1 - x0, y1 - y0}; }
    // Takes its tolerance from Vector2 equality.
    bool operator==(const Rect& o) const {
        return Vector2(x, y) == Vector2(o.x, o.y) && Vector2(width, height) == Vector2(o.width, o.height);
    }
};

}  // namespace engine
