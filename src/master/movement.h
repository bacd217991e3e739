// The movement stage: takes the turn and step keys while the player stands
// still and animates each step in three phases: the mass glides to its
// targets (`Move`), splitters share what reached them (`Split`), then chasms
// and exits absorb what stands on them (`Absorb`). The mass arithmetic lives
// in dynamics.h; this stage adds the keys and the timing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
#include "master/master.h"
#include "persist/state.h"
#include "world/moves.h"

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

    // How many turns and steps wait for the move before them, with the
    // option that keeps them.
    static constexpr size_t kMaxPending = 16;

    // The turns and steps waiting, oldest first.
    std::vector<Move> pending() const;

    // The current phase, or nothing before `start`.
    std::optional<Phase> phase() const {
        return m_record ? std::optional<Phase>(m_record->phase) : std::nullopt;
    }

  private:
    // Moves kept for later, oldest first, in a fixed array: a frame that
    // keeps one allocates nothing.
    struct Pending {
        std::array<Move, kMaxPending> moves{};
        uint8_t count = 0;
        void push(Move move) {
            if (count < kMaxPending)
                moves[count++] = move;
        }
        void append(const Pending& later) {
            for (uint8_t i = 0; i < later.count; ++i)
                push(later.moves[i]);
        }
        Move pop() {
            const Move first = moves[0];
            for (uint8_t i = 1; i < count; ++i)
                moves[i - 1] = moves[i];
            --count;
            return first;
        }
    };

    struct Record {
        Phase phase = Phase::Move;
        Distrib next; // the distribution at the end of the current phase
        i128 phase_start = 0;
        Pending pending;
    };

    // This frame's turns and steps, in the order they apply: the turns (both
    // cancel out), then one step (backward wins over forward).
    static Pending frame_moves(sys::System& system);
    void idle(Context& ctx);
    // Plays `moves` in order: turns at once, up to the first step, which
    // starts; the moves after it stay in `moves`.
    void play(Context& ctx, Pending& moves);
    // Starts the timed phases of the step `ether.step` names.
    void begin_step(Context& ctx);
    // A frame of a demonstration of the par line; true while one runs.
    bool demo_idle(Context& ctx);
    void run_phase(Context& ctx);

    std::optional<Record> m_record;
};
