#pragma once
// 32-bit sums and products that stop at the ends of the int range instead of overflowing (which is
// undefined behaviour in C++). For counters that a saved record can bring close to the limit, where a
// wrapped value would turn a count or a health negative.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace volley::math {

constexpr int ClampToInt(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

constexpr int SaturatingAdd(int a, int b) {
    return ClampToInt(static_cast<std::int64_t>(a) + b);
}

constexpr int SaturatingMultiply(int a, int b) {
    return ClampToInt(static_cast<std::int64_t>(a) * b);
}

}  // namespace volley::math
