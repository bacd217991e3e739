// The maze and the player drawn the fast way (the still maze composed once
// into a layer, the rest through one draw list, the player's mass as a
// layer grid) against drawing every cell and every component with its own
// image call, as the stages once did: the same bytes, on mazes from 1 x 1
// to 1024 x 1024, in both opacity modes, at rest and during each phase of a
// move, on the second frame after a first with other mass. Splitters
// shimmer at random, so their cells are left out of the comparison (their
// range is checked in test_render_maze.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "master/render_maze.h"
#include "master/render_player.h"
#include "stage_fixture.h"
#include "world/maze_file.h"

namespace {

using sys::video::Adjustment;
using sys::video::FrameView;
using sys::video::Image;

// A sprite whose every pixel differs, translucent in places, so that each
// blend and each resampling shows in the bytes.
Image patterned(int32_t side, uint32_t seed) {
    std::vector<uint8_t> pixels;
    std::mt19937 rng(seed);
    for (int32_t i = 0; i < side * side; ++i)
        for (int b = 0; b < 4; ++b)
            pixels.push_back(static_cast<uint8_t>(b == 3 && i % 3 == 0 ? 255 : rng() & 0xff));
    return Image::make(std::move(pixels), side, side);
}

// A maze of `rows` x `cols` cells of every kind, scattered by `seed`, laid out
// on the frame as the game lays it out.
Ether maze(size_t rows, size_t cols, uint32_t seed, int32_t width, int32_t height) {
    std::mt19937 rng(seed);
    const char kinds[] = {'.', '.', '.', 'X', 'C', 'E', 'S', '.'};
    std::vector<std::string> objects(rows, std::string(cols, '.'));
    std::vector<std::string> floors(rows, std::string(cols, '0'));
    const std::vector<std::string> objects_sprites(rows, std::string(cols, '0'));
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < cols; ++c) {
            objects[r][c] = kinds[rng() % sizeof kinds];
            floors[r][c] = static_cast<char>('0' + rng() % 2);
        }
    objects[0][0] = 'P';
    Res<MazeGrid> grid = parse_maps(objects, floors, objects_sprites);
    EXPECT_TRUE(grid) << grid.error();
    return Ether::from_maze(Maze{"", "", "", std::move(*grid)}, width, height);
}

// The old way: the frame blackened, then every cell's floor and object.
void reference_maze(const FrameView& frame, const Ether& ether, const MazeSprites& s,
                    int32_t exit_luminance) {
    frame.clear();
    for (size_t r = 0; r < ether.rows; ++r)
        for (size_t c = 0; c < ether.cols; ++c) {
            const int32_t x = ether.layout.cell_left(frame.width(), c);
            const int32_t y = ether.layout.cell_top(frame.height(), r);
            const Cell& cell = ether.cell(r, c);
            frame.image(s.floors[cell.floor_sprite], x, y);
            if (cell.kind == CellKind::Wall)
                frame.image(s.walls[0], x, y);
            else if (cell.kind == CellKind::Chasm)
                frame.image(s.chasms[0], x, y);
            else if (cell.kind == CellKind::Exit)
                frame.image(s.exits[0], x, y, Adjustment::Luminance(exit_luminance));
        }
}

// The old way: every visible component with its own image call.
void reference_player(const FrameView& frame, const Ether& ether, const State& state,
                      const std::array<Image, 4>& set) {
    const double glide =
        static_cast<double>(ether.step) * (ether.moving ? 1.0 : 0.0) * ether.progress;
    for (size_t r = 0; r < ether.rows; ++r)
        for (size_t c = 0; c < ether.cols; ++c)
            for (size_t f = 0; f < 4; ++f) {
                const uint8_t k = player_opacity(state.player_distrib.at(r, c, f), state.lb_opacity,
                                                 state.lb_opacity_scale);
                if (k == 0)
                    continue;
                const double d = ether.travels(r * ether.cols + c, f) ? glide : 0.0;
                frame.image(set[f], ether.layout.glide_left(frame.width(), c, kFacingDc[f], d),
                            ether.layout.glide_top(frame.height(), r, kFacingDr[f], d),
                            Adjustment::Alpha(k));
            }
}

struct Case {
    size_t rows, cols;
    bool lb_opacity;
    double progress;  // of a move under way; below 0 at rest
    int64_t step = 1; // of that move: forward or backward
};

