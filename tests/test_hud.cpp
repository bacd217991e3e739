// The heads-up display on a 1280 x 720 frame: the bar's columns, and whole
// frames (bar, shares, cell numbers, title) composed independently on a
// reference canvas from the layout rules and the blend rule.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "base/folders.h"
#include "content/fontset.h"
#include "hud_fixture.h"
#include "master/hud.h"
#include "persist/progress.h"
#include "stage_fixture.h"
#include "sys/video/text.h"
#include "world/session.h"

using namespace std::string_literals;

namespace {

using hud_test::Canvas;
using hud_test::Rgb;
using Px = std::array<uint8_t, 4>;

// Given as red, green, blue. paint_shares uses the same colours for the texts, packed with red in
// the lowest byte: 224, 16, 16 becomes 0x1010e0. A change here has to be made there too.
constexpr Rgb kDead{224, 16, 16};
constexpr Rgb kMaze{16, 176, 16};
constexpr Rgb kFree{16, 16, 224};
constexpr Px kWhite{255, 255, 255, 255};

// The frame's white with an opaque bar colour blended over it.
Px over(Px under, Rgb colour) {
    // Pixels hold blue first, so byte 0 takes colour.b and byte 2 takes colour.r. The fourth byte
    // is passed on as it was.
    return {stage::blend(under[0], colour.b, 255), stage::blend(under[1], colour.g, 255),
            stage::blend(under[2], colour.r, 255), under[3]};
}

void write_states(const stage::Bench& bench, const std::string& json) {
    // The folder must already exist, as a file stream creates none; hud_bench makes it. Write the
    // table before the HUD's start, which is where a missing table is reported.
    std::ofstream(bench.dir() / "_" / "lingua" / "en" / "states.json") << json;
}

// Builds the common starting point: a maze of one row and two cells, a distribution of the same
// shape with no mass, the three labels and a white frame. A bench that cannot be made is returned
// as the error, through TRY.
Res<std::unique_ptr<stage::Bench>> hud_bench(int32_t width, int32_t height) {
    auto bench = TRY(stage::Bench::make({.width = width, .height = height}));
    std::filesystem::create_directories(bench->dir() / "_" / "lingua" / "en");
    write_states(*bench,
                 R"({"states dead": "Dead", "states maze": "Maze", "states free": "Free"})");
    // The origin counts from the frame's centre. At 1280 x 720 the maze's corner is (640 - 64, 360
    // - 32) = (576, 328), so the first cell of 64 pixels has its centre at (608, 360).
    bench->ether = stage::grid_ether({"P."}, 64, -64, -32);
    bench->ether.title = "Maze Zero";
    bench->state.player_distrib = stage::zero_distrib(1, 2);
    hud_test::whiten(bench->fb());
    return bench;
}

// ---------------------------------------------------------------- the bar

struct BarCase {
    const char* name;
    int32_t width, height;
    int32_t bar_height; // worked out from the height: 20 at 720, 30 at 1080
    double dead, free;
    int32_t red_until; // red columns are [0, red_until)
    int32_t blue_from; // blue columns are [blue_from, width), drawn over red
    // A column clear of the share texts, where rows bar_height (still bar)
    // and bar_height + 1 (white) are checked; -1 where the texts are too wide.
    int32_t probe_x;
};

// One column of the bar: red, then blue over it, then green in the gap.
Px bar_pixel(const BarCase& c, int32_t x) {
    // The order of the blends matters where spans overlap. With 1.5 dead and 0.2 free, red reaches
    // column 1280 and blue starts at 1024, so columns 1024 to 1279 are blended twice, blue last.
    Px p = kWhite;
    if (x < c.red_until)
        p = over(p, kDead);
    if (x >= c.blue_from)
        p = over(p, kFree);
    // Green gets only the columns that neither other colour covers. With red_until and blue_from
    // both at 320 there are none.
    if (x >= c.red_until && x < c.blue_from)
        p = over(p, kMaze);
    return p;
}

TEST(HudBar, SplitsTheWidthByDeadAndFree) {
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    // red_until is the dead share of the width and blue_from is the width less the free share,
    // both kept within the frame: a tenth each of 1280 gives 128 and 1280 - 128 = 1152, while 1.5
    // dead stops at 1280.
    const BarCase cases[] = {
        {"a quarter dead", 1280, 720, 20, 0.25, 0.0, 320, 1280, 400},
        {"dead and free fill the width: no green", 1280, 720, 20, 0.25, 0.75, 320, 320, 400},
        {"start of a maze: all green", 1280, 720, 20, 0.0, 0.0, 0, 1280, 400},
        {"all three parts", 1280, 720, 20, 0.5, 0.25, 640, 960, 400},
        {"all dead", 1280, 720, 20, 1.0, 0.0, 1280, 1280, 400},
        {"all free", 1280, 720, 20, 0.0, 1.0, 0, 0, 400},
        {"a tenth each", 1280, 720, 20, 0.1, 0.1, 128, 1152, 400},
        {"negative dead draws no red", 1280, 720, 20, -0.25, 0.0, 0, 1280, 400},
        {"dead beyond the whole: red everywhere, free over it", 1280, 720, 20, 1.5, 0.2, 1280, 1024,
         -1},
        {"huge shares saturate without wrapping", 1280, 720, 20, 1e300, 1e300, 1280, 0, -1},
        {"not a number counts as nothing", 1280, 720, 20, kNan, 0.0, 0, 1280, 400},
        {"full HD", 1920, 1080, 30, 0.25, 0.0, 480, 1920, 560},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = hud_bench(c.width, c.height);
        ASSERT_TRUE(made) << made.error();
        // The first star opens the result, the second the pointer in it. made owns the bench and
        // has to outlive this reference.
        stage::Bench& bench = **made;
        bench.state.dead_prob = c.dead;
        bench.state.free_prob = c.free;
        MHUD hud;
        Context ctx = bench.ctx();
        ASSERT_TRUE(hud.start(ctx));
        ASSERT_TRUE(hud.run(ctx));

        // The share texts start on the bar's last row; every row above is bar only.
        size_t wrong = 0;
        // The bar is bar_height + 1 rows deep. Its last row is left out here because the texts
        // begin on it, and is checked at a single column below.
        for (int32_t y = 0; y < c.bar_height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                if (stage::pixel(bench.fb(), x, y) != bar_pixel(c, x) && wrong++ < 3)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        EXPECT_EQ(wrong, 0u);
        if (c.probe_x >= 0) {
            // These two rows fix the bar's depth: at 720 high, row 20 still has the bar's colour
            // and row 21 is white.
            EXPECT_EQ(stage::pixel(bench.fb(), c.probe_x, c.bar_height), bar_pixel(c, c.probe_x));
            EXPECT_EQ(stage::pixel(bench.fb(), c.probe_x, c.bar_height + 1), kWhite);
        }
    }
}

// ------------------------------------------------------------ whole frames

class HudTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto made = hud_bench(1280, 720);
        // A fatal failure here keeps the test framework from running the test body, which would
        // use an empty bench pointer.
        ASSERT_TRUE(made) << made.error();
        bench = std::move(*made);
    }

