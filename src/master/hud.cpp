#include "master/hud.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>
#include <string_view>

#include "fontset.h"
#include "lingua.h"
#include "master/ether.h"
#include "master/number_format.h"
#include "state.h"
#include "sys/system.h"

using sys::video::Font;
using sys::video::Image;

namespace {

// The bar is this fraction of the frame height (one unit in the last place
// above the double nearest to 0.028: 20 rows at 720, 30 at 1080).
constexpr double kBarHeightShare = 0.028000000000000004;
// The title's vertical centre, as a fraction of the frame height.
constexpr double kTitleHeightShare = 0.975;

// Rectangle colours: blue, green, red, opacity from the top byte down.
constexpr uint32_t kDeadRect = 0x1010e0ff;
constexpr uint32_t kMazeRect = 0x10b010ff;
constexpr uint32_t kFreeRect = 0xe01010ff;
// Text colours: red in the low byte, then green, then blue.
constexpr uint32_t kDeadText = 0x1010e0;
constexpr uint32_t kMazeText = 0x10b010;
constexpr uint32_t kFreeText = 0xe01010;
constexpr uint32_t kTitleText = 0xe0e0;
constexpr uint32_t kCellText = 0xf0f0f0;

// Every cached text: the three shares and four numbers per cell, so a still
// picture is drawn from the cache alone. Huge mazes are capped to keep the
// memory bounded; beyond the cap the least recently drawn numbers are
// rendered again.
constexpr size_t kShareTexts = 3;
constexpr size_t kMaxCachedTexts = 16384;

int32_t saturate_i32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The three parts of the bar, rows 0 to h_bar of the frame. Dead takes the
// leftmost dead_w columns, free the rightmost free_w, the maze part whatever
// lies between; it is not taken from the distribution, so it always shows
// 1 - dead - free. The widths are clamped to the frame: the clipped pixels
// are the same, and the corner sums below cannot overflow.
void draw_bar(sys::System& system, const State& state, int32_t bar_height) {
    const int32_t w = system.width(), h = system.height();
    const int32_t dead_w = std::clamp(trunc_sat_i32(state.dead_prob * w), 0, std::max(w, 0));
    const int32_t free_w = std::clamp(trunc_sat_i32(w * state.free_prob), 0, std::max(w, 0));
    const int32_t left = -(w >> 1), right = (w >> 1) - 1;
    const int32_t top = -(h >> 1), bottom = bar_height - (h >> 1);
    // Refusals cannot happen here: the caller drew only with the lock clear.
    if (dead_w > 0)
        static_cast<void>(system.draw_rect(left, top, left - 1 + dead_w, bottom, kDeadRect));
    if (free_w > 0)
        static_cast<void>(system.draw_rect(right, top, right + 1 - free_w, bottom, kFreeRect));
    if (int64_t{dead_w} + free_w + 1 <= w)
        static_cast<void>(system.draw_rect(left + dead_w, top, right - free_w, bottom, kMazeRect));
}

// Where a share's text stands on the bar's lower edge.
enum class Align { Left, Centre, Right };

struct Share {
    double percent;
    std::string_view label_id;
    uint32_t colour;
    Align align;
};

// The three shares in words under the bar: "37.50% " and the localised name.
// A text the engine cannot render is left out for this frame.
void draw_shares(Context& ctx, HudRecord& record) {
    const State& state = ctx.state;
    const std::array<Share, 3> shares{{
        {state.dead_prob * 100.0, "states dead", kDeadText, Align::Left},
        {((1.0 - state.dead_prob) - state.free_prob) * 100.0, "states maze", kMazeText,
         Align::Centre},
        {state.free_prob * 100.0, "states free", kFreeText, Align::Right},
    }};
    const Font& font = ctx.fontset.get(FontSlot::StatesDistribution);
    const int32_t w = ctx.system.width();
    auto& fb = ctx.system.video().framebuffer();
    for (const Share& share : shares) {
        const std::string text =
            format_fixed2(share.percent) + "% " + ctx.lingua.get_or_echo(share.label_id);
        const Res<const Image*> image = record.texts.get(font, text, 0, share.colour);
        if (!image)
            continue;
        const int32_t text_w = (*image)->width();
        int32_t x = 0;
        switch (share.align) {
        case Align::Left:
            x = 0;
            break;
        case Align::Centre:
            x = (w >> 1) - (text_w >> 1);
            break;
        case Align::Right:
            // The frame width is even; clearing its lowest bit keeps an odd
            // one from pushing the text a pixel off the edge.
            x = (w & ~int32_t{1}) - text_w;
            break;
        }
        sys::video::draw_text_image(fb, **image, 0, 0, x, record.bar_height);
    }
}

// One coordinate of a cell's centre, relative to the frame's top-left corner.
// 64 bits, so a maze far larger than the frame cannot overflow.
int64_t cell_centre(int32_t frame_side, int32_t origin, size_t index, int32_t cell_size) {
    return int64_t{frame_side >> 1} + origin + static_cast<int64_t>(index) * cell_size +
           (cell_size >> 1);
}

// In every cell, the probability of each facing in exponent form, on a black
// box of its own size, a quarter cell from the centre toward that facing.
// Walls and zero components get their numbers too. A distribution that does
// not have the maze's shape is not read at all.
void draw_cell_numbers(Context& ctx, HudRecord& record) {
    const Ether& ether = ctx.ether;
    const Distrib& distrib = ctx.state.player_distrib;
    if (!distrib.has_shape(ether.rows, ether.cols))
        return;
    const Font& font = ctx.fontset.get(FontSlot::PlayerDistribution);
    const int32_t quarter = ether.cell_size >> 2;
    auto& fb = ctx.system.video().framebuffer();
    for (size_t r = 0; r < ether.rows; ++r) {
        const int64_t cy = cell_centre(ctx.system.height(), ether.origin_y, r, ether.cell_size);
        for (size_t c = 0; c < ether.cols; ++c) {
            const int64_t cx = cell_centre(ctx.system.width(), ether.origin_x, c, ether.cell_size);
            for (size_t facing = 0; facing < 4; ++facing) {
                const std::string text = format_exp2(distrib.at(r, c, facing));
                const Res<const Image*> image = record.texts.get(font, text, 0, kCellText);
                if (!image)
                    continue;
                const Image& number = **image;
                const int64_t px = cx + int64_t{kFacingDc[facing]} * quarter;
                const int64_t py = cy + int64_t{kFacingDr[facing]} * quarter;
                sys::video::draw_text_image(fb, number, 255, 0,
                                            saturate_i32(px - (number.width() >> 1)),
                                            saturate_i32(py - (number.height() >> 1)));
            }
        }
    }
}

// The maze title, centred horizontally near the bottom of the frame.
void draw_title(sys::System& system, const Image& title) {
    if (title.width() == 0)
        return;
    const int32_t x = (system.width() >> 1) - (title.width() >> 1);
    const int32_t y = saturate_i32(int64_t{trunc_sat_i32(system.height() * kTitleHeightShare)} -
                                   (title.height() >> 1));
    sys::video::draw_text_image(system.video().framebuffer(), title, 0, 0, x, y);
}

} // namespace

