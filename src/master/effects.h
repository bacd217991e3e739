// The sound effects: what the movement stage cued this frame (a turn, a
// step, a wall, a split, a chasm, an exit, an undo or redo) and the
// session's solved moment, each played once on the effects' channels, within
// a limit per effect, so that a fast typist hears every key and never a
// pile-up. With audio muted nothing is loaded and nothing plays.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/int128.h"
#include "master/master.h"
#include "sys/audio.h"
#include "world/cue.h"

// The file of each cue's sound in "_/audio/sounds/effects", by the cue's number.
std::string_view effect_file(Cue cue);

// The limit per effect: each effect has two channels of its own, played in
// turn, so at most two of its sounds overlap; and a new start at most every
// `kGapMicros`, so a burst of presses plays a quick run of the sound, not a
// wall of it. The channels of different effects never meet.
class EffectGate {
  public:
    static constexpr int32_t kVoices = 2;
    static constexpr i128 kGapMicros = 60000;
    static_assert(kVoices * static_cast<int32_t>(kCueCount) <= sys::audio::kEffectChannels);

    // The channel to play `cue` on at `now`, or nothing when it started less
    // than `kGapMicros` ago.
    std::optional<int32_t> admit(Cue cue, i128 now);

  private:
    std::array<std::optional<i128>, kCueCount> m_last{};
    std::array<int32_t, kCueCount> m_voice{};
};

class MEffects final : public Master {
  public:
    std::string_view id() const override { return "MEffects"; }
    // Loads every effect (nothing when muted; a missing file leaves that
    // effect silent).
    [[nodiscard]] Res<void> start(Context& ctx) override;
    // Plays the frame's cues, then clears them.
    [[nodiscard]] Res<void> run(Context& ctx) override;

    // How many times `cue`'s sound was started this episode.
    uint32_t played(Cue cue) const { return m_played[static_cast<size_t>(cue)]; }

  private:
    struct Record {
        std::array<std::optional<sys::audio::Sound>, kCueCount> sounds;
        uint32_t solved_seen = 0; // the session's solved moments already played
    };
    std::optional<Record> m_record;
    EffectGate m_gate;
    std::array<uint32_t, kCueCount> m_played{};
};
