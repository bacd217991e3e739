#include "persist/background_writer.h"

#include <cassert>
#include <mutex>
#include <system_error>
#include <vector>

#include <tbb/task_arena.h>

#include "base/exception_text.h"

namespace {

// Every writer alive, for `wait_all`. Writers are made, started and waited
// for on the frame thread only; the lock keeps the list whole regardless.
std::mutex g_writers_lock;
std::vector<BackgroundWriter*>& writers() {
    static std::vector<BackgroundWriter*> alive;
    return alive;
}

} // namespace

BackgroundWriter::BackgroundWriter() {
    const std::lock_guard<std::mutex> guard(g_writers_lock);
    writers().push_back(this);
}

BackgroundWriter::~BackgroundWriter() {
    {
        const std::lock_guard<std::mutex> guard(g_writers_lock);
        std::erase(writers(), this);
    }
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundWriter::wait_all() {
    const std::lock_guard<std::mutex> guard(g_writers_lock);
    // Their outcomes are dropped: the owners that care (the progress) have
    // waited for theirs before this, and the save that follows replaces
    // what a periodic autosave wrote.
    for (BackgroundWriter* writer : writers())
        static_cast<void>(writer->wait());
}

void BackgroundWriter::start(Job job) {
    assert(!busy() && "one write at a time: collect or wait first");
    m_job = std::move(job);
    m_busy = true;
    m_done.store(false, std::memory_order_relaxed);
    try {
        m_thread = std::thread([this] {
            // The compressor splits its work over the work pool; here it
            // runs on this thread alone, so the pool's threads stay with
            // the frames being drawn meanwhile.
            tbb::task_arena alone(1);
            alone.execute([this] { run(); });
        });
    } catch (const std::system_error&) {
        // No thread to be had: write here, as the save always could.
        run();
    }
}

void BackgroundWriter::run() {
    // An exception must not end the worker thread: it becomes the outcome.
    try {
        m_outcome = m_job();
    } catch (...) {
        m_outcome = err(describe_exception(std::current_exception()));
    }
    m_done.store(true, std::memory_order_release);
}

Res<void> BackgroundWriter::collect() {
    if (!busy() || !m_done.load(std::memory_order_acquire))
        return {};
    return join();
}

Res<void> BackgroundWriter::wait() {
    if (!busy())
        return {};
    return join();
}

Res<void> BackgroundWriter::join() {
    if (m_thread.joinable())
        m_thread.join();
    m_busy = false;
    Res<void> outcome = std::move(m_outcome);
    m_outcome = {};
    return outcome;
}