Res<void> MHUD::start(Context& ctx) {
    if (m_record)
        return err(already_set());
    TRY_VOID(ctx.lingua.load({"states"}));
    // The engine refuses an empty text; a maze without a title simply shows none.
    Image title;
    if (!ctx.ether.title.empty())
        title = TRY(ctx.system.make_text_image(ctx.fontset.get(FontSlot::MazeTitle),
                                               ctx.ether.title, 0, kTitleText));
    const int32_t bar_height = trunc_sat_i32(ctx.system.height() * kBarHeightShare);
    const size_t cell_texts = ctx.ether.rows * ctx.ether.cols * 4;
    m_record.emplace(bar_height, std::move(title),
                     std::min(kShareTexts + cell_texts, kMaxCachedTexts));
    return {};
}

Res<void> MHUD::run(Context& ctx) {
    if (!m_record)
        return err(not_set_run());
    // Draw only into a frame that is still being composed; a finished one
    // waits for its present.
    if (!ctx.system.draw_locked()) {
        // The dead / maze / free bar across the top.
        draw_bar(ctx.system, ctx.state, m_record->bar_height);
        // The three shares as percentages under the bar.
        draw_shares(ctx, *m_record);
        // The per-facing probabilities in every cell, when the player asked for them.
        if (ctx.state.show_player_distrib)
            draw_cell_numbers(ctx, *m_record);
        // The maze title at the bottom.
        draw_title(ctx.system, m_record->title);
    }
    // `N` shows or hides the cell numbers, whether or not this pass drew.
    if (ctx.system.poll_key(Key::N))
        ctx.state.show_player_distrib = !ctx.state.show_player_distrib;
    return {};
}
