#pragma once
// A pair of 32-bit integers: integer ranges (min, max) and grid coordinates.
#include "engine/math/Vector2.hpp"

namespace engine {

struct Vector2Int {
    int x = 0, y = 0;
    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
    static constexpr Vector2Int zero() { return {0, 0}; }
    explicit operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
    bool operator==(const Vector2Int&) const = default;
};

}  // namespace engine
