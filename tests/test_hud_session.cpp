// What the heads-up display adds for the session, pixel for pixel: the move
// counter right-aligned in the title strip and the offer of the next maze in
// the middle of the frame, each over the frame the display draws without a
// session, which they change nowhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/saturate.h"
#include "content/fontset.h"
#include "content/lingua.h"
#include "master/hud.h"
#include "master/hud_session.h"
#include "persist/progress.h"
#include "stage_fixture.h"
#include "sys/video/text.h"
#include "world/play_test.h"
#include "world/session.h"

namespace {

using sys::video::Image;

constexpr int32_t kWidth = 320, kHeight = 180;

// `image` blended by its own opacity into `pixels` (a frame of kWidth x
// kHeight) with its top-left at (x, y), over a black box of opacity
// `box_alpha` reaching `margin` pixels beyond it on every side.
void blend_into(std::vector<uint8_t>& pixels, const Image& image, int32_t x, int32_t y,
                uint32_t box_alpha = 0, int32_t margin = 0) {
    auto at = [&](int32_t px, int32_t py) {
        return pixels.data() + (static_cast<size_t>(py) * kWidth + px) * 4;
    };
    for (int32_t py = y - margin; py < y + image.height() + margin; ++py)
        for (int32_t px = x - margin; px < x + image.width() + margin; ++px)
            if (px >= 0 && px < kWidth && py >= 0 && py < kHeight)
                for (int c = 0; c < 3; ++c)
                    at(px, py)[c] = stage::blend(at(px, py)[c], 0, box_alpha);
    for (int32_t j = 0; j < image.height(); ++j)
        for (int32_t i = 0; i < image.width(); ++i) {
            if (x + i < 0 || x + i >= kWidth || y + j < 0 || y + j >= kHeight)
                continue;
            const uint8_t* s = image.row(j) + static_cast<size_t>(i) * 4;
            for (int c = 0; c < 3; ++c)
                at(x + i, y + j)[c] = stage::blend(at(x + i, y + j)[c], s[c], s[3]);
        }
}

class HudSession : public ::testing::Test {
  protected:
    void SetUp() override {
        Res<std::unique_ptr<stage::Bench>> bench =
            stage::Bench::make({.width = kWidth, .height = kHeight});
        ASSERT_TRUE(bench) << bench.error();
        m_bench = std::move(*bench);
        // The bench's own folder holds the language tables the display reads.
        std::filesystem::create_directories(m_bench->dir() / "_/lingua/en");
        std::ofstream(m_bench->dir() / "_/lingua/en/states.json")
            << R"({"states dead": "Dead", "states maze": "Maze", "states free": "Free",)"
               R"( "states moves": "Moves", "states next": "Next:"})";
        m_bench->ether = stage::grid_ether({"P."}, 64, -64, -32);
        m_bench->ether.title = "Z";
        m_bench->state.player_distrib = stage::zero_distrib(1, 2);
        m_bench->state.i_mazeslot = 5;
        Context ctx = m_bench->ctx();
        ASSERT_TRUE(m_hud.start(ctx));
    }

    // One frame of the display over a white frame, around `session` (bare
    // when null); the pixels it left.
    std::vector<uint8_t> frame(Session* session) {
        std::fill(m_bench->fb().pixels.begin(), m_bench->fb().pixels.end(), uint8_t{0xFF});
        Context ctx = session != nullptr ? m_bench->ctx(*session) : m_bench->ctx();
        EXPECT_TRUE(m_hud.run(ctx));
        return m_bench->fb().pixels;
    }
    Image title_text(const std::string& text) {
        Res<Image> image = m_bench->system().make_text_image(
            m_bench->ctx().fontset.get(FontSlot::MazeTitle), text, 0, 0xe0e0);
        EXPECT_TRUE(image) << image.error();
        return std::move(*image);
    }

    std::unique_ptr<stage::Bench> m_bench;
    MHUD m_hud;
    // Never saved: the display only reads it.
    Progress m_progress{"progress.json", {{5, {0.5, 3, 12}}}};
};

} // namespace

