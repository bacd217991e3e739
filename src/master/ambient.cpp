#include "master/ambient.h"

#include "sys/system.h"
#include "world/ether.h"

Res<void> MAmbient::start(Context& ctx) {
    if (m_record)
        return err(already_set());
    sys::System& system = ctx.system;
    // The names are used exactly as the maze files hold them; a name that
    // cannot be loaded (or muted audio) gives nothing.
    Record record{
        .music = system.load_music(ctx.ether.music),
        .ambient = system.load_sound("ambients/" + ctx.ether.ambient),
    };
    if (!system.config().mute) {
        // Sound is decoration: "no music to play", "no sound to play" or a
        // busy mixer leave the maze quieter, and the game runs on.
        static_cast<void>(system.play_music(record.music));
        static_cast<void>(system.play_sound_ever(record.ambient));
    }
    m_record = std::move(record);
    return {};
}

// Reads nothing, writes nothing: the sound started in `start` plays on by itself.
Res<void> MAmbient::run(Context&) {
    if (!m_record)
        return err(not_set_run());
    return {};
}
