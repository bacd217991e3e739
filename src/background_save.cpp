#include "background_save.h"

#include <cassert>
#include <system_error>

#include <tbb/task_arena.h>

#include "error_line.h"

BackgroundSave::~BackgroundSave() {
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundSave::prepare(const State& state) {
    assert(!busy() && "the copy belongs to the worker while it writes");
    m_copy = state;
}

void BackgroundSave::start(const State& state, std::string path) {
    assert(!busy() && "one write at a time: collect or wait first");
    // Assignment reuses the memory of the last copy.
    m_copy = state;
    m_path = std::move(path);
    m_busy = true;
    m_done.store(false, std::memory_order_relaxed);
    try {
        m_thread = std::thread([this] {
            // The compressor splits its work over the work pool; here it
            // runs on this thread alone, so the pool's threads stay with
            // the frames being drawn meanwhile.
            tbb::task_arena alone(1);
            alone.execute([this] { write(); });
        });
    } catch (const std::system_error&) {
        // No thread to be had: write here, as the save always could.
        write();
    }
}

void BackgroundSave::write() {
    // An exception must not end the worker thread: it becomes the outcome.
    try {
        m_outcome = m_writer(m_copy, m_path);
    } catch (...) {
        m_outcome = err(describe_exception(std::current_exception()));
    }
    m_done.store(true, std::memory_order_release);
}

Res<void> BackgroundSave::collect() {
    if (!busy() || !m_done.load(std::memory_order_acquire))
        return {};
    return join();
}

Res<void> BackgroundSave::wait() {
    if (!busy())
        return {};
    return join();
}

Res<void> BackgroundSave::join() {
    if (m_thread.joinable())
        m_thread.join();
    m_busy = false;
    Res<void> outcome = std::move(m_outcome);
    m_outcome = {};
    return outcome;
}