TEST_F(HudSession, CounterAtTheRightOfTheTitleStripAndTheOfferInTheMiddle) {
    std::vector<uint8_t> want = frame(nullptr);
    Session session(m_progress, nullptr);

    // The counter: at the right within the margin (8 pixels here), centred
    // on the title's line (0.975 of the height).
    const Image count = title_text("Moves 12");
    blend_into(want, count, kWidth - 8 - count.width(),
               trunc_sat_i32(kHeight * 0.975) - (count.height() >> 1));
    EXPECT_EQ(frame(&session), want);

    // The offer: centred on a dark box with an 8-pixel margin.
    session.offer.way_on = true;
    session.offer.next_maze = 3;
    const Image offer = title_text("Next: 0003");
    blend_into(want, offer, (kWidth >> 1) - (offer.width() >> 1),
               (kHeight >> 1) - (offer.height() >> 1), 208, 8);
    EXPECT_EQ(frame(&session), want);
}

// A play test's maze read again where the position from before cannot
// stand: the title strip says why, until the first move.
TEST_F(HudSession, APlayTestReadAgainWithoutItsPositionSaysWhyUntilTheFirstMove) {
    ASSERT_TRUE(m_bench->lingua.load_text("states.json",
                                          R"({"states test reshaped": "now {size}, was {was}"})"));
    PlayTest test{"draft", "data", {}, 0, 0, "states test reshaped", {3, 4}};
    Progress fresh{"progress.json", {}};
    Session session(fresh, nullptr);
    session.test = &test;
    Context ctx = m_bench->ctx(session);
    HudSessionTexts texts;
    EXPECT_EQ(strip_note(ctx, texts), "now 1 x 2, was 3 x 4");
    fresh.set_moves(m_bench->state.i_mazeslot, 1);
    HudSessionTexts moved;
    EXPECT_EQ(strip_note(ctx, moved), "");
}

// The note on the maze where kinds of cell are first met: one sentence a
// kind, in the order exit, chasm, splitter, in the shipped words.
TEST(MeetingText, OneSentenceAKindInOrder) {
    for (const char* lang : {"en", "de"}) {
        Lingua lingua(lang, (stage::source_dir() / "game").string());
        ASSERT_TRUE(lingua.load({"states"}));
        for (const char* id : {"states meet exit", "states meet chasm", "states meet splitter"})
            EXPECT_NE(lingua.get_or_echo(id), id) << lang << ": " << id;
        std::string both(lingua.get_or_echo("states meet exit"));
        both.append("   ").append(lingua.get_or_echo("states meet splitter"));
        EXPECT_EQ(
            meeting_text(lingua, meeting_bit(CellKind::Splitter) | meeting_bit(CellKind::Exit)),
            both)
            << lang;
    }
}

// The hint's words in the shipped English: each kind, both lines when going
// back does better than the line on from here, the budget grouped.
TEST(HintText, EachKindInTheShippedWords) {
    Lingua lingua("en", (stage::source_dir() / "game").string());
    ASSERT_TRUE(lingua.load({"states"}));
    struct Case {
        Hint hint;
        const char* text;
    };
    const Case cases[] = {
        {{HintKind::Next, Move::Up, 0, 0.963}, "Hint: Up: 96.30% reachable"},
        {{HintKind::Undos, Move::Left, 1, 0.99995}, "Hint: 1 undo, then Left: 100.00% reachable"},
        {{HintKind::Undos, Move::Left, 2, 0.9999, Move::Down, 0.5},
         "Hint: Down: 50.00% reachable · better: 2 undos, then Left: 99.99% reachable"},
        {{HintKind::Restart, Move::Right, 0, 1.0},
         "Hint: restart the maze, then Right: 100.00% reachable"},
        {{HintKind::AtBest}, "Hint: no line within the par's 30 moves frees more from here"},
        {{HintKind::GaveUp}, "Hint: no better line found within 2 000 000 distributions"},
        {{HintKind::NoPar}, "No hint: this maze has no par"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hint_text(lingua, c.hint, 30), c.text);
}