class DrawLarge : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(DrawLarge, TheSameBytesAsOneImageACell) {
    const Case& c = GetParam();
    auto made = stage::Bench::make({.width = 1920, .height = 1080, .parallel = true});
    ASSERT_TRUE(made) << made.error();
    stage::Bench& bench = **made;
    bench.system().time().pin(1'234'567);
    bench.cosmos.floors = {patterned(24, 1), patterned(24, 2)};
    bench.cosmos.walls = {patterned(24, 3)};
    bench.cosmos.chasms = {patterned(24, 4)};
    bench.cosmos.exits = {patterned(24, 5)};
    bench.cosmos.splitters = {patterned(24, 6)};
    bench.cosmos.players = {
        {patterned(24, 7), patterned(24, 8), patterned(24, 9), patterned(24, 10)}};
    bench.ether = maze(c.rows, c.cols, static_cast<uint32_t>(c.rows * 31 + c.cols), 1920, 1080);
    Ether& ether = bench.ether;
    // Mass on most components, in amounts from tiny to whole, and none on
    // every third row; the first frame shows whole mass everywhere, so a row
    // drawn from what that frame left would differ.
    State& state = bench.state;
    Distrib mass = stage::zero_distrib(c.rows, c.cols);
    std::mt19937 rng(7);
    for (size_t i = 0; i < mass.mass.size(); ++i)
        mass.mass[i] = rng() % 5 == 0 || i / 4 / c.cols % 3 == 2
                           ? 0.0
                           : std::ldexp(1.0, -static_cast<int>(rng() % 40));
    state.player_distrib = stage::zero_distrib(c.rows, c.cols);
    std::fill(state.player_distrib.mass.begin(), state.player_distrib.mass.end(), 1.0);
    state.lb_opacity = c.lb_opacity;
    state.lb_opacity_scale = 16;
    if (c.progress >= 0) {
        ether.moving = true;
        ether.step = c.step;
        ether.progress = c.progress;
        // Runs of cells at rest between travelling ones.
        for (size_t i = 0; i < ether.moved.size(); ++i)
            ether.moved[i] = static_cast<uint8_t>(i / 5 % 2 != 0 ? i * 7 % 16 : 0);
    }

    MRenderMaze render_maze;
    MRenderPlayer render_player;
    Context ctx = bench.ctx();
    ASSERT_TRUE(render_maze.start(ctx));
    ASSERT_TRUE(render_player.start(ctx));
    // Twice: the second frame is drawn from the layer the first composed,
    // with the mass under test.
    for (int frame = 0; frame < 2; ++frame) {
        if (frame == 1)
            state.player_distrib = mass;
        ASSERT_TRUE(render_maze.run(ctx));
        ASSERT_TRUE(render_player.run(ctx));
    }
    const std::vector<uint8_t> fast = bench.fb().pixels;

    // The reference over the sprites at cell size, as the stages make them.
    const int32_t side = ether.layout.cell_size;
    MazeSprites sprites;
    for (const Image& floor : bench.cosmos.floors)
        sprites.floors.push_back(floor.scaled_to_dims(side, side));
    sprites.walls = {bench.cosmos.walls[0].scaled_to_dims(side, side)};
    sprites.chasms = {bench.cosmos.chasms[0].scaled_to_dims(side, side)};
    sprites.exits = {bench.cosmos.exits[0].scaled_to_dims(side, side)};
    std::array<Image, 4> set;
    for (size_t f = 0; f < 4; ++f)
        set[f] = bench.cosmos.players[0][f].scaled_to_dims(side, side);
    const double t = 1'234'567.0;
    const int32_t luminance = static_cast<int32_t>(
        ((std::sin((t + t) * 3.141592653589793 / 4000000.0) * 0.25) + 1.0) * 256.0);
    const FrameView frame(bench.fb());
    reference_maze(frame, ether, sprites, luminance);
    reference_player(frame, ether, state, set);
    const std::vector<uint8_t>& slow = bench.fb().pixels;

    // Every pixel outside the splitters' cells, and the player's sprites
    // drawn over them, is the same.
    std::vector<bool> shimmering(slow.size() / 4, false);
    const int32_t w = bench.fb().width, h = bench.fb().height;
    for (size_t r = 0; r < ether.rows; ++r)
        for (size_t col = 0; col < ether.cols; ++col) {
            if (ether.cell(r, col).kind != CellKind::Splitter)
                continue;
            // A splitter's cell and the cells a glide can carry its noise to.
            const int64_t x0 = ether.layout.cell_left(w, col), y0 = ether.layout.cell_top(h, r);
            for (int64_t y = std::max<int64_t>(y0 - side, 0);
                 y < std::min<int64_t>(y0 + 2 * side, h); ++y)
                for (int64_t x = std::max<int64_t>(x0 - side, 0);
                     x < std::min<int64_t>(x0 + 2 * side, w); ++x)
                    shimmering[static_cast<size_t>(y * w + x)] = true;
        }
    size_t differ = 0, compared = 0;
    for (size_t p = 0; p < shimmering.size(); ++p) {
        if (shimmering[p])
            continue;
        ++compared;
        differ += std::memcmp(&fast[p * 4], &slow[p * 4], 4) != 0;
    }
    EXPECT_GT(compared, shimmering.size() / 4);
    EXPECT_EQ(differ, 0u) << "of " << compared << " pixels";
}

INSTANTIATE_TEST_SUITE_P(
    Mazes, DrawLarge,
    ::testing::Values(Case{1, 1, false, -1}, Case{3, 5, true, -1}, Case{7, 9, false, 0.5},
                      Case{64, 64, true, 0.25}, Case{64, 64, false, -1},
                      Case{512, 512, false, 0.75}, Case{512, 512, true, -1},
                      Case{1024, 1024, true, -1}, Case{1024, 1024, false, 0.5},
                      Case{64, 64, false, 0.5, -1},
                      // Wider than the frame: cells of one pixel, cut off at both sides.
                      Case{2, 3000, true, 0.5}, Case{2, 3000, false, 0.25, -1}),
    [](const ::testing::TestParamInfo<Case>& info) {
        const Case& c = info.param;
        return std::to_string(c.rows) + "x" + std::to_string(c.cols) +
               (c.lb_opacity ? "_log" : "_linear") +
               (c.progress < 0 ? std::string("_rest")
                               : (c.step < 0 ? "_back" : "_moving") +
                                     std::to_string(static_cast<int>(c.progress * 100)));
    });
