// The hint worked out on a thread of its own, so that no frame waits for
// the search: the frame asks, goes on drawing, and takes the hint once it
// is there. A thread rather than the work pool: a search may take seconds,
// and on a two-core machine it would hold the pool's one other thread that
// the frame's drawing splits its rows with.
#pragma once

#include <atomic>
#include <optional>
#include <thread>

#include "world/hint.h"
#include "world/par.h"

class HintSearch {
  public:
    // Starts working the hint out for `question` in `ether`'s maze.
    HintSearch(Ether ether, Par par, HintQuestion question);
    // Stops a search under way and waits for its thread. The search looks
    // for the stop at every distribution it keeps, but not while it sets
    // up (the par line replayed, the table of bounds made), which the wait
    // may take on a large maze.
    ~HintSearch();
    HintSearch(const HintSearch&) = delete;
    HintSearch& operator=(const HintSearch&) = delete;

    // The hint once it is worked out; nothing while the search runs.
    std::optional<Hint> take();
    // Asks the search to stop, without waiting for it.
    void stop() { m_stop.store(true, std::memory_order_relaxed); }
    // True once the thread has nothing left to do: destroying the object
    // then waits for nothing.
    bool finished() const { return m_done.load(std::memory_order_acquire); }

  private:
    void run() noexcept;

    Ether m_ether;
    Par m_par;
    HintQuestion m_question;
    Hint m_hint;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    // Started in the constructor's body, once everything it reads is in place.
    std::thread m_thread;
};
