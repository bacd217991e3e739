// One file write at a time on a worker thread, so that no frame waits for
// the disk. The autosave and the progress file both go through one of these;
// each owner keeps the copy its job writes from and leaves it alone while
// the writer is busy.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "base/error.h"

class BackgroundWriter {
  public:
    // The work of one write. A job that captures only a pointer fits in the
    // function's own storage, so starting one allocates nothing.
    using Job = std::function<Res<void>()>;

    BackgroundWriter();
    // Waits for a write in flight: the file is never left to a thread
    // nobody waits for. Its outcome is lost with the object.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // True from `start` until the outcome is collected by `collect` or `wait`.
    bool busy() const { return m_busy; }
    // True once the job started last has ended (its outcome waits).
    bool done() const { return m_busy && m_done.load(std::memory_order_acquire); }
    // Runs `job` on the worker. Callers make sure nothing is busy.
    void start(Job job);
    // Without waiting: the outcome of a write that has ended, or success
    // while it runs or when there is none.
    [[nodiscard]] Res<void> collect();
    // Waits for the write in flight, if any, and returns its outcome.
    [[nodiscard]] Res<void> wait();

    // Waits for every writer's write in flight, dropping their outcomes:
    // the last resort before the game saves in a hurry (a lost display),
    // so that no write of an older state lands after the newer one.
    // Frame thread only, as every writer's `start`.
    static void wait_all();

  private:
    void run();
    Res<void> join();

    Job m_job;
    bool m_busy = false;
    std::thread m_thread;
    // Set by the worker after it stored `m_outcome`.
    std::atomic<bool> m_done{false};
    Res<void> m_outcome;
};
