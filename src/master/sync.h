// The last stage of a play frame: paces and presents the frame, keeps the
// play time, writes the autosave after every minute of play, resumes the
// sound when play comes back from the menu and stops it when the episode ends.
#pragma once

#include <optional>
#include <string>

#include "master/master.h"
#include "state.h"

class MSync final : public Master {
  public:
    std::string id() const override { return "Sync"; }
    // Starts the play-time clock and resumes the sound.
    [[nodiscard]] Res<void> start(Context& ctx) override;
    // One pass: re-base after the menu, sync, advance the play time, maybe save.
    [[nodiscard]] Res<void> run(Context& ctx) override;
    // Stops the music and every sound.
    [[nodiscard]] Res<void> finish(Context& ctx) override;

  private:
    struct Record {
        i128 base_playtime = 0;   // the state's play time when the clock was (re)started
        i128 base_clock = 0;      // the facade's clock at that moment
        i128 last_saved_play = 0; // play time of the last autosave, or of the episode's start
    };

    std::optional<Record> m_record;
};
