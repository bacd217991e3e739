// The maze renderer composes frames from tiny one-colour sprites on a 16 x 8
// frame. Every expected byte is worked out from the blend rules in the test,
// never read back from the renderer.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>

#include "master/render_maze.h"
#include "stage_fixture.h"

namespace {

using stage::blend;
using stage::pixel;
using stage::resampled;
using Px = std::array<uint8_t, 4>;

struct Colour {
    uint8_t b, g, r, a;
};

constexpr Colour kFloor{40, 80, 120, 255};
constexpr Colour kWall{200, 10, 10, 255};
constexpr Colour kChasm{0, 0, 250, 128};
constexpr Colour kExit{200, 100, 230, 255};
constexpr Colour kSplitter{128, 128, 128, 255};

sys::video::Image solid(int32_t side, Colour c) {
    return stage::solid_image(side, c.b, c.g, c.r, c.a);
}

// A one-colour sprite, resampled to the cell, blended over `under`; each
// colour byte passes through `adjust` first (the adjustments' rules).
Px over(Px under, Colour sprite, const std::function<uint8_t(uint8_t)>& adjust = nullptr) {
    const uint8_t a = resampled(sprite.a);
    const uint8_t bytes[3] = {sprite.b, sprite.g, sprite.r};
    Px out = under;
    for (int i = 0; i < 3; ++i) {
        const uint8_t s = resampled(bytes[i]);
        out[i] = blend(under[i], adjust ? adjust(s) : s, a);
    }
    return out;
}

// Luminance: (s x l) >> 8, clamped to a byte.
std::function<uint8_t(uint8_t)> luminance(int32_t l) {
    return [l](uint8_t s) { return static_cast<uint8_t>(std::clamp((s * l) >> 8, 0, 255)); };
}

constexpr Px kBlack{0, 0, 0, 0};

class RenderMazeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto made = stage::Bench::make();
        ASSERT_TRUE(made) << made.error();
        bench = std::move(*made);
        // Sources of other sizes than the cell: each must be resampled to it.
        bench->cosmos.floors.push_back(solid(8, kFloor));
        bench->cosmos.walls.push_back(solid(2, kWall));
        bench->cosmos.chasms.push_back(solid(4, kChasm));
        bench->cosmos.exits.push_back(solid(4, kExit));
        bench->cosmos.splitters.push_back(solid(4, kSplitter));
    }

    // A row of 4-pixel cells whose left edge lies at framebuffer x = 8 + origin_x
    // and top edge at y = 2.
    void maze(std::string_view row, int32_t origin_x) {
        bench->ether = stage::grid_ether({row}, 4, origin_x, -2);
    }

    Res<void> frame() {
        Context ctx = bench->ctx();
        TRY_VOID(master.start(ctx));
        return master.run(ctx);
    }

    // Every pixel of the 4 x 4 cell whose top-left is (x0, 2) equals `expected`.
    void expect_cell(int32_t x0, Px expected) {
        for (int32_t y = 2; y < 6; ++y)
            for (int32_t x = x0; x < x0 + 4; ++x)
                ASSERT_EQ(pixel(bench->fb(), x, y), expected) << "at (" << x << ", " << y << ")";
    }

    std::unique_ptr<stage::Bench> bench;
    MRenderMaze master;
};

TEST_F(RenderMazeTest, FloorsThenObjectsOverABlackFrame) {
    maze(".XC", -6); // cells at x = 2, 6 and 10
    ASSERT_TRUE(frame());
    const Px floor = over(kBlack, kFloor);
    expect_cell(2, floor);
    expect_cell(6, over(floor, kWall));
    expect_cell(10, over(floor, kChasm));
    // The new framebuffer was white: everything around the maze is cleared to
    // zero, fourth byte included.
    for (auto [x, y] : {std::pair{0, 0}, {1, 3}, {14, 3}, {15, 7}, {7, 1}, {7, 6}})
        EXPECT_EQ(pixel(bench->fb(), x, y), kBlack) << "at (" << x << ", " << y << ")";
}

TEST_F(RenderMazeTest, StartCellsLookLikeFloors) {
    maze("P.", -4);
    ASSERT_TRUE(frame());
    expect_cell(4, over(kBlack, kFloor));
    expect_cell(8, over(kBlack, kFloor));
}

// The exit's brightness level = ((sin(2t pi / 4e6) x 0.25) + 1) x 256, truncated.
struct ExitCase {
    i128 micros;
    int32_t level;
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << "t " << static_cast<int64_t>(c.micros) << " us, level " << c.level;
}

class ExitBrightnessTest : public RenderMazeTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitBrightnessTest, PulsesWithTheClock) {
    bench->system().time().pin(GetParam().micros);
    maze("E", -2);
    ASSERT_TRUE(frame());
    expect_cell(6, over(over(kBlack, kFloor), kExit, luminance(GetParam().level)));
}

INSTANTIATE_TEST_SUITE_P(Times, ExitBrightnessTest,
                         ::testing::Values(ExitCase{0, 256}, ExitCase{500000, 301},
                                           ExitCase{1000000, 320}, ExitCase{2500000, 210},
                                           ExitCase{3000000, 192}, ExitCase{5000000, 320}));

