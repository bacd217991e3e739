#include "master/render_player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "base/saturate.h"
#include "content/cosmos.h"
#include "master/key_table.h"
#include "persist/state.h"
#include "sys/system.h"
#include "world/ether.h"

using key_table::Action;
using key_table::take;

namespace {

// The scale keys keep the logarithmic scale within 1..64 halvings.
constexpr uint64_t kMinScale = 1;
constexpr uint64_t kMaxScale = 64;

// A cell draws something only when one of its four facings holds `faint`
// or more.
bool any_visible(const double* m, double faint) {
    return m[0] >= faint || m[1] >= faint || m[2] >= faint || m[3] >= faint;
}

// Works out the opacity of every component (`opacity`, four a cell) in the
// rows that show a component (an opacity above 0), and marks those rows
// (`rows`); other rows keep whatever opacities they had and are not read.
// This is the one look at the whole distribution a frame takes (32 MB on a
// 1024 x 1024 maze), so a large maze spreads it over the work pool.
void work_opacities(const Ether& ether, const State& state, double faint, bool parallel,
                    std::vector<uint8_t>& opacity, std::vector<uint8_t>& rows) {
    const Distrib& distrib = state.player_distrib;
    opacity.resize(ether.rows * ether.cols * 4);
    rows.assign(ether.rows, 0);
    const auto work = [&](size_t first, size_t last) {
        // Spread mass repeats its values from cell to cell: the last mass's
        // opacity is kept, so a repeat costs no logarithm.
        double last_mass = std::numeric_limits<double>::quiet_NaN();
        uint8_t last_opacity = 0;
        for (size_t r = first; r < last; ++r) {
            const size_t begin = r * ether.cols, end = begin + ether.cols;
            // A row without a component at `faint` or more shows nothing:
            // one look at each cell, without working out an opacity.
            size_t cell = begin;
            while (cell < end && !any_visible(&distrib.mass[cell * 4], faint))
                ++cell;
            if (cell == end)
                continue;
            std::fill(&opacity[begin * 4], &opacity[cell * 4], uint8_t{0});
            uint8_t shown = 0;
            for (size_t i = cell * 4; i < end * 4; ++i) {
                const double p = distrib.mass[i];
                if (!(p >= faint))
                    opacity[i] = 0;
                else if (p == last_mass)
                    opacity[i] = last_opacity;
                else
                    opacity[i] = last_opacity =
                        player_opacity(last_mass = p, state.lb_opacity, state.lb_opacity_scale);
                shown |= opacity[i];
            }
            rows[r] = shown != 0 ? 1 : 0;
        }
    };
    constexpr size_t kParallelCells = 64 * 1024;
    if (!parallel || ether.rows * ether.cols < kParallelCells) {
        work(0, ether.rows);
        return;
    }
    tbb::parallel_for(
        tbb::blocked_range<size_t>(0, ether.rows),
        [&](const tbb::blocked_range<size_t>& range) { work(range.begin(), range.end()); });
}

// Draws every component with an opacity above 0 with the sprite set `set`,
// in reading order of the cells and facing order within a cell: at rest on
// its cell, or, while it travels, gliding along its facing's grid step.
void draw_components(const sys::video::FrameView& frame, const Ether& ether,
                     const PlayerSprites& set, const std::vector<uint8_t>& opacity,
                     const std::vector<uint8_t>& rows, ComponentLanding& at) {
    const Layout& layout = ether.layout;
    const int32_t w = frame.width(), h = frame.height();
    at.rest_x.resize(ether.cols);
    at.rest_y.resize(ether.rows);
    for (size_t c = 0; c < ether.cols; ++c)
        at.rest_x[c] = layout.glide_left(w, c, 0, 0.0);
    for (size_t r = 0; r < ether.rows; ++r)
        at.rest_y[r] = layout.glide_top(h, r, 0, 0.0);
    sys::video::LayerGrid grid;
    grid.rows = ether.rows;
    grid.cols = ether.cols;
    grid.pictures = &set;
    grid.opacity = opacity.data();
    grid.shown = rows.data();
    grid.rest_x = at.rest_x;
    grid.rest_y = at.rest_y;
    // The travel flags are the movement stage's; without the maze's shape
    // nothing is read from them and every component stands on its cell.
    const bool has_moved = ether.moved.size() == ether.rows * ether.cols;
    const double moving = ether.moving ? 1.0 : 0.0;
    const double glide = static_cast<double>(ether.step) * moving * ether.progress;
    if (has_moved && glide != 0.0) {
        for (size_t f = 0; f < 4; ++f) {
            at.glide_x[f].resize(ether.cols);
            at.glide_y[f].resize(ether.rows);
            for (size_t c = 0; c < ether.cols; ++c)
                at.glide_x[f][c] = layout.glide_left(w, c, kFacingDc[f], glide);
            for (size_t r = 0; r < ether.rows; ++r)
                at.glide_y[f][r] = layout.glide_top(h, r, kFacingDr[f], glide);
            grid.shifted_x[f] = at.glide_x[f];
            grid.shifted_y[f] = at.glide_y[f];
        }
        grid.shifted = ether.moved.data();
    }
    frame.grid(grid);
}

// The view keys, each taken whether or not the frame was drawn.
void take_view_keys(sys::System& system, State& state, size_t set_count) {
    sys::input::System& input = system.input();
    if (take(input, Action::Opacity))
        state.lb_opacity = !state.lb_opacity;
    if (take(input, Action::ScaleDown))
        state.lb_opacity_scale =
            state.lb_opacity_scale > kMinScale ? state.lb_opacity_scale - 1 : kMinScale;
    if (take(input, Action::ScaleUp))
        state.lb_opacity_scale =
            state.lb_opacity_scale < kMaxScale ? state.lb_opacity_scale + 1 : kMaxScale;
    // With no set at all there is nothing to cycle through: the choice stays.
    if (take(input, Action::Figure) && set_count > 0)
        state.player_sprite = (state.player_sprite + 1) % set_count;
}

} // namespace

