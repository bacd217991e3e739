#include "background_save.h"

#include <cassert>
#include <system_error>

#include "error_line.h"

BackgroundSave::~BackgroundSave() {
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundSave::start(State state, std::string path) {
    assert(!busy() && "one write at a time: collect or wait first");
    m_job = Job{std::move(state), std::move(path)};
    m_done.store(false, std::memory_order_relaxed);
    try {
        m_thread = std::thread([this] { write(); });
    } catch (const std::system_error&) {
        // No thread to be had: write here, as the save always could.
        write();
    }
}

void BackgroundSave::write() {
    // An exception must not end the worker thread: it becomes the outcome.
    try {
        m_outcome = m_writer(m_job->state, m_job->path);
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
    m_job.reset();
    Res<void> outcome = std::move(m_outcome);
    m_outcome = {};
    return outcome;
}
