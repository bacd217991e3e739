// The system facade: the one object through which the rest of the program
// reaches the platform. It owns the settings and the time, randomness, video,
// audio and input subsystems, paces frames, measures the frame rate and holds
// the drawing lock. The stages draw through `frame()`, a view of the frame
// that exists only while the lock is clear. The facade's own drawing
// operations take coordinates relative to the centre of the frame and are
// refused with "draw locked" while the lock is set.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/folders.h"
#include "sys/audio.h"
#include "sys/config.h"
#include "sys/input.h"
#include "sys/options.h"
#include "sys/random.h"
#include "sys/time.h"
#include "sys/video/font_context.h"
#include "sys/video/frame_view.h"
#include "sys/video/image.h"
#include "sys/video/text.h"
#include "sys/video/video.h"

namespace sys {

using audio::Music;
using audio::Sound;
using video::Font;
using video::FontContextHandle;
using video::Image;

class System {
  public:
    // Start-up: reads "config.json" from the player's folder, then starts
    // time, randomness, SDL, video, audio and input in that order.
    [[nodiscard]] static Res<System> init(Folders folders = {});
    // The same from settings already loaded and a given clock (tests use it
    // with their own settings, a pinned clock and a folder of their own).
    [[nodiscard]] static Res<System>
    init_with(Config config, time::System time = time::System::init(), Folders folders = {});
    // Shut-down: input, audio, video, randomness, time.
    [[nodiscard]] Res<void> shut();

    std::string lang() const { return m_config.lang; }
    // Where the content is read and the player's files are kept.
    const Folders& folders() const { return m_folders; }
    // Mean of the frame-rate ring, zeros included.
    double fps() const;
    i128 now() const { return m_time.now(); }
    // Frame pacing: presents when more than one frame period has passed since
    // the last present, and refreshes the pressed keys every time.
    [[nodiscard]] Res<void> sync();
    bool draw_locked() const { return m_draw_locked; }
    // True once a signal (SIGINT, SIGTERM, SIGHUP and the others of
    // sys/signals.h) asked the game to save and quit.
    bool quit_requested() const;

    // The frame being composed, as a view with its origin at the top-left
    // pixel; none while the drawing lock is set, so that a composed frame
    // waiting for its present cannot be drawn over.
    std::optional<video::FrameView> frame();

    // Drawing, centre-origin, through the frame view.
    [[nodiscard]] Res<void> draw_image(const Image& image, int32_t x, int32_t y);
    [[nodiscard]] Res<void> draw_image_with_alpha(const Image& image, int32_t x, int32_t y,
                                                  uint8_t alpha);
    [[nodiscard]] Res<void> draw_image_noised(const Image& image, int32_t x, int32_t y,
                                              uint8_t noise);
    [[nodiscard]] Res<void> draw_image_luminated(const Image& image, int32_t x, int32_t y,
                                                 int32_t luminance);
    [[nodiscard]] Res<void> draw_text(const Font& font, std::string_view text, int32_t wrap_width,
                                      uint32_t colour, uint8_t box_alpha, int32_t margin, int32_t x,
                                      int32_t y);
    [[nodiscard]] Res<void> draw_text_image(const Image& image, uint8_t box_alpha, int32_t margin,
                                            int32_t x, int32_t y);
    [[nodiscard]] Res<void> draw_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                      uint32_t colour);

    // Resources.
    FontContextHandle font_context_rclone() const { return m_video.font_context_rclone(); }
    [[nodiscard]] Res<Font> load_font(const std::string& file, int32_t size) const;
    [[nodiscard]] Res<Image> make_text_image(const Font& font, std::string_view text,
                                             int32_t wrap_width, uint32_t colour) const;
    std::optional<Music> load_music(const std::string& name) const {
        return m_audio.load_music(m_folders.data, name);
    }
    std::optional<Sound> load_sound(const std::string& name) const {
        return m_audio.load_sound(m_folders.data, name);
    }
    std::optional<Sound> load_effect(const std::string& name) const {
        return m_audio.load_effect(m_folders.data, name);
    }

    // Audio; each does nothing and succeeds when muted.
    [[nodiscard]] Res<void> play_music(const std::optional<Music>& music) const {
        return m_audio.play_music(music);
    }
    [[nodiscard]] Res<void> play_sound_ever(const std::optional<Sound>& sound) const {
        return m_audio.play_sound(sound, -1);
    }
    [[nodiscard]] Res<void> play_effect(const Sound& sound, int32_t channel) const {
        return m_audio.play_effect(sound, channel);
    }
    void pause_audio() const { m_audio.pause(); }
    void resume_audio() const { m_audio.resume(); }
    void halt_audio() const { m_audio.halt(); }

    // Input: each press is taken by the first poll that names it.
    bool poll_key(Key key) { return m_input.poll_key(key); }
    bool poll_keys(std::initializer_list<Key> keys) { return m_input.poll_keys(keys); }
    bool poll_command(Command command) { return m_input.poll_command(command); }

    const Config& config() const { return m_config; }
    // Settings the player changed in the game and wrote into the settings
    // file (whose text before is `file_before`), taken up between episodes
    // by `apply_settings`; the music's volume changes at once.
    void request_settings(const Config& config, std::string file_before);
    // Takes up the requested settings: the audio opens or closes and takes
    // the ambient volume, the window changes mode or size in place, the
    // language serves the next episode. Nothing when none were requested.
    // What cannot be taken up (no sound device, a size the frame cannot
    // have) leaves the settings as they were, in memory and in the file, and
    // is told in the error.
    [[nodiscard]] Res<void> apply_settings();
    // False when a damaged options file could not be kept aside: it must
    // not be written over in this run.
    bool options_writable() const { return m_options_writable; }
    // The player's options beyond the settings file.
    const Options& options() const { return m_options; }
    // The effects' volume changes at once.
    void set_options(const Options& options);
    int32_t width() const { return m_config.width; }
    int32_t height() const { return m_config.height; }
    uint32_t cpu_count() const { return m_cpu_count; }

    // Direct access to the subsystems, for the screens that read keys their
    // own way and for tests that read the framebuffer or drive the clock and
    // the keys. Stages draw through `frame()`, never the framebuffer itself.
    video::System& video() { return m_video; }
    const video::System& video() const { return m_video; }
    time::System& time() { return m_time; }
    input::System& input() { return m_input; }

  private:
    System(Config config, uint32_t cpu_count, time::System time, random::System random,
           video::System video, audio::System audio, input::System input);

    // The audio and the window of `next`, in that order; its size becomes
    // the frame's real one. What fails is put back as it was.
    [[nodiscard]] Res<void> take_up(Config& next);

    // Waits until the clock reaches `deadline` or input arrives, whichever
    // comes first.
    void wait_until(i128 deadline);

    // The frame view with its origin at the centre, for the facade's own
    // drawing operations; "draw locked" while the lock is set.
    [[nodiscard]] Res<video::FrameView> centred_frame();

    // Members are released in reverse order of declaration: settings, time,
    // randomness, video, the samples, audio and input go in that order.
    input::System m_input;
    audio::System m_audio;
    std::vector<double> m_samples;
    video::System m_video;
    random::System m_random;
    time::System m_time;
    Config m_config;
    Options m_options;
    std::optional<Config> m_requested;
    std::string m_file_before; // the settings file's text before the request
    bool m_options_writable = true;
    Folders m_folders;

    i128 m_last_present = 0;
    size_t m_sample_index = 0;
    uint32_t m_cpu_count = 1;
    bool m_draw_locked = false;
};

} // namespace sys

using sys::System;
