// The telemetry overlay: its five lines as texts, and the block it draws in
// the top-left corner, composed independently on a reference canvas.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "content/fontset.h"
#include "hud_fixture.h"
#include "master/telemetry.h"
#include "stage_fixture.h"
#include "sys/video/text.h"

namespace {

using Lines = std::array<std::string, 5>;

State state_with(bool lb_opacity, uint64_t scale, i128 playtime) {
    State state;
    state.lb_opacity = lb_opacity;
    state.lb_opacity_scale = scale;
    state.playtime = playtime;
    return state;
}

TEST(TelemetryLines, ReportTheMeasuresInTheirFormats) {
    const struct {
        double fps;
        uint32_t cpus;
        State state;
        Lines lines;
    } cases[] = {
        {50.0 / 60.0,
         2,
         state_with(true, 16, 61'500'000),
         {"FPS = 0.833", "CPUs = 2", "LogOpacity: true", "LogOpacityScale = 16",
          "Playtime: 61.500"}},
        {0.0,
         1,
         state_with(false, 0, 0),
         {"FPS = 0.000", "CPUs = 1", "LogOpacity: false", "LogOpacityScale = 0",
          "Playtime: 0.000"}},
        // Rounding reaches the next whole number; the widest counters print in full.
        {59.9996,
         std::numeric_limits<uint32_t>::max(),
         state_with(true, std::numeric_limits<uint64_t>::max(), 1'234'567),
         {"FPS = 60.000", "CPUs = 4294967295", "LogOpacity: true",
          "LogOpacityScale = 18446744073709551615", "Playtime: 1.235"}},
        // Play time beyond 64 bits of microseconds still converts.
        {144.0,
         8,
         state_with(false, 3, i128{1} << 70),
         {"FPS = 144.000", "CPUs = 8", "LogOpacity: false", "LogOpacityScale = 3",
          "Playtime: 1180591620717411.250"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(telemetry_lines(c.fps, c.cpus, c.state), c.lines) << "fps " << c.fps;
}

class TelemetryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto made = stage::Bench::make({.width = 320, .height = 200});
        ASSERT_TRUE(made) << made.error();
        bench = std::move(*made);
        bench->state = state_with(true, 16, 61'500'000);
        hud_test::whiten(bench->fb());
    }

    // The frame the overlay should leave on a white one: each line of the
    // System font on a box darkened with opacity 224, stacked from the
    // top-left corner one line height apart.
    hud_test::Canvas expected_overlay() {
        const auto& font = bench->ctx().fontset.get(FontSlot::System);
        const Lines lines =
            telemetry_lines(bench->system().fps(), bench->system().cpu_count(), bench->state);
        hud_test::Canvas canvas(320, 200);
        for (size_t k = 0; k < lines.size(); ++k) {
            auto image = sys::video::make_text_image(font, lines[k], 0, 0xFFFFFF);
            EXPECT_TRUE(image) << image.error();
            if (image)
                canvas.text(*image, 0, static_cast<int32_t>(k) * font.height(), 224);
        }
        return canvas;
    }

    std::unique_ptr<stage::Bench> bench;
};

TEST_F(TelemetryTest, DrivenOutOfOrderNamesItself) {
    MTelemetry telemetry;
    Context ctx = bench->ctx();
    auto ran = telemetry.run(ctx);
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error(), "Telemetry master not set, cannot run");
    ASSERT_TRUE(telemetry.start(ctx));
    auto again = telemetry.start(ctx);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), "Telemetry master already set");
}

TEST_F(TelemetryTest, TShowsTheBlockFromTheNextFrameOn) {
    MTelemetry telemetry;
    Context ctx = bench->ctx();
    ASSERT_TRUE(telemetry.start(ctx));
    const hud_test::Canvas untouched(320, 200);

    // Hidden at the start of an episode.
    ASSERT_TRUE(telemetry.run(ctx));
    EXPECT_TRUE(untouched.matches(bench->fb()));

    // The pass that reads T has already drawn (nothing); the next one shows it.
    bench->system().input().press(Key::T);
    ASSERT_TRUE(telemetry.run(ctx));
    EXPECT_TRUE(untouched.matches(bench->fb()));
    ASSERT_TRUE(telemetry.run(ctx));
    EXPECT_TRUE(expected_overlay().matches(bench->fb()));

    // A second T hides it again.
    bench->system().input().press(Key::T);
    ASSERT_TRUE(telemetry.run(ctx));
    hud_test::whiten(bench->fb());
    ASSERT_TRUE(telemetry.run(ctx));
    EXPECT_TRUE(untouched.matches(bench->fb()));
}

TEST_F(TelemetryTest, LockedFrameIsLeftAloneButTStillToggles) {
    MTelemetry telemetry;
    Context ctx = bench->ctx();
    ASSERT_TRUE(telemetry.start(ctx));
    bench->system().input().press(Key::T);
    ASSERT_TRUE(telemetry.run(ctx)); // now visible

    // A sync right after the last present does not present: the frame locks.
    ASSERT_TRUE(bench->system().sync());
    ASSERT_TRUE(bench->system().draw_locked());
    const hud_test::Canvas untouched(320, 200);
    ASSERT_TRUE(telemetry.run(ctx)) << "the refused drawing is not an error";
    EXPECT_TRUE(untouched.matches(bench->fb()));

    // T read in a locked pass hides the overlay for the next drawn frame.
    bench->system().input().press(Key::T);
    ASSERT_TRUE(telemetry.run(ctx));
    bench->system().time().advance(20'000);
    ASSERT_TRUE(bench->system().sync());
    ASSERT_FALSE(bench->system().draw_locked());
    hud_test::whiten(bench->fb());
    ASSERT_TRUE(telemetry.run(ctx));
    EXPECT_TRUE(untouched.matches(bench->fb()));
}

} // namespace
