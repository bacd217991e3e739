// The movement stage: takes the turn and step keys while the player stands
// still and animates each step in three phases: the mass glides to its
// targets (`Move`), splitters share what reached them (`Split`), then chasms
// and exits absorb what stands on them (`Absorb`). The mass arithmetic lives
// in dynamics.h; this stage adds the keys and the timing.
#pragma once

#include <optional>
#include <string>

#include "base/error.h"
#include "master/master.h"
#include "persist/state.h"

namespace sys {
class System;
}
struct Ether;

class MMovement : public Master {
  public:
    enum class Phase { Move, Split, Absorb };

    // How long the two animated phases last, in microseconds of the facade's clock.
    static constexpr i128 kMoveMicros = 100000;
    static constexpr i128 kSplitMicros = 60000;

    std::string_view id() const override { return "Movement"; }
    [[nodiscard]] Res<void> start(Context& ctx) override;
    [[nodiscard]] Res<void> run(Context& ctx) override;

    // The current phase, or nothing before `start`.
    std::optional<Phase> phase() const {
        return m_record ? std::optional<Phase>(m_record->phase) : std::nullopt;
    }

  private:
    struct Record {
        Phase phase = Phase::Move;
        Distrib next; // the distribution at the end of the current phase
        i128 phase_start = 0;
    };

    void idle(Context& ctx);
    // Starts the timed phases of the step `ether.step` names.
    void begin_step(Context& ctx);
    // A frame of a demonstration of the par line; true while one runs.
    bool demo_idle(Context& ctx);
    void run_phase(Context& ctx);

    std::optional<Record> m_record;
};
