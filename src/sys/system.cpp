#include "sys/system.h"

#include "base/replace_file.h"
#include "sys/cpu.h"
#include "sys/display_loss.h"
#include "sys/sdl.h"
#include "sys/signals.h"

namespace sys {

System::System(Config config, uint32_t cpu_count, time::System time, random::System random,
               video::System video, audio::System audio, input::System input)
    : m_input(std::move(input)), m_audio(std::move(audio)), m_video(std::move(video)),
      m_random(random), m_time(time), m_config(std::move(config)), m_cpu_count(cpu_count) {}

Res<System> System::init(Folders folders) {
    Config config = TRY_CTX(Config::load(folders.player), "cannot load config");
    // From here on Ctrl+C, SIGTERM, SIGHUP and the other ending signals save
    // the game and quit.
    signals::install();
    bool options_writable = true;
    const Options options = Options::load(folders.player, options_writable);
    System system = TRY(init_with(std::move(config), time::System::init(), std::move(folders)));
    system.set_options(options);
    system.m_options_writable = options_writable;
    return system;
}

Res<System> System::init_with(Config config, time::System time, Folders folders) {
    const uint32_t cpu_count = config.cpu_count_mode == CpuCountMode::Physical
                                   ? cpu::physical_count()
                                   : cpu::logical_count();
    random::System random = random::System::init();
    SdlHandle sdl = TRY_CTX(SdlContext::init(), "cannot init SDL");
    video::System video = TRY_CTX(video::System::init(sdl, config.window_mode, config.width,
                                                      config.height, config.vsync, config.parallel),
                                  "cannot init video subsys");
    // A lost display saves the game before the process ends.
    display_loss::install();
    config.set_width(video.width());
    config.set_height(video.height());
    const i128 last_present = time.now();
    audio::System audio =
        TRY_CTX(audio::System::init(config.mute, config.vol_ambient, config.vol_music),
                "cannot init audio subsys");
    input::System input = TRY_CTX(input::System::init(sdl), "cannot init input subsys");

    const size_t ring = static_cast<size_t>(config.frame_rate);
    System system(std::move(config), cpu_count, time, random, std::move(video), std::move(audio),
                  std::move(input));
    // The window's icon is a comfort, not a requirement: without the picture
    // the desktop shows its default.
    if (Res<Image> icon = Image::load(folders.data, "icons/velthorn.png"))
        system.m_video.set_icon(*icon);
    system.m_folders = std::move(folders);
    system.m_samples.assign(ring, 0.0);
    system.m_audio.set_effects_volume(system.m_options.vol_effects);
    system.m_last_present = last_present;
    return system;
}

void System::set_options(const Options& options) {
    m_options = options;
    m_audio.set_effects_volume(options.vol_effects);
}

void System::request_settings(const Config& config, std::string file_before) {
    if (config.vol_music != m_config.vol_music)
        m_audio.set_music_volume(config.vol_music);
    m_config.vol_music = config.vol_music;
    // The text before the first of several requests is the one to go back to.
    if (!m_requested)
        m_file_before = std::move(file_before);
    m_requested = config;
}

Res<void> System::take_up(Config& next) {
    if (next.mute != m_config.mute || next.vol_ambient != m_config.vol_ambient) {
        m_audio.halt();
        // The device is opened afresh next: a failure to close the old one
        // leaves nothing to act on.
        static_cast<void>(m_audio.shut());
        Res<audio::System> audio = audio::System::init(next.mute, next.vol_ambient, next.vol_music);
        if (!audio) {
            // Without the device the game goes on silent, as muted.
            m_audio = *audio::System::init(true, 0, 0);
            m_config.mute = true;
            return pre_err(err(audio.error()), "cannot init audio subsys");
        }
        m_audio = std::move(*audio);
        m_audio.set_effects_volume(m_options.vol_effects);
    }
    if (next.window_mode != m_config.window_mode || next.width != m_config.width ||
        next.height != m_config.height)
        if (Res<void> reshaped = m_video.reshape(next.window_mode, next.width, next.height);
            !reshaped) {
            // Back to the size that worked; the player is told why the new
            // one failed, which is the error that matters.
            static_cast<void>(
                m_video.reshape(m_config.window_mode, m_config.width, m_config.height));
            return pre_err(std::move(reshaped), "cannot change video");
        }
    next.set_width(m_video.width());
    next.set_height(m_video.height());
    return {};
}

Res<void> System::apply_settings() {
    if (!m_requested)
        return {};
    Config next = std::move(*m_requested);
    m_requested.reset();
    const std::string before = std::move(m_file_before);
    if (Res<void> taken = take_up(next); !taken) {
        // The file goes back to what it said, so that the next start is
        // the one that worked.
        if (Res<void> restored = replace_file(in_folder(m_folders.player, "config.json"), before);
            !restored)
            return err(taken.error() + "; " + restored.error());
        return taken;
    }
    m_config = std::move(next);
    return {};
}

Res<void> System::shut() {
    TRY_VOID_CTX(m_input.shut(), "cannot shut input subsys");
    TRY_VOID_CTX(m_audio.shut(), "cannot shut audio subsys");
    TRY_VOID_CTX(m_video.shut(), "cannot shut video subsys");
    return {};
}

double System::fps() const {
    double sum = 0.0;
    for (double sample : m_samples)
        sum += sample;
    return sum / static_cast<double>(m_config.frame_rate);
}

std::optional<video::FrameView> System::frame() {
    if (m_draw_locked)
        return std::nullopt;
    return video::FrameView(m_video.framebuffer());
}

Res<video::FrameView> System::centred_frame() {
    if (m_draw_locked)
        return err("draw locked");
    return video::FrameView(m_video.framebuffer()).centred();
}

Res<void> System::draw_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    const video::FrameView view = TRY(centred_frame());
    view.rect(x1, y1, x2, y2, colour);
    return {};
}

} // namespace sys