    sys::video::Image text(FontSlot slot, const std::string& text, uint32_t colour) {
        auto image = sys::video::make_text_image(bench->ctx().fontset.get(slot), text, 0, colour);
        EXPECT_TRUE(image) << text << ": " << image.error();
        // A text that cannot be made is reported above and replaced by an empty image, so the
        // caller can go on to its comparison.
        return image ? std::move(*image) : sys::video::Image();
    }

    // The bar (rows 0 to 20) with explicit spans, drawn dead, free, maze.
    static void paint_bar(Canvas& canvas, int32_t red_until, int32_t blue_from) {
        // The spans end before red_until, while rect includes its last column, hence the - 1. An
        // empty span is skipped, as it would give a last column left of the first. For 480 and
        // 1120 the bar is red to 479, green from 480 to 1119 and blue from there on.
        if (red_until > 0)
            canvas.rect(0, 0, red_until - 1, 20, kDead, 255);
        if (blue_from < 1280)
            canvas.rect(blue_from, 0, 1279, 20, kFree, 255);
        if (red_until < blue_from)
            canvas.rect(red_until, 0, blue_from - 1, 20, kMaze, 255);
    }

    // The three shares on the bar's last row: left, centred, right-aligned.
    void paint_shares(Canvas& canvas, const std::string& dead, const std::string& maze,
                      const std::string& free) {
        const auto d = text(FontSlot::StatesDistribution, dead, 0x1010e0);
        const auto m = text(FontSlot::StatesDistribution, maze, 0x10b010);
        const auto f = text(FontSlot::StatesDistribution, free, 0xe01010);
        canvas.text(d, 0, 20, 0);
        // Half the width is rounded down: a text 101 pixels wide starts at 640 - 50 = 590.
        canvas.text(m, 640 - (m.width() >> 1), 20, 0);
        canvas.text(f, 1280 - f.width(), 20, 0);
    }

