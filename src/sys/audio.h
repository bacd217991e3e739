// Audio subsystem: one piece of music and up to 16 looping sounds through the
// mixer, and beside them the sound effects on channels of their own. With
// `mute` set the mixer is never opened and every operation quietly does
// nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace sys::audio {

// A loaded music stream, freed with its owner.
class Music {
  public:
    explicit Music(Mix_Music* music) : m_music(music) {}
    Music(Music&& other) noexcept : m_music(other.m_music) { other.m_music = nullptr; }
    Music& operator=(Music&& other) noexcept;
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;
    ~Music();
    Mix_Music* raw() const { return m_music; }

  private:
    Mix_Music* m_music = nullptr;
};

// A loaded sound sample, freed with its owner.
class Sound {
  public:
    explicit Sound(Mix_Chunk* chunk) : m_chunk(chunk) {}
    Sound(Sound&& other) noexcept : m_chunk(other.m_chunk) { other.m_chunk = nullptr; }
    Sound& operator=(Sound&& other) noexcept;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    ~Sound();
    Mix_Chunk* raw() const { return m_chunk; }

  private:
    Mix_Chunk* m_chunk = nullptr;
};

// The mixer volume (0..128) for a volume in percent, truncated toward zero.
constexpr int32_t mixer_volume(int32_t percent) {
    return percent * 128 / 100;
}

// The mixing channels for sounds, which play on the first one free; and the
// effects' channels, set apart from them (the mixer's reserved channels,
// numbered 0 to kEffectChannels - 1), so that neither ever takes a channel
// the other needs and the effects' volume is the volume of their channels.
inline constexpr int32_t kSoundChannels = 16;
inline constexpr int32_t kEffectChannels = 24;

class System {
  public:
    // Opens the mixer (44100 Hz, signed 16-bit, stereo, chunk 1024, 16
    // channels) and sets the music volume, unless `mute`.
    [[nodiscard]] static Res<System> init(bool mute, int32_t vol_ambient, int32_t vol_music);

    // "_/audio/musics/<name>" in the data folder `data`, or nothing when
    // muted or unloadable.
    std::optional<Music> load_music(std::string_view data, const std::string& name) const;
    // "_/audio/sounds/<name>" in `data` at the ambient volume, or nothing.
    std::optional<Sound> load_sound(std::string_view data, const std::string& name) const;

    // "_/audio/sounds/effects/<name>" in `data` at full volume (the effects'
    // channels set their volume), or nothing.
    std::optional<Sound> load_effect(std::string_view data, const std::string& name) const;

    [[nodiscard]] Res<void> play_music(const std::optional<Music>& music) const;
    [[nodiscard]] Res<void> play_sound(const std::optional<Sound>& sound, int32_t loops) const;
    // Plays `sound` once on the effects' channel `channel` (0 to
    // kEffectChannels - 1), cutting short what it played.
    [[nodiscard]] Res<void> play_effect(const Sound& sound, int32_t channel) const;
    // The effects' volume in percent, from now on, also for an effect playing.
    void set_effects_volume(int32_t percent) const;
    void pause() const;
    void resume() const;
    void halt() const;
    // The music's volume in percent, from now on.
    void set_music_volume(int32_t percent) const;
    // Closes the mixer unless muted.
    [[nodiscard]] Res<void> shut();

    bool mute() const { return m_mute; }

  private:
    System(int32_t vol_ambient, bool mute) : m_vol_ambient(vol_ambient), m_mute(mute) {}
    int32_t m_vol_ambient = 0;
    bool m_mute = true;
};

} // namespace sys::audio
