// The player renderer draws the distribution with tiny one-colour sprites on a
// 16 x 8 frame. Every expected byte comes from the opacity and blend rules
// worked out in the test, never from the renderer's output.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "master/render_player.h"
#include "stage_fixture.h"

namespace {

using stage::blend;
using stage::pixel;
using stage::resampled;
using Px = std::array<uint8_t, 4>;

constexpr Px kBlack{0, 0, 0, 0};

// Set 0 in facing order (east, north, west, south), then set 1, as blue,
// green, red; all opaque.
constexpr std::array<std::array<uint8_t, 3>, 8> kColours{{
    {0, 0, 200},
    {0, 200, 0},
    {200, 0, 0},
    {100, 100, 100},
    {10, 20, 30},
    {40, 50, 60},
    {70, 80, 90},
    {110, 120, 130},
}};

// Sprite `index` of kColours, resampled to the cell, drawn with Alpha(k) over `under`.
Px over(Px under, size_t index, uint32_t k) {
    const uint32_t a = (resampled(255) * k) >> 8;
    Px out = under;
    for (int i = 0; i < 3; ++i)
        out[i] = blend(under[i], resampled(kColours[index][i]), a);
    return out;
}

class RenderPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto made = stage::Bench::make();
        ASSERT_TRUE(made) << made.error();
        bench = std::move(*made);
        for (size_t set = 0; set < 2; ++set) {
            std::array<sys::video::Image, 4> images;
            for (size_t f = 0; f < 4; ++f) {
                const auto& c = kColours[set * 4 + f];
                images[f] = stage::solid_image(2, c[0], c[1], c[2], 255);
            }
            bench->cosmos.players.push_back(std::move(images));
        }
        // Four cells of 4 pixels: x = 0, 4, 8, 12; rows 2 to 5.
        bench->ether = stage::grid_ether({"...."}, 4, -8, -2);
        bench->state.player_distrib = stage::zero_distrib(1, 4);
        bench->state.lb_opacity = true;
        bench->state.lb_opacity_scale = 16;
        bench->state.player_sprite = 0;
    }

    void start() {
        Context ctx = bench->ctx();
        ASSERT_TRUE(master.start(ctx));
    }
    // One pass over a black frame.
    void frame() {
        bench->system().video().clear();
        Context ctx = bench->ctx();
        ASSERT_TRUE(master.run(ctx));
    }
    void mass(size_t c, size_t facing, double p) {
        bench->state.player_distrib.at(0, c, facing) = p;
    }

    // The frame holds one 4 x 4 block of `colour` with its top-left at
    // (x0, y0), clipped to the frame, and black everywhere else.
    void expect_only_block(int32_t x0, int32_t y0, Px colour) {
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                const bool inside = x >= x0 && x < x0 + 4 && y >= y0 && y < y0 + 4;
                ASSERT_EQ(pixel(bench->fb(), x, y), inside ? colour : kBlack)
                    << "at (" << x << ", " << y << ")";
            }
    }
    void expect_black() {
        for (uint8_t byte : bench->fb().pixels)
            ASSERT_EQ(byte, 0);
    }

    std::unique_ptr<stage::Bench> bench;
    MRenderPlayer master;
};

// Opacity k = v x 255 truncated, v = log2(p) / scale + 1 (at least 0), or v = p.
struct OpacityCase {
    double p;
    bool lb;
    uint64_t scale;
    uint8_t k;
};

void PrintTo(const OpacityCase& c, std::ostream* os) {
    *os << "p " << c.p << (c.lb ? ", logarithmic scale " : ", linear")
        << (c.lb ? std::to_string(c.scale) : "");
}

class PlayerOpacityTest : public ::testing::TestWithParam<OpacityCase> {};

TEST_P(PlayerOpacityTest, FollowsTheProbability) {
    const OpacityCase& c = GetParam();
    EXPECT_EQ(player_opacity(c.p, c.lb, c.scale), c.k);
}

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerOpacityTest,
    ::testing::Values(OpacityCase{1.0, true, 16, 255}, OpacityCase{0.5, true, 16, 239},
                      OpacityCase{0.25, true, 16, 223}, OpacityCase{1.0 / 256, true, 16, 127},
                      OpacityCase{1.0 / 65536, true, 16, 0}, OpacityCase{1e-10, true, 16, 0},
                      OpacityCase{1e-10, true, 64, 122}, OpacityCase{2.0, true, 16, 255},
                      OpacityCase{0.5, false, 16, 127}, OpacityCase{0.25, false, 16, 63},
                      OpacityCase{1.5, false, 16, 255}, OpacityCase{0.0, true, 16, 0},
                      OpacityCase{-1e-17, true, 16, 0}, OpacityCase{-1e-17, false, 16, 0},
                      OpacityCase{kNan, true, 16, 0}, OpacityCase{kNan, false, 16, 0},
                      // A scale of 0 (a state saved without one) counts as 1.
                      OpacityCase{1.0, true, 0, 255}, OpacityCase{0.5, true, 0, 0},
                      OpacityCase{0.75, true, 0, 149}));