    // The title centred on row 702 (0.975 of 720).
    void paint_title(Canvas& canvas, const std::string& title) {
        // With red in the lowest byte, 0xe0e0 is red 224, green 224 and no blue: yellow.
        const auto t = text(FontSlot::MazeTitle, title, 0xe0e0);
        canvas.text(t, 640 - (t.width() >> 1), 702 - (t.height() >> 1), 0);
    }

    // The frame at the start of a maze, without cell numbers.
    Canvas start_frame() { return start_frame_with_title("Maze Zero"); }
    // Paints in the order bar, shares, title. Pixels are blended, so parts that overlap depend on
    // this order.
    Canvas start_frame_with_title(const std::string& title) {
        Canvas canvas(1280, 720);
        paint_bar(canvas, 0, 1280);
        paint_shares(canvas, "0.00% Dead", "100.00% Maze", "0.00% Free");
        paint_title(canvas, title);
        return canvas;
    }

    std::unique_ptr<stage::Bench> bench;
};

TEST_F(HudTest, DrivenOutOfOrderNamesItself) {
    MHUD hud;
    Context ctx = bench->ctx();
    auto ran = hud.run(ctx);
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error(), "HUD master not set, cannot run");
    ASSERT_TRUE(hud.start(ctx));
    // The second start gets a Lingua that nothing has used, so the refusal cannot come from what
    // the first start did with the other one.
    Lingua fresh("en", bench->data());
    Context fresh_ctx{bench->system(), ctx.fontset, fresh,      ctx.cosmos,
                      ctx.state,       ctx.ether,   ctx.session};
    auto again = hud.start(fresh_ctx);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), "HUD master already set");
}

TEST_F(HudTest, StartFailsWithoutTheStatesTable) {
    // SetUp has already written the table, so it is taken away again before start looks for it.
    std::filesystem::remove(bench->dir() / "_" / "lingua" / "en" / "states.json");
    MHUD hud;
    Context ctx = bench->ctx();
    auto started = hud.start(ctx);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), "cannot read '" +
                                   in_folder(bench->data(), "_/lingua/en/states.json") +
                                   "': No such file or directory");
}

TEST_F(HudTest, DrawsBarSharesAndTitleAsTheMassMoves) {
    struct Step {
        double dead, free;
        int32_t red_until, blue_from;
        // Worked example for a free share of 0.9999495: 1280 times that is 1279.9, cut to 1279
        // columns, so blue starts at column 1. The maze keeps 0.0000505, which is 0.00505 % and
        // rounds to 0.01, while 99.99495 % rounds to 99.99.
        const char *dead_text, *maze_text, *free_text;
    };
    // Run in sequence on one display, so texts drawn before and texts that
    // come back must both show their current values.
    const Step steps[] = {
        {0.0, 0.0, 0, 1280, "0.00% Dead", "100.00% Maze", "0.00% Free"},
        {0.25, 0.125, 320, 1120, "25.00% Dead", "62.50% Maze", "12.50% Free"},
        {0.25, 0.125, 320, 1120, "25.00% Dead", "62.50% Maze", "12.50% Free"},
        {0.375, 0.125, 480, 1120, "37.50% Dead", "50.00% Maze", "12.50% Free"},
        {0.0, 0.0, 0, 1280, "0.00% Dead", "100.00% Maze", "0.00% Free"},
        // The maze share is what the other two leave, even below zero.
        {1.0, 0.00001, 1280, 1280, "100.00% Dead", "-0.00% Maze", "0.00% Free"},
        // Correctly rounded, as the chooser and the tools write them too.
        {0.0, 0.9999495, 0, 1, "0.00% Dead", "0.01% Maze", "99.99% Free"},
        {0.0, 0.99995, 0, 1, "0.00% Dead", "0.00% Maze", "100.00% Free"},
        {0.0, 0.9999999, 0, 1, "0.00% Dead", "0.00% Maze", "100.00% Free"},
        {0.0, 1.0, 0, 0, "0.00% Dead", "0.00% Maze", "100.00% Free"},
    };
    // A single HUD serves all steps and is started once, so a text kept from an earlier step and
    // shown in a later one would fail the comparison.
    MHUD hud;
    Context ctx = bench->ctx();
    ASSERT_TRUE(hud.start(ctx));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.dead_text);
        bench->state.dead_prob = step.dead;
        bench->state.free_prob = step.free;
        // The HUD draws over what the frame holds, so without this the texts of the step before
        // would still be there.
        hud_test::whiten(bench->fb());
        ASSERT_TRUE(hud.run(ctx));
        Canvas canvas(1280, 720);
        paint_bar(canvas, step.red_until, step.blue_from);
        paint_shares(canvas, step.dead_text, step.maze_text, step.free_text);
        paint_title(canvas, "Maze Zero");
        EXPECT_TRUE(canvas.matches(bench->fb()));
    }
}

