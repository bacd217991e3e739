// The number texts of the play screen, checked against values worked out by
// hand from the binary value of each double.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/number_format.h"

namespace {

struct TextCase {
    double value;
    const char* text;
};

TEST(NumberFormat, FixedTwoDecimals) {
    const TextCase cases[] = {
        {37.5, "37.50"},
        {-0.001, "-0.00"}, // a negative share that rounds to zero keeps its sign
        {-37.5, "-37.50"},
        {0.0, "0.00"},
        {100.0, "100.00"},
        {0.005, "0.01"},    // 0.005 is stored a little above 0.005
        {0.015, "0.01"},    // 0.015 is stored a little below 0.015: correct rounding goes down
        {2.675, "2.67"},    // likewise 2.67499999...
        {99.995, "100.00"}, // the carry reaches a new digit (stored as 99.99500000000000455)
        {1e20, "100000000000000000000.00"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_fixed2(c.value), c.text) << "value " << c.value;
}

TEST(NumberFormat, FixedWithOtherDecimalCounts) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {50.0 / 60.0, 3, "0.833"},
        {59.9996, 3, "60.000"},
        {-0.0004, 3, "-0.000"},
        {61.5, 3, "61.500"},
        {1.6, 0, "2"},
        {0.1, 20, "0.10000000000000000555"}, // the stored binary value, digit for digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_fixed(c.value, c.decimals), c.text)
            << "value " << c.value << " with " << c.decimals << " decimals";
}

TEST(NumberFormat, ExponentWithBareExponent) {
    const TextCase cases[] = {
        {0.000012, "1.20e-5"},
        {0.0, "0.00e0"},
        {0.25, "2.50e-1"},
        {1.0, "1.00e0"},
        {-0.25, "-2.50e-1"},
        {100.0, "1.00e2"},
        {1e10, "1.00e10"},
        {9.999, "1.00e1"}, // rounding carries into the exponent
        {0.5 / 3.0, "1.67e-1"},
        {1e100, "1.00e100"},
        {1e-300, "1.00e-300"},
        {5e-324, "4.94e-324"}, // the smallest subnormal
        {std::numeric_limits<double>::max(), "1.80e308"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_exp2(c.value), c.text) << "value " << c.value;
}

} // namespace
