// The periodic autosave, off the frame loop: a copy of the state is written
// on the background writer with the same atomic write as every other save,
// so a large state never stalls a frame. One write at a time.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/error.h"
#include "persist/attempt.h"
#include "persist/background_writer.h"
#include "persist/game_save.h"
#include "persist/state.h"

class BackgroundSave {
  public:
    // How a state is written; tests pass their own to hold a write in flight.
    using Writer = StateWriter;

    explicit BackgroundSave(Writer writer = write_state_file) : m_writer(std::move(writer)) {}

    // True from `start` until the outcome is collected by `collect` or `wait`.
    bool busy() const { return m_worker.busy(); }
    // True once the write started last has ended (its outcome waits).
    bool done() const { return m_worker.done(); }
    // Takes the memory a copy of `state` needs now, at a calm moment: fresh
    // pages cost a fault each when first written, and a copy into them in
    // the middle of play would hold up a frame (about 20 ms for a 512 x 512
    // maze). The memory is kept for every later copy.
    void prepare(const State& state);
    // Copies `state` and starts writing the game on the worker (`write_game`:
    // the copy to `path`, then what goes `beside` it). Callers make sure
    // nothing is busy.
    void start(const State& state, std::string path, Beside beside = {});
    // Without waiting: the outcome of a write that has ended, or success
    // while it runs or when there is none.
    [[nodiscard]] Res<void> collect() { return m_worker.collect(); }
    // Waits for the write in flight, if any, and returns its outcome.
    [[nodiscard]] Res<void> wait() { return m_worker.wait(); }

  private:
    Writer m_writer;
    // The copy being written; only the worker touches it while busy.
    State m_copy;
    std::string m_path;
    Beside m_beside;
    // Declared last, so a write in flight is waited for before the copy goes.
    BackgroundWriter m_worker;
};
