// Saturating arithmetic: results that would leave their type stop at its
// end instead of wrapping around (undefined for signed types, and a long
// play time or a far-off corner would turn negative).
//
// The 128-bit microsecond counts come from the save file, which may hold any
// 128-bit value. The 32-bit conversions serve the layout, which works in
// 32-bit pixels: a value beyond them lies far off the frame and stays there.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

#include "base/int128.h"

inline constexpr i128 kI128Max = static_cast<i128>(~static_cast<unsigned __int128>(0) >> 1);
inline constexpr i128 kI128Min = -kI128Max - 1;

[[nodiscard]] constexpr i128 sat_add(i128 a, i128 b) {
    i128 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? kI128Max : kI128Min;
    return sum;
}

[[nodiscard]] constexpr i128 sat_sub(i128 a, i128 b) {
    i128 difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? kI128Max : kI128Min;
    return difference;
}

// `value` clamped to the signed 32-bit range. Any integer type up to 128 bits.
template <typename T>
requires std::integral<T> || std::same_as<T, i128>
[[nodiscard]] constexpr int32_t sat_i32(T value) {
    constexpr i128 kMin = std::numeric_limits<int32_t>::min();
    constexpr i128 kMax = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(static_cast<i128>(value), kMin, kMax));
}

// `value` truncated toward zero into a signed 32-bit integer, saturating at
// the type's limits; NaN gives 0.
[[nodiscard]] inline int32_t trunc_sat_i32(double value) {
    if (std::isnan(value))
        return 0;
    constexpr double kLo = std::numeric_limits<int32_t>::min();
    constexpr double kHi = std::numeric_limits<int32_t>::max();
    if (value <= kLo)
        return std::numeric_limits<int32_t>::min();
    if (value >= kHi)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}
