#pragma once

namespace engine {

// 2-component integer vector (sizes, texel positions).
struct Vector2Int {
    int x = 0;
    int y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}

    friend constexpr bool operator==(Vector2Int a, Vector2Int b) = default;
};

}  // namespace engine