// Small splitters are drawn as one picture of the part of the frame they
// cover, large ones one by one: both shimmer alike.
class SplitterShimmerTest : public RenderMazeTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(SplitterShimmerTest, SplittersShimmerByUpTo32) {
    const int32_t side = GetParam();
    bench->ether = stage::grid_ether({"S"}, side, -2, -2);
    const Px floor = over(kBlack, kFloor);
    const uint8_t s = resampled(kSplitter.b), a = resampled(kSplitter.a);
    Context ctx = bench->ctx();
    ASSERT_TRUE(master.start(ctx));
    const int32_t left = bench->ether.layout.cell_left(bench->fb().width, 0);
    const int32_t top = bench->ether.layout.cell_top(bench->fb().height, 0);
    bool beyond_16 = false;
    for (int pass = 0; pass < 4; ++pass) {
        ASSERT_TRUE(master.run(ctx));
        // The cell's pixels on the frame.
        for (int32_t y = std::max(top, 0); y < std::min(top + side, bench->fb().height); ++y) {
            for (int32_t x = std::max(left, 0); x < std::min(left + side, bench->fb().width); ++x) {
                const Px got = pixel(bench->fb(), x, y);
                for (int i = 0; i < 3; ++i) {
                    ASSERT_GE(got[i], blend(floor[i], s - 32, a));
                    ASSERT_LE(got[i], blend(floor[i], s + 32, a));
                    beyond_16 |=
                        got[i] < blend(floor[i], s - 16, a) || got[i] > blend(floor[i], s + 16, a);
                }
            }
        }
    }
    // 192 offsets or more drawn from -32..32: one beyond 16 is all but certain.
    EXPECT_TRUE(beyond_16);
}

INSTANTIATE_TEST_SUITE_P(CellSizes, SplitterShimmerTest, ::testing::Values(4, 16));

TEST_F(RenderMazeTest, LockedFrameIsLeftAsItIs) {
    maze(".X", -4);
    Context ctx = bench->ctx();
    ASSERT_TRUE(master.start(ctx));
    // The clock stands where the last present was: this sync does not
    // present, so drawing is locked until the next one.
    ASSERT_TRUE(bench->system().sync());
    ASSERT_TRUE(bench->system().draw_locked());
    std::fill(bench->fb().pixels.begin(), bench->fb().pixels.end(), uint8_t{0x55});
    ASSERT_TRUE(master.run(ctx));
    for (uint8_t byte : bench->fb().pixels)
        ASSERT_EQ(byte, 0x55);
}

TEST_F(RenderMazeTest, SpritesMissingFromTheirSetsAreLeftOut) {
    bench->cosmos.walls.clear();
    maze("XECF", -8);                        // 'F' is a floor; cells at x = 0, 4, 8, 12
    bench->ether.cells[1].object_sprite = 7; // one exit sprite only
    bench->ether.cells[2].floor_sprite = 9;  // one floor sprite only
    bench->ether.cells[3].floor_sprite = 1;
    ASSERT_TRUE(frame());
    const Px floor = over(kBlack, kFloor);
    expect_cell(0, floor);
    expect_cell(4, floor);
    expect_cell(8, over(kBlack, kChasm));
    expect_cell(12, kBlack);
}

TEST_F(RenderMazeTest, EmptySpriteSetsDrawABlackFrame) {
    bench->cosmos = Cosmos{};
    maze("XECS.", -8);
    ASSERT_TRUE(frame());
    for (uint8_t byte : bench->fb().pixels)
        ASSERT_EQ(byte, 0);
}

TEST_F(RenderMazeTest, CellsAcrossTheFrameEdgeAreClipped) {
    // Five cells from x = -2 to 17 and rows -2 to 1: the outer cells are
    // partly visible and must still be drawn.
    bench->ether = stage::grid_ether({".X..X"}, 4, -10, -6);
    ASSERT_TRUE(frame());
    const Px floor = over(kBlack, kFloor), wall = over(floor, kWall);
    EXPECT_EQ(pixel(bench->fb(), 0, 0), floor);
    EXPECT_EQ(pixel(bench->fb(), 1, 1), floor);
    EXPECT_EQ(pixel(bench->fb(), 2, 0), wall);
    EXPECT_EQ(pixel(bench->fb(), 14, 1), wall);
    EXPECT_EQ(pixel(bench->fb(), 15, 0), wall);
    EXPECT_EQ(pixel(bench->fb(), 0, 2), kBlack);
}

TEST_F(RenderMazeTest, SpritesAreResampledOnceAtStart) {
    maze(".", -2);
    Context ctx = bench->ctx();
    ASSERT_TRUE(master.start(ctx));
    // The master keeps its own copies at cell size: the sets may go.
    bench->cosmos = Cosmos{};
    ASSERT_TRUE(master.run(ctx));
    expect_cell(6, over(kBlack, kFloor));
}

TEST_F(RenderMazeTest, OutOfOrderUseFailsWithItsId) {
    maze(".", -2);
    Context ctx = bench->ctx();
    EXPECT_EQ(master.id(), "Render-Maze");
    EXPECT_EQ(master.run(ctx).error(), "Render-Maze master not set, cannot run");
    ASSERT_TRUE(master.start(ctx));
    EXPECT_EQ(master.start(ctx).error(), "Render-Maze master already set");
}

} // namespace
