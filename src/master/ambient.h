// The maze's sound: when an episode starts, its music fades in and its
// ambient sound starts, both looping for as long as the episode lasts.
// Nothing happens per frame; the menu pauses the sound and the sync stage
// resumes and finally halts it.
#pragma once

#include <optional>
#include <string>

#include "master/master.h"
#include "sys/audio.h"

class MAmbient final : public Master {
  public:
    std::string_view id() const override { return "MAmbient"; }
    // Loads the maze's music and ambient sound and starts both. A sound that
    // is missing, unreadable or cannot play leaves the maze silent in part;
    // it never stops the game.
    [[nodiscard]] Res<void> start(Context& ctx) override;
    [[nodiscard]] Res<void> run(Context& ctx) override;

  private:
    // Kept alive while they play; released with the master at the episode's end.
    struct Record {
        std::optional<sys::audio::Music> music;
        std::optional<sys::audio::Sound> ambient;
    };

    std::optional<Record> m_record;
};
