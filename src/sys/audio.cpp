#include "sys/audio.h"

#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "base/file_bounds.h"
#include "base/files.h"
#include "base/folders.h"

namespace sys::audio {

namespace {

// A stream on the regular file at `path`, which the mixer then owns; none
// for a missing file or anything that is not a regular file, which the
// mixer would open by name and, for a FIFO, wait on for ever, nor for a
// file past the bound of a sound, which it would decode whole.
SDL_RWops* open_stream(const std::string& path) {
    Res<FilePtr> file = open_within(path, file_bounds::kSound);
    if (!file)
        return nullptr;
    SDL_RWops* stream = SDL_RWFromFP(file->get(), SDL_TRUE);
    if (stream != nullptr)
        static_cast<void>(file->release()); // the stream owns it now
    return stream;
}

} // namespace

// Swapping hands the old music to `other`, whose destructor frees it.
Music& Music::operator=(Music&& other) noexcept {
    std::swap(m_music, other.m_music);
    return *this;
}
Music::~Music() {
    if (m_music)
        Mix_FreeMusic(m_music);
}

Sound& Sound::operator=(Sound&& other) noexcept {
    std::swap(m_chunk, other.m_chunk);
    return *this;
}
Sound::~Sound() {
    if (m_chunk)
        Mix_FreeChunk(m_chunk);
}

Res<System> System::init(bool mute, int32_t vol_ambient, int32_t vol_music) {
    if (!mute) {
        if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 1024) != 0)
            return err(Mix_GetError());
        // With 24 effects' channels and 16 for sounds, 40 are allocated: effects use 0 to 23,
        // sounds 24 to 39.
        Mix_AllocateChannels(kSoundChannels + kEffectChannels);
        // The first channels are the effects': sounds played on the first
        // free channel never take them, and still have their sixteen.
        Mix_ReserveChannels(kEffectChannels);
        Mix_VolumeMusic(mixer_volume(vol_music));
    }
    return System(vol_ambient, mute);
}

std::optional<Music> System::load_music(std::string_view data, const std::string& name) const {
    if (m_mute)
        return std::nullopt;
    const std::string path = in_folder(data, "_/audio/musics/" + name);
    SDL_RWops* stream = open_stream(path);
    if (!stream)
        return std::nullopt;
    // The 1 makes the mixer close the stream, also when loading fails, so nothing is freed here.
    Mix_Music* music = Mix_LoadMUS_RW(stream, 1);
    if (!music)
        return std::nullopt;
    return Music(music);
}

std::optional<Sound> System::load_sound(std::string_view data, const std::string& name) const {
    if (m_mute)
        return std::nullopt;
    const std::string path = in_folder(data, "_/audio/sounds/" + name);
    SDL_RWops* file = open_stream(path);
    if (!file)
        return std::nullopt;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 1);
    if (!chunk)
        return std::nullopt;
    // The ambient volume is fixed in the sample at load time: 50 percent becomes 64 of 128.
    Mix_VolumeChunk(chunk, mixer_volume(m_vol_ambient));
    return Sound(chunk);
}

std::optional<Sound> System::load_effect(std::string_view data, const std::string& name) const {
    if (m_mute)
        return std::nullopt;
    SDL_RWops* file = open_stream(in_folder(data, "_/audio/sounds/effects/" + name));
    if (!file)
        return std::nullopt;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 1);
    if (!chunk)
        return std::nullopt;
    return Sound(chunk);
}

Res<void> System::play_music(const std::optional<Music>& music) const {
    // Muted comes before the empty check, since muted loads yield nothing and that must not count
    // as an error.
    if (m_mute)
        return {};
    if (!music)
        return err("no music to play");
    // Repeats without end (-1) and fades in over 1000 milliseconds.
    if (Mix_FadeInMusic(music->raw(), -1, 1000) != 0)
        return err(Mix_GetError());
    return {};
}

Res<void> System::play_sound(const std::optional<Sound>& sound, int32_t loops) const {
    if (m_mute)
        return {};
    if (!sound)
        return err("no sound to play");
    // The first -1 picks a free unreserved channel, and having none free is an error; the last
    // sets no time limit.
    if (Mix_PlayChannelTimed(-1, sound->raw(), loops, -1) < 0)
        return err(Mix_GetError());
    return {};
}

Res<void> System::play_effect(const Sound& sound, int32_t channel) const {
    if (m_mute)
        return {};
    if (channel < 0 || channel >= kEffectChannels)
        return err("no effects channel " + std::to_string(channel));
    if (Mix_PlayChannel(channel, sound.raw(), 0) < 0)
        return err(Mix_GetError());
    return {};
}

void System::set_effects_volume(int32_t percent) const {
    if (m_mute)
        return;
    for (int32_t channel = 0; channel < kEffectChannels; ++channel)
        Mix_Volume(channel, mixer_volume(percent));
}

void System::pause() const {
    if (m_mute)
        return;
    Mix_PauseMusic();
    // Here -1 means every channel, the effects' reserved ones included.
    Mix_Pause(-1);
}

void System::resume() const {
    if (m_mute)
        return;
    Mix_ResumeMusic();
    Mix_Resume(-1);
}

void System::halt() const {
    if (m_mute)
        return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
}

void System::set_music_volume(int32_t percent) const {
    if (!m_mute)
        Mix_VolumeMusic(mixer_volume(percent));
}

Res<void> System::shut() {
    if (!m_mute)
        Mix_CloseAudio();
    return {};
}

} // namespace sys::audio
