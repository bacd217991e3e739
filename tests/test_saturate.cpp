// Saturating arithmetic: every conversion and sum stops at the end of its
// range, with the cases just inside and just past each end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/saturate.h"

namespace {

// Both ends have to be widened to int64_t before a test steps past them, because kMax + 1 in
// int32_t is signed overflow, which is undefined.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Fractions are cut toward zero, so -2.9 gives -2 where rounding down would give -3, and 720 *
// 0.028000000000000004, about 20.16, gives 20. NaN lies past neither end and gives 0.
TEST(Saturate, TruncationToI32) {
    const struct {
        double value;
        int32_t expected;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {1280 * 0.25, 320},
        {720 * 0.028000000000000004, 20},
        {1080 * 0.028000000000000004, 30},
        {1080 * 0.975, 1053},
        {2147483647.5, kMax},
        {1e10, kMax},
        {-1e10, kMin},
        {std::numeric_limits<double>::infinity(), kMax},
        {-std::numeric_limits<double>::infinity(), kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trunc_sat_i32(c.value), c.expected) << "value " << c.value;
}

TEST(Saturate, IntegersToI32) {
    EXPECT_EQ(sat_i32(int64_t{kMax}), kMax);
    EXPECT_EQ(sat_i32(int64_t{kMax} + 1), kMax);
    EXPECT_EQ(sat_i32(int64_t{kMin}), kMin);
    EXPECT_EQ(sat_i32(int64_t{kMin} - 1), kMin);
    EXPECT_EQ(sat_i32(int64_t{-7}), -7);
    EXPECT_EQ(sat_i32(std::numeric_limits<uint64_t>::max()), kMax);
    EXPECT_EQ(sat_i32(size_t{5}), 5);
    EXPECT_EQ(sat_i32(kI128Max), kMax);
    EXPECT_EQ(sat_i32(kI128Min), kMin);
    EXPECT_EQ(sat_i32(static_cast<i128>(-123456)), -123456);
}

// 0 - kI128Min is 2^127, one more than kI128Max, so it saturates; negating b and adding would
// already overflow there. -1 - kI128Max is exactly kI128Min and fits without saturating.
TEST(Saturate, Add128AndSub128StopAtTheEnds) {
    const struct {
        i128 a, b, sum, difference;
    } cases[] = {
        {1, 2, 3, -1},
        {kI128Max, 1, kI128Max, kI128Max - 1},
        {kI128Max, kI128Max, kI128Max, 0},
        {kI128Min, -1, kI128Min, kI128Min + 1},
        {kI128Min, 1, kI128Min + 1, kI128Min},
        {0, kI128Min, kI128Min, kI128Max},
        {-1, kI128Max, kI128Max - 1, kI128Min},
    };
    for (const auto& c : cases) {
        // The message shows only the upper 64 bits of a, so the rows starting with 1 and 0 both
        // print 0.
        EXPECT_TRUE(sat_add(c.a, c.b) == c.sum) << static_cast<long long>(c.a >> 64);
        EXPECT_TRUE(sat_sub(c.a, c.b) == c.difference) << static_cast<long long>(c.a >> 64);
    }
}

} // namespace
