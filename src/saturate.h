// Saturating arithmetic on the 128-bit microsecond counts. Play times come
// from the save file, which may hold any 128-bit value: a sum or a span
// stops at the end of the range instead of wrapping around (which would be
// undefined and would turn a long play time negative).
#pragma once

using i128 = __int128;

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