// The drawing skips masses below `faintest_visible` without working out
// their opacity: below it every opacity must be 0, and a millionth above it
// the component shows, in either mode and at every scale the keys reach.
TEST(FaintestVisible, SkipsOnlyInvisibleMasses) {
    for (const bool lb : {false, true})
        for (uint64_t scale = 0; scale <= 64; ++scale) {
            SCOPED_TRACE((lb ? "logarithmic, scale " : "linear, scale ") + std::to_string(scale));
            const double faint = faintest_visible(lb, scale);
            ASSERT_GT(faint, 0.0);
            for (const double below : {std::nextafter(faint, 0.0), faint * 0.999, faint / 4})
                EXPECT_EQ(player_opacity(below, lb, scale), 0) << below;
            EXPECT_GE(player_opacity(faint * (1 + 1e-6), lb, scale), 1);
        }
    // A scale from a save far beyond the keys' puts the edge among the
    // subnormal doubles, where no margin can be trusted: nothing is skipped.
    for (const uint64_t scale : {1030u, 1100u, 5000u})
        EXPECT_EQ(faintest_visible(true, scale), 0.0) << scale;
}

TEST_F(RenderPlayerTest, ComponentsAreAsOpaqueAsTheyAreLikely) {
    start();
    mass(0, 0, 1.0);
    mass(1, 0, 0.5);
    mass(2, 0, 1.0 / 256);
    mass(3, 0, 1.0 / 65536);
    frame();
    // Logarithmic scale 16: k = 255, 239, 127 and 0.
    EXPECT_EQ(pixel(bench->fb(), 0, 2), over(kBlack, 0, 255));
    EXPECT_EQ(pixel(bench->fb(), 7, 5), over(kBlack, 0, 239));
    EXPECT_EQ(pixel(bench->fb(), 8, 3), over(kBlack, 0, 127));
    EXPECT_EQ(pixel(bench->fb(), 12, 2), kBlack);
    // Linear: k = 255, 127, 0.
    bench->state.lb_opacity = false;
    frame();
    EXPECT_EQ(pixel(bench->fb(), 0, 2), over(kBlack, 0, 255));
    EXPECT_EQ(pixel(bench->fb(), 7, 5), over(kBlack, 0, 127));
    EXPECT_EQ(pixel(bench->fb(), 8, 3), kBlack);
}

TEST_F(RenderPlayerTest, EachFacingHasItsSpriteAndLaterFacingsLieOnTop) {
    start();
    mass(0, 1, 1.0); // north
    mass(1, 2, 1.0); // west
    mass(2, 3, 1.0); // south
    mass(3, 0, 1.0); // east, and west over it
    mass(3, 2, 0.5);
    frame();
    EXPECT_EQ(pixel(bench->fb(), 1, 3), over(kBlack, 1, 255));
    EXPECT_EQ(pixel(bench->fb(), 5, 3), over(kBlack, 2, 255));
    EXPECT_EQ(pixel(bench->fb(), 9, 3), over(kBlack, 3, 255));
    EXPECT_EQ(pixel(bench->fb(), 13, 3), over(over(kBlack, 0, 255), 2, 239));
    // The chosen set is used.
    bench->state.player_sprite = 1;
    frame();
    EXPECT_EQ(pixel(bench->fb(), 1, 3), over(kBlack, 5, 255));
}

// A component standing at column `col` with `facing`, and where its sprite's
// top-left lands: x = trunc(dcol x 4 x d + (4 col - 8)) + 8, the same for y
// with -2 and 8 / 2, d = step x moving x progress when it travels.
struct GlideCase {
    const char* name;
    size_t col;
    size_t facing;
    bool moving;
    int64_t step;
    double progress;
    bool moved;
    int32_t x;
    int32_t y;
};

void PrintTo(const GlideCase& g, std::ostream* os) {
    *os << g.name;
}

class GlideTest : public RenderPlayerTest, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(GlideTest, TravellingComponentsAreShiftedTowardTheirTarget) {
    const GlideCase& g = GetParam();
    start();
    mass(g.col, g.facing, 1.0);
    bench->ether.moving = g.moving;
    bench->ether.step = g.step;
    bench->ether.progress = g.progress;
    bench->ether.moved[g.col] = static_cast<uint8_t>(g.moved ? 1U << g.facing : 0U);
    frame();
    expect_only_block(g.x, g.y, over(kBlack, g.facing, 255));
}