TEST_F(HudTest, MissingLabelShowsItsIdInBraces) {
    // Replaces the table from SetUp before start reads it. A missing label is no error: start and
    // run succeed, and the id takes the label's place after the number.
    write_states(*bench, R"({"states dead": "Dead", "states free": "Free"})");
    MHUD hud;
    Context ctx = bench->ctx();
    ASSERT_TRUE(hud.start(ctx));
    ASSERT_TRUE(hud.run(ctx));
    Canvas canvas(1280, 720);
    paint_bar(canvas, 0, 1280);
    paint_shares(canvas, "0.00% Dead", "100.00% {states maze}", "0.00% Free");
    paint_title(canvas, "Maze Zero");
    EXPECT_TRUE(canvas.matches(bench->fb()));
}

TEST_F(HudTest, MazeWithoutTitleShowsNone) {
    // Empty, only invisible characters, or cut short at once by a NUL.
    for (const std::string& title : {""s, "\xe2\x80\x8b"s, "\0"s, "\0Hidden"s}) {
        // Printed in escaped form, since a NUL or an invisible character would not show in the
        // trace.
        SCOPED_TRACE(::testing::PrintToString(title));
        // SetUp replaces the old bench only after the new one is built; resetting first keeps two
        // benches from existing at once.
        bench.reset(); // a fresh episode for each title
        SetUp();
        bench->ether.title = title;
        MHUD hud;
        Context ctx = bench->ctx();
        Res<void> started = hud.start(ctx);
        ASSERT_TRUE(started) << started.error();
        ASSERT_TRUE(hud.run(ctx));
        Canvas canvas(1280, 720);
        paint_bar(canvas, 0, 1280);
        paint_shares(canvas, "0.00% Dead", "100.00% Maze", "0.00% Free");
        // The canvas is compared without paint_title, so a single pixel of a title would fail.
        EXPECT_TRUE(canvas.matches(bench->fb()));
    }
}

TEST_F(HudTest, ATitleWiderThanTheFrameShowsItsMiddle) {
    std::string title;
    for (int i = 0; i < 300; ++i)
        title += "0123456789";
    bench->ether.title = title;
    MHUD hud;
    Context ctx = bench->ctx();
    ASSERT_TRUE(hud.start(ctx));
    ASSERT_TRUE(hud.run(ctx));
    // The usual centring formula gives such a title a start left of the frame: an image 24000
    // pixels wide would begin at 640 - 12000 = -11360, and both ends are cut.
    EXPECT_TRUE(start_frame_with_title(title).matches(bench->fb()));
}

