#include "master/render_player.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "base/saturate.h"
#include "content/cosmos.h"
#include "persist/state.h"
#include "sys/system.h"
#include "world/ether.h"

namespace {

// The scale keys keep the logarithmic scale within 1..64 halvings.
constexpr uint64_t kMinScale = 1;
constexpr uint64_t kMaxScale = 64;

// Draws every visible component of the distribution with the sprite set
// `set`. Callers make sure the distribution has the maze's shape.
void draw_components(const sys::video::FrameView& frame, const Ether& ether, const State& state,
                     const PlayerSprites& set, sys::video::DrawList& list) {
    list.clear();
    const Distrib& distrib = state.player_distrib;
    // The travel flags are the movement stage's; without the maze's shape
    // nothing is read from them and every component stands on its cell.
    const bool has_moved = ether.moved.size() == ether.rows * ether.cols;
    const double moving = ether.moving ? 1.0 : 0.0;
    const double glide = static_cast<double>(ether.step) * moving * ether.progress;
    const Layout& layout = ether.layout;
    const int32_t w = frame.width(), h = frame.height();
    const double faint = faintest_visible(state.lb_opacity, state.lb_opacity_scale);
    // Spread mass repeats its values from cell to cell: the last mass's
    // opacity is kept, so a repeat costs no logarithm.
    double last_mass = std::numeric_limits<double>::quiet_NaN();
    uint8_t last_opacity = 0;
    const auto opacity = [&](double p) {
        if (!(p == last_mass)) {
            last_mass = p;
            last_opacity = player_opacity(p, state.lb_opacity, state.lb_opacity_scale);
        }
        return last_opacity;
    };
    for (size_t r = 0; r < ether.rows; ++r) {
        for (size_t c = 0; c < ether.cols; ++c) {
            // A cell without visible mass draws nothing: one look at its
            // four facings, without working out an opacity.
            const double* m = &distrib.mass[(r * ether.cols + c) * 4];
            if (!(m[0] >= faint) && !(m[1] >= faint) && !(m[2] >= faint) && !(m[3] >= faint))
                continue;
            for (size_t f = 0; f < 4; ++f) {
                const uint8_t k = m[f] >= faint ? opacity(m[f]) : 0;
                // Opacity 0 leaves every byte as it is: skip the blend.
                if (k == 0)
                    continue;
                const bool travels = has_moved && ether.travels(r * ether.cols + c, f);
                const double d = travels ? glide : 0.0;
                // A travelling component glides along its facing's grid step.
                list.add(set[f], layout.glide_left(w, c, kFacingDc[f], d),
                         layout.glide_top(h, r, kFacingDr[f], d), sys::video::Adjustment::Alpha(k));
            }
        }
    }
    // One pass over the frame for every component, in the order above.
    frame.images(list);
}

// The view keys, each taken whether or not the frame was drawn.
void take_view_keys(sys::System& system, State& state, size_t set_count) {
    if (system.poll_key(Key::L))
        state.lb_opacity = !state.lb_opacity;
    if (system.poll_key(Key::LeftBracket))
        state.lb_opacity_scale =
            state.lb_opacity_scale > kMinScale ? state.lb_opacity_scale - 1 : kMinScale;
    if (system.poll_key(Key::RightBracket))
        state.lb_opacity_scale =
            state.lb_opacity_scale < kMaxScale ? state.lb_opacity_scale + 1 : kMaxScale;
    // With no set at all there is nothing to cycle through: the choice stays.
    if (system.poll_key(Key::P) && set_count > 0)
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
    return std::exp2(scale * (1.0 / 255.0 - 1.0)) * kMargin;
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
    if (const auto frame = ctx.system.frame(); frame && has_set && fits)
        draw_components(*frame, ctx.ether, ctx.state, (*m_sets)[ctx.state.player_sprite], m_list);
    // The view keys, taken even while drawing is locked.
    take_view_keys(ctx.system, ctx.state, m_sets->size());
    return {};
}
