#include "master/effects.h"

#include "sys/system.h"
#include "world/ether.h"
#include "world/session.h"

namespace {

constexpr std::array<std::string_view, kCueCount> kFiles{
    "turn.ogg", "step.ogg", "wall.ogg", "split.ogg",  "chasm.ogg",
    "free.ogg", "undo.ogg", "redo.ogg", "solved.ogg", "ending.ogg",
};

} // namespace

std::string_view effect_file(Cue cue) {
    return kFiles[static_cast<size_t>(cue)];
}

std::optional<int32_t> EffectGate::admit(Cue cue, i128 now) {
    const auto at = static_cast<size_t>(cue);
    if (m_last[at] && now - *m_last[at] < kGapMicros)
        return std::nullopt;
    m_last[at] = now;
    m_voice[at] = (m_voice[at] + 1) % kVoices;
    return static_cast<int32_t>(at) * kVoices + m_voice[at];
}

Res<void> MEffects::start(Context& ctx) {
    if (m_record)
        return err(already_set());
    Record record;
    // The ending's sound belongs to the ending page, which plays it itself.
    for (size_t at = 0; at < kCueCount; ++at)
        if (static_cast<Cue>(at) != Cue::Ending)
            record.sounds[at] = ctx.system.load_effect(std::string(kFiles[at]));
    record.solved_seen = ctx.session.solved.count;
    m_record = std::move(record);
    return {};
}

// Reads the frame's cues and the session's solved moment; writes the
// mixer's effects channels and clears the cues.
Res<void> MEffects::run(Context& ctx) {
    if (!m_record)
        return err(not_set_run());
    Cues& cues = ctx.ether.cues;
    if (ctx.session.solved.count != m_record->solved_seen) {
        m_record->solved_seen = ctx.session.solved.count;
        cues.raise(Cue::Solved);
    }
    if (cues.bits == 0)
        return {};
    const i128 now = ctx.system.now();
    for (size_t at = 0; at < kCueCount; ++at) {
        const auto cue = static_cast<Cue>(at);
        if (!cues.has(cue) || !m_record->sounds[at])
            continue;
        const std::optional<int32_t> channel = m_gate.admit(cue, now);
        if (!channel)
            continue;
        // Sound is decoration: a mixer that cannot play it leaves play as it is.
        if (ctx.system.play_effect(*m_record->sounds[at], *channel))
            ++m_played[at];
    }
    cues.clear();
    return {};
}
