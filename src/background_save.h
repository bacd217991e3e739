// The periodic autosave, off the frame loop: a copy of the state is written
// on a worker thread with the same atomic write as every other save, so a
// large state never stalls a frame. One write at a time.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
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
    bool busy() const { return m_job.has_value(); }
    // Starts writing `state` (a copy the worker owns) to `path`. Callers
    // make sure nothing is busy.
    void start(State state, std::string path);
    // Without waiting: the outcome of a write that has ended, or success
    // while it runs or when there is none.
    [[nodiscard]] Res<void> collect();
    // Waits for the write in flight, if any, and returns its outcome.
    [[nodiscard]] Res<void> wait();

  private:
    struct Job {
        State state;
        std::string path;
    };
    void write();
    Res<void> join();

    Writer m_writer;
    std::optional<Job> m_job;
    std::thread m_thread;
    // Set by the worker after it stored `m_outcome`.
    std::atomic<bool> m_done{false};
    Res<void> m_outcome;
};