INSTANTIATE_TEST_SUITE_P(Cases, GlideTest,
                         ::testing::Values(
                             // Near the end of a forward move: 3.6 pixels east, truncated to 3.
                             GlideCase{"EastNearTheEnd", 2, 0, true, 1, 0.9, true, 11, 2},
                             // The next frame: on the target cell, nothing travelling.
                             GlideCase{"EastOnTheTarget", 3, 0, true, 1, 0.0, false, 12, 2},
                             // -4.4 truncates toward zero, to -4.
                             GlideCase{"EastFromTheLeftHalf", 0, 0, true, 1, 0.9, true, 4, 2},
                             // A backward step glides against the facing.
                             GlideCase{"EastBackward", 2, 0, true, -1, 0.9, true, 5, 2},
                             GlideCase{"NotTravelling", 2, 0, true, 1, 0.9, false, 8, 2},
                             GlideCase{"NoMoveUnderWay", 2, 0, false, 1, 0.9, true, 8, 2},
                             GlideCase{"SouthHalfway", 2, 3, true, 1, 0.5, true, 8, 4},
                             GlideCase{"NorthHalfway", 1, 1, true, 1, 0.5, true, 4, 0},
                             GlideCase{"WestHalfway", 1, 2, true, 1, 0.5, true, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderPlayerTest, NothingIsDrawnWithoutTheChosenSet) {
    start();
    mass(1, 0, 1.0);
    bench->state.player_sprite = 2; // two sets: 0 and 1
    frame();
    expect_black();
    bench->state.player_sprite = std::numeric_limits<uint64_t>::max();
    frame();
    expect_black();
}

TEST_F(RenderPlayerTest, NothingIsDrawnWithoutAnySet) {
    bench->cosmos.players.clear();
    start();
    mass(1, 0, 1.0);
    frame();
    expect_black();
}

TEST_F(RenderPlayerTest, NothingIsDrawnFromADistributionOfAnotherShape) {
    start();
    for (Distrib distrib : {stage::zero_distrib(2, 2), stage::zero_distrib(1, 5), Distrib{},
                            Distrib{.rows = 1, .cols = 4, .mass = {1.0, 1.0}}}) {
        std::fill(distrib.mass.begin(), distrib.mass.end(), 1.0);
        bench->state.player_distrib = distrib;
        frame();
        expect_black();
    }
}

TEST_F(RenderPlayerTest, LockedFrameIsLeftButKeysAreTaken) {
    start();
    mass(1, 0, 1.0);
    bench->system().video().clear();
    ASSERT_TRUE(bench->system().sync());
    ASSERT_TRUE(bench->system().draw_locked());
    bench->system().input().press(Key::L);
    Context ctx = bench->ctx();
    ASSERT_TRUE(master.run(ctx));
    expect_black();
    EXPECT_FALSE(bench->state.lb_opacity);
    EXPECT_FALSE(bench->system().input().is_pressed(Key::L));
}

TEST_F(RenderPlayerTest, OpacityKeyToggles) {
    start();
    for (bool expected : {false, true}) {
        bench->system().input().press(Key::L);
        frame();
        EXPECT_EQ(bench->state.lb_opacity, expected);
    }
}

struct ScaleCase {
    uint64_t before;
    Key key;
    uint64_t after;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << "scale " << c.before << (c.key == Key::LeftBracket ? " with [" : " with ]");
}

class ScaleKeyTest : public RenderPlayerTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleKeyTest, StaysWithinOneTo64) {
    start();
    bench->state.lb_opacity_scale = GetParam().before;
    bench->system().input().press(GetParam().key);
    frame();
    EXPECT_EQ(bench->state.lb_opacity_scale, GetParam().after);
}

constexpr uint64_t kMaxU64 = std::numeric_limits<uint64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleKeyTest,
    ::testing::Values(ScaleCase{16, Key::LeftBracket, 15}, ScaleCase{2, Key::LeftBracket, 1},
                      ScaleCase{1, Key::LeftBracket, 1}, ScaleCase{0, Key::LeftBracket, 1},
                      ScaleCase{16, Key::RightBracket, 17}, ScaleCase{63, Key::RightBracket, 64},
                      ScaleCase{64, Key::RightBracket, 64}, ScaleCase{100, Key::RightBracket, 64},
                      ScaleCase{kMaxU64, Key::RightBracket, 64},
                      ScaleCase{0, Key::RightBracket, 1}));

TEST_F(RenderPlayerTest, SpriteKeyCyclesThroughTheSets) {
    bench->cosmos.players.push_back(bench->cosmos.players[0]);
    start();
    for (uint64_t expected : {1, 2, 0, 1}) {
        bench->system().input().press(Key::P);
        frame();
        EXPECT_EQ(bench->state.player_sprite, expected);
    }
    // A choice saved with more sets comes back into range.
    bench->state.player_sprite = 7;
    bench->system().input().press(Key::P);
    frame();
    EXPECT_EQ(bench->state.player_sprite, 8 % 3);
}

TEST_F(RenderPlayerTest, SpriteKeyLeavesTheChoiceWithoutSets) {
    bench->cosmos.players.clear();
    start();
    bench->state.player_sprite = 7;
    bench->system().input().press(Key::P);
    frame();
    EXPECT_EQ(bench->state.player_sprite, 7u);
    EXPECT_FALSE(bench->system().input().is_pressed(Key::P));
}

TEST_F(RenderPlayerTest, OutOfOrderUseFailsWithItsId) {
    Context ctx = bench->ctx();
    EXPECT_EQ(master.id(), "Render-Player");
    EXPECT_EQ(master.run(ctx).error(), "Render-Player master not set, cannot run");
    ASSERT_TRUE(master.start(ctx));
    EXPECT_EQ(master.start(ctx).error(), "Render-Player master already set");
}

} // namespace
