#include "master/hud.h"
#include "master/key_table.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string_view>

#include "base/number_format.h"
#include "base/saturate.h"
#include "content/fontset.h"
#include "content/lingua.h"
#include "master/palette.h"
#include "persist/state.h"
#include "sys/system.h"
#include "world/ether.h"
#include "world/session.h"

using sys::video::Font;
using sys::video::FrameView;
using sys::video::Image;

namespace {

// The bar is this fraction of the frame height (one unit in the last place
// above the double nearest to 0.028: 20 rows at 720, 30 at 1080).
constexpr double kBarHeightShare = 0.028000000000000004;

constexpr uint32_t kCellText = 0xf0f0f0;

// Cell number tiles in one generation: four per cell, so a whole frame fits
// in one, but capped to keep huge mazes' memory bounded (a tile is about
// 2 KB). Beyond the cap a frame renders some of its numbers again.
constexpr size_t kMaxTileGeneration = 16384;

// The columns a share takes of a bar `w` wide, clamped to the frame: the
// clipped pixels are the same, and sums of two widths cannot overflow.
int32_t share_width(int32_t w, double share) {
    return std::clamp(trunc_sat_i32(w * share), 0, std::max(w, 0));
}

// The three parts of the bar, rows 0 to h_bar of the frame. Dead takes the
// leftmost dead_w columns, free the rightmost free_w, the maze part whatever
// lies between; it is not taken from the distribution, so it always shows
// 1 - dead - free. The widths are clamped to the frame: the clipped pixels
// are the same, and the corner sums below cannot overflow. Worked out from
// the frame's centre.
void draw_bar(const FrameView& frame, const State& state, int32_t bar_height,
              const BarColours& colours) {
    const int32_t w = frame.width(), h = frame.height();
    const int32_t dead_w = share_width(w, state.dead_prob);
    const int32_t free_w = share_width(w, state.free_prob);
    const int32_t left = -(w >> 1), right = (w >> 1) - 1;
    const int32_t top = -(h >> 1), bottom = bar_height - (h >> 1);
    const FrameView centre = frame.centred();
    if (dead_w > 0)
        centre.rect(left, top, left - 1 + dead_w, bottom, colours.dead_rect);
    if (free_w > 0)
        centre.rect(right, top, right + 1 - free_w, bottom, colours.free_rect);
    if (int64_t{dead_w} + free_w + 1 <= w)
        centre.rect(left + dead_w, top, right - free_w, bottom, colours.maze_rect);
}

// Where a share's text stands on the bar's lower edge.
enum class Align { Left, Centre, Right };

struct Share {
    double share; // of the whole: 0.375 reads "37.50%"
    std::string_view label_id;
    uint32_t colour;
    Align align;
};

// The three shares in words under the bar: "37.50% " and the localised name.
// A text the engine cannot render is left out for this frame.
void draw_shares(Context& ctx, const FrameView& frame, HudRecord& record) {
    const State& state = ctx.state;
    const BarColours& colours = bar_colours(ctx.system.options().palette);
    const std::array<Share, 3> shares{{
        {state.dead_prob, "states dead", colours.dead_text, Align::Left},
        {(1.0 - state.dead_prob) - state.free_prob, "states maze", colours.maze_text,
         Align::Centre},
        {state.free_prob, "states free", colours.free_text, Align::Right},
    }};
    const Font& font = ctx.fontset.get(FontSlot::StatesDistribution);
    const int32_t w = frame.width();
    for (const Share& share : shares) {
        std::string& text = record.scratch;
        text.clear();
        append_share(text, share.share);
        text.append("% ").append(ctx.lingua.get_or_echo(share.label_id));
        const Res<const Image*> image = record.shares.get(font, text, 0, share.colour);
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
            // Flush with the right edge of the frame's even width (the
            // frame is always even, so this is its right edge).
            x = (w & ~int32_t{1}) - text_w;
            break;
        }
        frame.text_image(**image, 0, 0, x, record.bar_height);
    }
}

// The tile of a cell number, rendered and composed on first use; none when
// the engine cannot render the text (it is then left out of this frame).
const NumberTile* number_tile(Context& ctx, NumberTiles& tiles, const std::string& text) {
    if (const NumberTile* tile = tiles.find(text))
        return tile;
    const Res<Image> image = ctx.system.make_text_image(
        ctx.fontset.get(FontSlot::PlayerDistribution), text, 0, kCellText);
    if (!image)
        return nullptr;
    return tiles.add(text, NumberTile::compose(*image));
}

// In every cell, the probability of each facing in exponent form, on a black
// box of its own size, a quarter cell from the centre toward that facing.
// Walls and zero components get their numbers too. A distribution that does
// not have the maze's shape is not read at all.
void draw_cell_numbers(Context& ctx, const FrameView& frame, HudRecord& record) {
    const Ether& ether = ctx.ether;
    const Distrib& distrib = ctx.state.player_distrib;
    if (!distrib.has_shape(ether.rows, ether.cols))
        return;
    const int32_t quarter = ether.layout.cell_size >> 2;
    for (size_t r = 0; r < ether.rows; ++r) {
        const int64_t cy = ether.layout.centre_y(frame.height(), r);
        for (size_t c = 0; c < ether.cols; ++c) {
            const int64_t cx = ether.layout.centre_x(frame.width(), c);
            for (size_t facing = 0; facing < 4; ++facing) {
                record.scratch.clear();
                append_exp2(record.scratch, distrib.at(r, c, facing));
                const NumberTile* tile = number_tile(ctx, record.tiles, record.scratch);
                if (tile == nullptr)
                    continue;
                const int64_t px = cx + int64_t{kFacingDc[facing]} * quarter;
                const int64_t py = cy + int64_t{kFacingDr[facing]} * quarter;
                frame.put(tile->pixels, tile->width, tile->height, px - (tile->width >> 1),
                          py - (tile->height >> 1));
            }
        }
    }
}