TEST_F(HudTest, CellNumbersStandAQuarterCellTowardEachFacing) {
    struct Number {
        const char* text;
        // A quarter cell from the centre toward the facing: in the first layout east of (608, 360)
        // is 624, and north is row 344, as rows count downward.
        int32_t x, y; // where the number is centred on the frame
    };
    struct Layout {
        const char* name;
        int32_t origin_x, origin_y;
        std::array<Number, 8> numbers; // cell 0 then cell 1; east, north, west, south
    };
    // Two cells of 64 pixels, a quarter cell being 16 pixels. The numbers
    // depend only on the masses: 0.25, 1, 0, 0.000012 and 1/6, 0, 0, 2.
    const Layout layouts[] = {
        {"centred: cell centres at (608, 360) and (672, 360)",
         -64,
         -32,
         {{{"2.50e-1", 624, 360},
           {"1.00e0", 608, 344},
           {"0.00e0", 592, 360},
           {"1.20e-5", 608, 376},
           {"1.67e-1", 688, 360},
           {"0.00e0", 672, 344},
           {"0.00e0", 656, 360},
           {"2.00e0", 672, 376}}}},
        {"cut by the top and left edges: centres at (0, 0) and (64, 0)",
         -672,
         -392,
         {{{"2.50e-1", 16, 0},
           {"1.00e0", 0, -16},
           {"0.00e0", -16, 0},
           {"1.20e-5", 0, 16},
           {"1.67e-1", 80, 0},
           {"0.00e0", 64, -16},
           {"0.00e0", 48, 0},
           {"2.00e0", 64, 16}}}},
        {"cut by the bottom and right edges: centres at (1279, 719) and (1343, 719)",
         607,
         327,
         {{{"2.50e-1", 1295, 719},
           {"1.00e0", 1279, 703},
           {"0.00e0", 1263, 719},
           {"1.20e-5", 1279, 735},
           {"1.67e-1", 1359, 719},
           {"0.00e0", 1343, 703},
           {"0.00e0", 1327, 719},
           {"2.00e0", 1343, 735}}}},
    };
    // Four masses a cell, in the order east, north, west, south, so cell 1 begins at index 4. They
    // need not add up to 1; they are picked for how they print, 1/6 as 1.67e-1 for one.
    const double masses[8] = {0.25, 1.0, 0.0, 0.000012, 1.0 / 6.0, 0.0, 0.0, 2.0};
    // Only the masses are replaced. The shape of one row and two columns stays from hud_bench, and
    // 1 x 2 x 4 facings is the 8 given here.
    bench->state.player_distrib.mass.assign(masses, masses + 8);
    bench->state.show_player_distrib = true;

    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        // The second layout worked out: 640 - 672 + 32 = 0 and 360 - 392 + 32 = 0 put the first
        // cell's centre on the frame's corner, so some of its numbers are partly or wholly cut
        // off.
        bench->ether.layout.origin_x = layout.origin_x;
        bench->ether.layout.origin_y = layout.origin_y;
        MHUD hud;
        // Each layout starts a new HUD, and each gets a Lingua of its own to load.
        Lingua lingua("en", bench->data());
        Context ctx{bench->system(), bench->ctx().fontset, lingua, bench->cosmos, bench->state,
                    bench->ether,    bench->bare.session};
        ASSERT_TRUE(hud.start(ctx));

        Canvas canvas(1280, 720);
        paint_bar(canvas, 0, 1280);
        paint_shares(canvas, "0.00% Dead", "100.00% Maze", "0.00% Free");
        for (const Number& n : layout.numbers) {
            const auto image = text(FontSlot::PlayerDistribution, n.text, 0xf0f0f0);
            canvas.text(image, n.x - (image.width() >> 1), n.y - (image.height() >> 1), 255);
        }
        // The title comes after the cell numbers and so lies over them where they meet.
        paint_title(canvas, "Maze Zero");

        // Twice: the second frame is drawn from what the first one kept.
        for (int frame = 0; frame < 2; ++frame) {
            hud_test::whiten(bench->fb());
            ASSERT_TRUE(hud.run(ctx));
            EXPECT_TRUE(canvas.matches(bench->fb())) << "frame " << frame;
        }
    }
}

