// The last stage of a play frame: paces and presents the frame, keeps the
// play time, writes the autosave after every minute of play (on a worker
// thread, so the frames go on meanwhile), resumes the sound when play comes
// back from the menu and stops it when the episode ends.
#pragma once

#include <optional>
#include <string>

#include "master/master.h"
#include "persist/background_save.h"
#include "persist/state.h"

class MSync final : public Master {
  public:
    // `writer` writes the periodic autosave; tests hold it to see the frames go on.
    explicit MSync(BackgroundSave::Writer writer = write_state_file) : m_saver(std::move(writer)) {}

    std::string_view id() const override { return "Sync"; }
    // Starts the play-time clock and resumes the sound.
    [[nodiscard]] Res<void> start(Context& ctx) override;
    // One pass: re-base after the menu, sync, advance the play time, maybe save.
    [[nodiscard]] Res<void> run(Context& ctx) override;
    // Stops the music and every sound, and waits for an autosave in flight,
    // so that the save at the episode's end is the last one written (and
    // reports a failure: the one in flight does not).
    [[nodiscard]] Res<void> finish(Context& ctx) override;

    // Test seam: waits for the autosave in flight and returns its outcome.
    [[nodiscard]] Res<void> wait_for_autosave() { return m_saver.wait(); }

  private:
    struct Record {
        i128 base_playtime = 0;   // the state's play time when the clock was (re)started
        i128 base_clock = 0;      // the facade's clock at that moment
        i128 last_saved_play = 0; // play time of the last autosave, or of the episode's start
    };

    std::optional<Record> m_record;
    // Declared last, so a write in flight is waited for before anything else goes.
    BackgroundSave m_saver;
};