uint8_t player_opacity(double p, bool lb_opacity, uint64_t lb_scale) {
    // Not above 0 covers exact zeros, rounding residues below zero and NaN.
    if (!(p > 0.0))
        return 0;
    double v = p;
    if (lb_opacity) {
        // A scale of 0 (a state saved without it) would divide by zero; the
        // keys never go below 1 either.
        const double scale = static_cast<double>(std::max(lb_scale, kMinScale));
        v = std::log2(p) / scale + 1.0;
        if (!(v > 0.0))
            v = 0.0;
    }
    return static_cast<uint8_t>(std::clamp(v * 255.0, 0.0, 255.0));
}

double faintest_visible(bool lb_opacity, uint64_t lb_scale) {
    // A billionth below the exact edge: far beyond any rounding in the
    // formula above, so that no mass at or above the edge is taken for 0.
    constexpr double kMargin = 1.0 - 1e-9;
    // Linear: visible from p x 255 >= 1.
    if (!lb_opacity)
        return kMargin / 255.0;
    // Logarithmic: visible from (log2(p) / scale + 1) x 255 >= 1.
    const double scale = static_cast<double>(std::max(lb_scale, kMinScale));
    const double edge = std::exp2(scale * (1.0 / 255.0 - 1.0));
    // Among the subnormal doubles (a scale beyond the keys', from a save)
    // the margin is finer than their spacing: skip nothing there.
    if (edge < std::numeric_limits<double>::min())
        return 0.0;
    return edge * kMargin;
}

Res<void> MRenderPlayer::start(Context& ctx) {
    if (m_sets)
        return err(already_set());
    const int32_t side = ctx.ether.layout.cell_size;
    std::vector<PlayerSprites> sets;
    sets.reserve(ctx.cosmos.players.size());
    for (const auto& set : ctx.cosmos.players)
        sets.push_back({set[0].scaled_to_dims(side, side), set[1].scaled_to_dims(side, side),
                        set[2].scaled_to_dims(side, side), set[3].scaled_to_dims(side, side)});
    m_sets = std::move(sets);
    return {};
}

// Reads the distribution and the animation; writes the frame.
Res<void> MRenderPlayer::run(Context& ctx) {
    if (!m_sets)
        return err(not_set_run());
    // The mass over the maze, unless the frame waits for its present. Nothing
    // is drawn when the chosen set does not exist (no sets, or a choice saved
    // with other sprites) or the distribution does not fit the maze.
    const bool has_set = ctx.state.player_sprite < m_sets->size();
    const bool fits = ctx.state.player_distrib.has_shape(ctx.ether.rows, ctx.ether.cols);
    if (const auto frame = ctx.system.frame(); frame && has_set && fits) {
        const double faint = faintest_visible(ctx.state.lb_opacity, ctx.state.lb_opacity_scale);
        work_opacities(ctx.ether, ctx.state, faint, ctx.system.video().framebuffer().parallel,
                       m_opacity, m_rows);
        draw_components(*frame, ctx.ether, (*m_sets)[ctx.state.player_sprite], m_opacity, m_rows,
                        m_landing);
    }
    // The view keys, taken even while drawing is locked.
    take_view_keys(ctx.system, ctx.state, m_sets->size());
    return {};
}