TEST_F(HudTest, CellNumbersFollowTheMassFromFrameToFrame) {
    // Centred cells as above; eight numbers per frame, in reading order.
    const int32_t centres[8][2] = {{624, 360}, {608, 344}, {592, 360}, {608, 376},
                                   {688, 360}, {672, 344}, {656, 360}, {672, 376}};
    struct Frame {
        std::array<double, 8> masses;
        std::array<const char*, 8> texts;
    };
    const Frame a{
        {0.25, 1.0, 0.0, 0.000012, 1.0 / 6.0, 0.0, 0.0, 2.0},
        {"2.50e-1", "1.00e0", "0.00e0", "1.20e-5", "1.67e-1", "0.00e0", "0.00e0", "2.00e0"}};
    // None of these eight texts occurs in frame a, which has six different ones, so the two frames
    // together need fourteen.
    const Frame b{
        {0.5, 0.125, 0.0625, 0.75, 3.0, 4.0, 5.0, 6.0},
        {"5.00e-1", "1.25e-1", "6.25e-2", "7.50e-1", "3.00e0", "4.00e0", "5.00e0", "6.00e0"}};
    // The empty braces set all eight masses to 0.0, so one text has to appear in eight places.
    const Frame zeros{
        {}, {"0.00e0", "0.00e0", "0.00e0", "0.00e0", "0.00e0", "0.00e0", "0.00e0", "0.00e0"}};
    // More different texts than one maze's worth, and texts that come back
    // after others have taken their place.
    const Frame frames[] = {a, b, a, zeros, b, b, a};

    bench->state.show_player_distrib = true;
    // Started once for all seven frames: whatever it keeps of earlier texts must not reach a
    // number whose mass has changed.
    MHUD hud;
    Context ctx = bench->ctx();
    ASSERT_TRUE(hud.start(ctx));
    int index = 0;
    for (const Frame& frame : frames) {
        SCOPED_TRACE("frame " + std::to_string(index++));
        bench->state.player_distrib.mass.assign(frame.masses.begin(), frame.masses.end());
        hud_test::whiten(bench->fb());
        ASSERT_TRUE(hud.run(ctx));
        Canvas canvas(1280, 720);
        paint_bar(canvas, 0, 1280);
        paint_shares(canvas, "0.00% Dead", "100.00% Maze", "0.00% Free");
        for (size_t k = 0; k < 8; ++k) {
            const auto image = text(FontSlot::PlayerDistribution, frame.texts[k], 0xf0f0f0);
            // centres[k], texts[k] and masses[k] belong together: cell k / 4, facing k % 4.
            canvas.text(image, centres[k][0] - (image.width() >> 1),
                        centres[k][1] - (image.height() >> 1), 255);
        }
        paint_title(canvas, "Maze Zero");
        EXPECT_TRUE(canvas.matches(bench->fb()));
    }
}

