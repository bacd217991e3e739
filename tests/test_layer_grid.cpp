// The layer grid against one image call per picture in the grid's order
// (cells in reading order, layers in order within a cell): the same bytes,
// every fourth byte included, for pictures one, two and three pixels wide,
// at rest and shifted anywhere (across the frame's four sides too), for
// opacities from 0 to 255, with rows flagged empty holding opacities that
// must not be read, far origins, on the calling thread and on the pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/saturate.h"
#include "sys/video/framebuffer.h"
#include "sys/video/image.h"
#include "sys/video/layer_grid.h"

namespace {

using sys::video::Adjustment;
using sys::video::Framebuffer;
using sys::video::Image;
using sys::video::LayerGrid;

struct Case {
    const char* name;
    int32_t side; // of every picture, and the grid's spacing
    size_t rows, cols;
    int32_t width, height;
    bool parallel;
    int32_t origin_x, origin_y;
};

// A picture of random bytes with every opacity from clear to opaque.
Image random_picture(int32_t side, std::mt19937& rng) {
    std::vector<uint8_t> pixels(static_cast<size_t>(side) * static_cast<size_t>(side) * 4);
    for (uint8_t& byte : pixels)
        byte = static_cast<uint8_t>(rng());
    for (size_t p = 0; p < pixels.size() / 4; p += 3)
        pixels[p * 4 + 3] = p % 2 == 0 ? 255 : 0;
    return Image::make(std::move(pixels), side, side);
}

class LayerGridCase : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(LayerGridCase, TheBytesOfOneImageCallPerPictureInOrder) {
    const Case& c = GetParam();
    std::mt19937 rng(static_cast<uint32_t>(c.side * 1000 + c.rows));
    std::array<Image, LayerGrid::kLayers> pictures;
    for (Image& picture : pictures)
        picture = random_picture(c.side, rng);

    // The grid reaches two cells and a pixel past the frame's top and left
    // (positions counted from the origin) and past its other sides.
    const int64_t left = -int64_t{c.origin_x} - 2 * c.side - 1;
    const int64_t top = -int64_t{c.origin_y} - 2 * c.side - 1;
    std::vector<int32_t> rest_x(c.cols), rest_y(c.rows);
    for (size_t col = 0; col < c.cols; ++col)
        rest_x[col] = static_cast<int32_t>(left + static_cast<int64_t>(col) * c.side);
    for (size_t row = 0; row < c.rows; ++row)
        rest_y[row] = static_cast<int32_t>(top + static_cast<int64_t>(row) * c.side);
    // Shifted anywhere within a cell and a pixel of the rest position.
    std::array<std::vector<int32_t>, LayerGrid::kLayers> shifted_x, shifted_y;
    const auto nudge = [&](int32_t at) {
        return static_cast<int32_t>(at + static_cast<int32_t>(rng() % (2 * c.side + 3)) -
                                    (c.side + 1));
    };
    for (size_t l = 0; l < LayerGrid::kLayers; ++l) {
        for (const int32_t x : rest_x)
            shifted_x[l].push_back(nudge(x));
        for (const int32_t y : rest_y)
            shifted_y[l].push_back(nudge(y));
    }
    // Runs of cells at rest between cells with some layers shifted.
    std::vector<uint8_t> shifted(c.rows * c.cols);
    for (size_t i = 0; i < shifted.size(); ++i)
        shifted[i] = i / 3 % 2 == 0 ? 0 : static_cast<uint8_t>(rng() % 16);
    // A third of the opacities 0, the rest anything; every fourth row shows
    // nothing, and its opacities are left for the grid not to read.
    std::vector<uint8_t> opacity(c.rows * c.cols * LayerGrid::kLayers);
    std::vector<uint8_t> shown(c.rows, 1);
    for (uint8_t& k : opacity)
        k = rng() % 3 == 0 ? 0 : static_cast<uint8_t>(rng());
    for (size_t row = 3; row < c.rows; row += 4) {
        shown[row] = 0;
        std::fill_n(&opacity[row * c.cols * LayerGrid::kLayers], c.cols * LayerGrid::kLayers,
                    uint8_t{0xAB});
    }

    Framebuffer fb = Framebuffer::make(c.width, c.height, c.parallel);
    for (uint8_t& byte : fb.pixels)
        byte = static_cast<uint8_t>(rng());
    Framebuffer reference = fb;
    reference.parallel = false;

    LayerGrid grid;
    grid.rows = c.rows;
    grid.cols = c.cols;
    grid.pictures = &pictures;
    grid.opacity = opacity.data();
    grid.shown = shown.data();
    grid.rest_x = rest_x;
    grid.rest_y = rest_y;
    grid.shifted = shifted.data();
    for (size_t l = 0; l < LayerGrid::kLayers; ++l) {
        grid.shifted_x[l] = shifted_x[l];
        grid.shifted_y[l] = shifted_y[l];
    }
    sys::video::draw_layer_grid(fb, grid, c.origin_x, c.origin_y);

    for (size_t row = 0; row < c.rows; ++row) {
        if (shown[row] == 0)
            continue;
        for (size_t col = 0; col < c.cols; ++col)
            for (size_t l = 0; l < LayerGrid::kLayers; ++l) {
                const uint8_t k = opacity[(row * c.cols + col) * LayerGrid::kLayers + l];
                const bool shift = (shifted[row * c.cols + col] >> l & 1U) != 0;
                const int64_t x = shift ? shifted_x[l][col] : rest_x[col];
                const int64_t y = shift ? shifted_y[l][row] : rest_y[row];
                sys::video::draw_image_adjusted(reference, pictures[l], sat_i32(x + c.origin_x),
                                                sat_i32(y + c.origin_y), Adjustment::Alpha(k));
            }
    }
    size_t differ = 0;
    for (size_t i = 0; i < fb.pixels.size(); ++i)
        differ += fb.pixels[i] != reference.pixels[i];
    EXPECT_EQ(differ, 0u) << "of " << fb.pixels.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Grids, LayerGridCase,
    ::testing::Values(Case{"one_pixel", 1, 30, 40, 33, 25, false, 0, 0},
                      Case{"two_pixels", 2, 19, 25, 39, 29, false, 5, -3},
                      Case{"three_pixels", 3, 14, 17, 37, 31, false, -7, 11},
                      // Far origins: the sums only fit in 32 bits once added.
                      Case{"far_origin", 2, 19, 25, 39, 29, false, 2'147'483'000, -2'147'483'000},
                      // Enough shown cells and pixels for bands on the pool.
                      Case{"one_pixel_pool", 1, 340, 420, 410, 330, true, 0, 0},
                      Case{"two_pixels_pool", 2, 180, 215, 400, 340, true, 9, 4}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
