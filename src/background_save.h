// The periodic autosave, off the frame loop: a copy of the state is written
// on a worker thread with the same atomic write as every other save, so a
// large state never stalls a frame. One write at a time.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "error.h"
#include "state.h"

class BackgroundSave {
  public:
    // How a state is written; tests pass their own to hold a write in flight.
    using Writer = std::function<Res<void>(const State&, const std::string&)>;

    explicit BackgroundSave(Writer writer = State::save) : m_writer(std::move(writer)) {}
    // Waits for a write in flight: the file is never left to a thread
    // nobody waits for. Its outcome is lost with the object.
    ~BackgroundSave();
    BackgroundSave(const BackgroundSave&) = delete;
    BackgroundSave& operator=(const BackgroundSave&) = delete;

    // True from `start` until the outcome is collected by `collect` or `wait`.
    bool busy() const { return m_busy; }
    // Takes the memory a copy of `state` needs now, at a calm moment: fresh
    // pages cost a fault each when first written, and a copy into them in
    // the middle of play would hold up a frame (about 20 ms for a 512 x 512
    // maze). The memory is kept for every later copy.
    void prepare(const State& state);
    // Copies `state` and starts writing the copy to `path` on the worker.
    // Callers make sure nothing is busy.
    void start(const State& state, std::string path);
    // Without waiting: the outcome of a write that has ended, or success
    // while it runs or when there is none.
    [[nodiscard]] Res<void> collect();
    // Waits for the write in flight, if any, and returns its outcome.
    [[nodiscard]] Res<void> wait();

  private:
    void write();
    Res<void> join();

    Writer m_writer;
    // The copy being written; only the worker touches it while busy.
    State m_copy;
    std::string m_path;
    bool m_busy = false;
    std::thread m_thread;
    // Set by the worker after it stored `m_outcome`.
    std::atomic<bool> m_done{false};
    Res<void> m_outcome;
};