TEST_F(HudTest, CellNumbersNeverReadOutsideTheDistribution) {
    const struct {
        // The shape and the number of masses can each be wrong by themselves: the third case has
        // the maze's shape of 1 x 2 but holds 3 masses where 8 are needed.
        const char* name;
        Ether ether;
        Distrib distrib;
    } cases[] = {
        {"a distribution of another shape", stage::grid_ether({"P."}, 64, -64, -32),
         stage::zero_distrib(1, 1)},
        {"an empty distribution", stage::grid_ether({"P."}, 64, -64, -32), Distrib{}},
        {"a distribution with too few masses", stage::grid_ether({"P."}, 64, -64, -32),
         Distrib{.rows = 1, .cols = 2, .mass = {1.0, 0.0, 0.0}}},
        {"an empty maze", Ether{}, Distrib{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bench->ether = c.ether;
        // Set after the assignment above, which replaces the whole maze, its title included.
        bench->ether.title = "Maze Zero";
        bench->state.player_distrib = c.distrib;
        bench->state.show_player_distrib = true;
        MHUD hud;
        Lingua lingua("en", bench->data());
        Context ctx{bench->system(), bench->ctx().fontset, lingua, bench->cosmos, bench->state,
                    bench->ether,    bench->bare.session};
        ASSERT_TRUE(hud.start(ctx));
        hud_test::whiten(bench->fb());
        ASSERT_TRUE(hud.run(ctx));
        // When the distribution does not fit the maze, no number is drawn at all, not even those
        // whose masses exist; bar, shares and title stay as usual.
        EXPECT_TRUE(start_frame().matches(bench->fb()));
    }
}

TEST_F(HudTest, NTogglesCellNumbersEvenWhileTheFrameIsLocked) {
    MHUD hud;
    Context ctx = bench->ctx();
    ASSERT_TRUE(hud.start(ctx));

    bench->system().input().press(Key::N);
    // This run takes the press and turns the setting on; the next press, below, turns it off
    // again.
    ASSERT_TRUE(hud.run(ctx));
    EXPECT_TRUE(bench->state.show_player_distrib);
    EXPECT_FALSE(bench->system().input().is_pressed(Key::N)) << "the press is taken";

    // A sync right after the last present locks the frame: nothing is drawn,
    // yet the key still counts.
    ASSERT_TRUE(bench->system().sync());
    // Checked first, since on an unlocked frame the comparison below would fail for another
    // reason.
    ASSERT_TRUE(bench->system().draw_locked());
    hud_test::whiten(bench->fb());
    bench->system().input().press(Key::N);
    ASSERT_TRUE(hud.run(ctx));
    EXPECT_FALSE(bench->state.show_player_distrib);
    // An untouched canvas is white like the frame, so a match means that not even the bar was
    // drawn.
    EXPECT_TRUE(Canvas(1280, 720).matches(bench->fb()));

    // Without a press the setting stays.
    ASSERT_TRUE(hud.run(ctx));
    EXPECT_FALSE(bench->state.show_player_distrib);
}

} // namespace

// The layout at the sizes players use: a 100-character title and the move
// counter never meet, a strip note takes the title's place beside the
// counter, the offer stands clear of both, and every box keeps the margin.
TEST(HudLayout, TextsNeverMeetAndKeepTheirMargin) {
    for (const auto& [width, height] : {std::pair{1280, 720}, {1920, 1080}, {3840, 2160}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        auto made = stage::Bench::make({.width = width, .height = height});
        ASSERT_TRUE(made) << made.error();
        stage::Bench& bench = **made;
        bench.ether = stage::grid_ether({"P."}, 64, -64, -32);
        // A hundred wide letters and, below, a count of five digits press the title and the
        // counter toward each other.
        bench.ether.title = std::string(100, 'W');
        bench.state.player_distrib = stage::zero_distrib(1, 2);
        Progress progress = Progress::open("");
        progress.set_moves(0, 12345);
        Session session(progress, nullptr);
        MHUD hud;
        Context ctx = bench.ctx(session);
        ASSERT_TRUE(hud.start(ctx));
        // Gives 8 at 720 (720 / 100 is 7, raised to 8), 10 at 1080 and 21 at 2160.
        const int32_t margin = std::max(8, height / 100);
        // The margin is asked for at the left and right only; above and below, a box just has to
        // stay on the frame.
        const auto within = [&](const TextBox& box) {
            EXPECT_TRUE(box.shown);
            EXPECT_GE(box.x, margin);
            EXPECT_LE(box.x + box.w, width - margin);
            EXPECT_GE(box.y, 0);
            EXPECT_LE(box.y + box.h, height);
        };

        ASSERT_TRUE(hud.run(ctx));
        // Refers to the HUD's own record, so after the second run it shows the new boxes without
        // being fetched again.
        const HudRecord& rec = *hud.record();
        EXPECT_TRUE(rec.title_box.shown);
        within(rec.session.count_box);
        EXPECT_FALSE(rec.title_box.overlaps(rec.session.count_box));

        // A note instead of the title, and the offer in the middle.
        session.solved = {false, true, false, 1};
        // The session is changed between two runs of the same HUD, so the layout has to follow it
        // without a new start.
        session.offer.way_on = true;
        session.offer.next_maze = 7;
        ASSERT_TRUE(hud.run(ctx));
        EXPECT_FALSE(rec.title_box.shown) << "the note takes the title's place";
        within(rec.session.note_box);
        within(rec.session.offer_box);
        within(rec.session.count_box);
        const TextBox boxes[] = {rec.session.note_box, rec.session.count_box,
                                 rec.session.offer_box};
        // Starting j at i + 1 takes each pair once: 0 and 1, 0 and 2, 1 and 2.
        for (size_t i = 0; i < std::size(boxes); ++i)
            for (size_t j = i + 1; j < std::size(boxes); ++j)
                EXPECT_FALSE(boxes[i].overlaps(boxes[j])) << i << " and " << j;
    }
}
