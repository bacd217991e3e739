// The player renderer: makes the probability mass visible. Every positive
// component of the distribution (one per cell and facing) is drawn as the
// player sprite looking that way, as opaque as the component is likely, and
// gliding toward its target while a move is animated. It also owns the keys
// that change this view: `L` (logarithmic or linear opacity), `[` and `]`
// (the logarithmic scale) and `P` (the sprite set).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "master/master.h"
#include "sys/video/image.h"

// One player sprite set at cell size, in facing order: east, north, west, south.
using PlayerSprites = std::array<sys::video::Image, 4>;

// Where the components' sprites have their top-left, per maze column and
// per maze row: at rest, and gliding along each facing.
struct ComponentLanding {
    std::vector<int32_t> rest_x, rest_y;
    std::array<std::vector<int32_t>, 4> glide_x, glide_y;
};

class MRenderPlayer final : public Master {
  public:
    std::string_view id() const override { return "Render-Player"; }
    // Resamples every player sprite set to the episode's cell size, once.
    [[nodiscard]] Res<void> start(Context& ctx) override;
    // Draws the distribution (unless the frame waits for its present) and
    // takes the view keys.
    [[nodiscard]] Res<void> run(Context& ctx) override;

  private:
    std::optional<std::vector<PlayerSprites>> m_sets;
    // This frame's drawing, kept from frame to frame so that a frame like the
    // last allocates nothing: every component's opacity, which maze rows
    // show one, and where the components land.
    std::vector<uint8_t> m_opacity;
    std::vector<uint8_t> m_rows;
    ComponentLanding m_landing;
};

// The opacity (0..255) of a component of probability `p`: linear, or
// following log2(p) so that a component falls from opaque at p = 1 to
// invisible over `lb_scale` halvings. Components of 0 or less are invisible.
uint8_t player_opacity(double p, bool lb_opacity, uint64_t lb_scale);
// A mass below which `player_opacity` is 0 in the same mode: the drawing
// skips such components without working their opacity out.
double faintest_visible(bool lb_opacity, uint64_t lb_scale);
