// The telemetry overlay: a small block of diagnostic lines in the top-left
// corner of the frame (frame rate, processor count, the player display's
// opacity settings and the play time). Hidden when an episode begins; `T`
// shows and hides it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "master/master.h"

struct State;

// The overlay's lines, top first, for a measured frame rate `fps` and
// `cpu_count` processors.
std::array<std::string, 5> telemetry_lines(double fps, uint32_t cpu_count, const State& state);

class MTelemetry final : public Master {
  public:
    std::string_view id() const override { return "Telemetry"; }
    // Starts hidden.
    [[nodiscard]] Res<void> start(Context& ctx) override;
    // Draws the lines while visible, then takes `T`.
    [[nodiscard]] Res<void> run(Context& ctx) override;

  private:
    std::optional<bool> m_visible;
};