// The maze title, centred horizontally near the bottom of the frame. Of a
// title wider than the frame only the slice the frame shows was rendered;
// it stands where it would stand in the whole line.
// Returns where it was drawn.
TextBox draw_title(const FrameView& frame, const sys::video::CentredLine& title) {
    if (title.image.width() == 0)
        return {};
    const int32_t x = (frame.width() >> 1) - (title.line_width >> 1) + title.left;
    const int32_t y = sat_i32(int64_t{trunc_sat_i32(frame.height() * kTitleHeightShare)} -
                              (title.image.height() >> 1));
    frame.text_image(title.image, 0, 0, x, y);
    return {x, y, title.image.width(), title.image.height(), true};
}

} // namespace

NumberTile NumberTile::compose(const Image& text) {
    NumberTile tile{text.width(), text.height(), std::vector<uint8_t>(text.pixels().size(), 0)};
    const std::vector<uint8_t>& src = text.pixels();
    for (size_t i = 0; i + 3 < src.size(); i += 4) {
        const uint32_t a = src[i + 3];
        for (size_t c = 0; c < 3; ++c)
            tile.pixels[i + c] = static_cast<uint8_t>((src[i + c] * a) >> 8);
    }
    return tile;
}

const NumberTile* NumberTiles::find(const std::string& text) {
    if (auto found = recent.find(text); found != recent.end())
        return &found->second;
    auto node = older.extract(text);
    if (node.empty())
        return nullptr;
    roll_if_full();
    return &recent.insert(std::move(node)).position->second;
}

const NumberTile* NumberTiles::add(const std::string& text, NumberTile tile) {
    roll_if_full();
    return &recent.emplace(text, std::move(tile)).first->second;
}

void NumberTiles::roll_if_full() {
    if (recent.size() < generation)
        return;
    older = std::move(recent);
    recent.clear();
}

Res<void> MHUD::start(Context& ctx) {
    if (m_record)
        return err(already_set());
    TRY_VOID(ctx.lingua.load({"states"}));
    // A maze without a title, or with one that renders to nothing, shows
    // none; a long title costs no more than the frame's width of it.
    sys::video::CentredLine title = TRY(sys::video::make_centred_line(
        ctx.fontset.get(FontSlot::MazeTitle), ctx.ether.title, ctx.system.width(), kTitleText));
    const int32_t bar_height = trunc_sat_i32(ctx.system.height() * kBarHeightShare);
    const size_t cell_numbers = ctx.ether.rows * ctx.ether.cols * 4;
    m_record.emplace(bar_height, std::move(title),
                     std::clamp<size_t>(cell_numbers, 1, kMaxTileGeneration));
    // A moment from before this episode is not shown again.
    m_record->session.solved_seen = ctx.session.solved.count;
    return {};
}

// Reads the state's masses, the title, the session and the `Enter` and `N` keys; writes the frame,
// the cell numbers' switch and, on `Enter`, the maze to go to.
Res<void> MHUD::run(Context& ctx) {
    if (!m_record)
        return err(not_set_run());
    // `Enter` offers the next maze, or goes to it; the offer ends with the menu.
    take_session_keys(ctx, m_record->session);
    // Draw only into a frame that is still being composed; a finished one
    // waits for its present.
    if (const std::optional<FrameView> frame = ctx.system.frame()) {
        // The dead / maze / free bar across the top.
        draw_bar(*frame, ctx.state, m_record->bar_height,
                 bar_colours(ctx.system.options().palette));
        // The freed share's glow, a moment after the par is reached.
        draw_solved_glow(ctx, *frame, m_record->session, m_record->bar_height,
                         share_width(frame->width(), ctx.state.free_prob));
        // The three shares as percentages under the bar.
        draw_shares(ctx, *frame, *m_record);
        // The per-facing probabilities in every cell, when the player asked for them.
        if (ctx.state.show_player_distrib)
            draw_cell_numbers(ctx, *frame, *m_record);
        // The maze title at the bottom, unless a note of the session takes its place.
        const std::string_view note = strip_note(ctx, m_record->session);
        m_record->title_box = note.empty() ? draw_title(*frame, m_record->title) : TextBox{};
        const TextBox& title = m_record->title_box;
        // The move counter, the note and, once offered, the next maze.
        draw_session(ctx, *frame, m_record->session, note,
                     title.shown ? title.x + title.w : INT32_MIN, m_record->bar_height);
    }
    // `N` shows or hides the cell numbers, whether or not this pass drew.
    if (key_table::take(ctx.system.input(), key_table::Action::Numbers))
        ctx.state.show_player_distrib = !ctx.state.show_player_distrib;
    return {};
}
