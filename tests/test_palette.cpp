// The bar's colours: the high-contrast palette reaches 4.5:1 against the
// black frame and stays apart under the three common colour-vision
// deficiencies, simulated with the matrices of Machado, Oliveira and
// Fernandes (2009) at full severity on linear RGB.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "master/palette.h"

namespace {

using Rgb = std::array<double, 3>; // linear, 0 to 1

double linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Text colours hold red in the low byte.
Rgb of_text(uint32_t colour) {
    return {linear(colour & 0xff), linear((colour >> 8) & 0xff), linear((colour >> 16) & 0xff)};
}

// Rectangle colours hold blue, green, red and opacity from the top byte down.
Rgb of_rect(uint32_t colour) {
    return {linear((colour >> 8) & 0xff), linear((colour >> 16) & 0xff),
            linear((colour >> 24) & 0xff)};
}

double luminance(const Rgb& c) {
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

double contrast_on_black(const Rgb& c) {
    return (luminance(c) + 0.05) / 0.05;
}

using Matrix = std::array<std::array<double, 3>, 3>;
constexpr Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                              {0.114503, 0.786281, 0.099216},
                              {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                                {0.280085, 0.672501, 0.047413},
                                {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritanopia{{{1.255528, -0.076749, -0.178779},
                              {-0.078411, 0.930809, 0.147602},
                              {0.004733, 0.691367, 0.303900}}};
constexpr Matrix kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

Rgb seen(const Matrix& m, const Rgb& c) {
    Rgb out{};
    for (size_t i = 0; i < 3; ++i)
        out[i] = std::clamp(m[i][0] * c[0] + m[i][1] * c[1] + m[i][2] * c[2], 0.0, 1.0);
    return out;
}

// CIELAB under D65, and the distance of two colours in it (1976).
std::array<double, 3> lab(const Rgb& c) {
    const double x = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
    const double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    const double z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
    const auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double delta_e(const Rgb& a, const Rgb& b) {
    const auto p = lab(a), q = lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

} // namespace

TEST(Palette, HighContrastLabelsReadOnBlack) {
    const BarColours& c = bar_colours(Palette::HighContrast);
    for (uint32_t text : {c.dead_text, c.maze_text, c.free_text})
        EXPECT_GE(contrast_on_black(of_text(text)), 4.5) << std::hex << text;
    // The standard free label is the one that does not (about 2.2:1).
    EXPECT_LT(contrast_on_black(of_text(bar_colours(Palette::Standard).free_text)), 3.0);
}

TEST(Palette, EachPartsRectangleHasItsLabelsColour) {
    for (Palette p : {Palette::Standard, Palette::HighContrast}) {
        const BarColours& c = bar_colours(p);
        EXPECT_EQ(of_rect(c.dead_rect), of_text(c.dead_text));
        EXPECT_EQ(of_rect(c.maze_rect), of_text(c.maze_text));
        EXPECT_EQ(of_rect(c.free_rect), of_text(c.free_text));
        EXPECT_EQ(c.dead_rect & 0xff, 0xffu) << "opaque";
    }
}

// Apart by 20 in CIELAB: plainly different colours, not shades of one.
TEST(Palette, HighContrastStaysApartUnderEveryCommonDeficiency) {
    const BarColours& hc = bar_colours(Palette::HighContrast);
    const BarColours& st = bar_colours(Palette::Standard);
    const std::array<std::pair<const char*, Matrix>, 4> visions{{{"normal", kNormal},
                                                                 {"protanopia", kProtanopia},
                                                                 {"deuteranopia", kDeuteranopia},
                                                                 {"tritanopia", kTritanopia}}};
    double standard_worst = 1e9;
    for (const auto& [name, m] : visions) {
        SCOPED_TRACE(name);
        const Rgb dead = seen(m, of_text(hc.dead_text)), maze = seen(m, of_text(hc.maze_text)),
                  free = seen(m, of_text(hc.free_text));
        EXPECT_GE(delta_e(dead, maze), 20.0);
        EXPECT_GE(delta_e(dead, free), 20.0);
        EXPECT_GE(delta_e(maze, free), 20.0);
        standard_worst = std::min(standard_worst, delta_e(seen(m, of_text(st.dead_text)),
                                                          seen(m, of_text(st.maze_text))));
    }
    // The standard red and green come close under some deficiency: the
    // reason for the other palette.
    EXPECT_LT(standard_worst, 20.0);
}
