/*
 * Copies the state on the caller's thread, then has the worker write from that copy.
 */
#include "persist/background_save.h"

#include <cassert>

void BackgroundSave::prepare(const State& state) {
    assert(!busy() && "the copy belongs to the worker while it writes");
    m_copy = state;
}

void BackgroundSave::start(const State& state, std::string path, Beside beside) {
    assert(!busy() && "one write at a time: collect or wait first");
    // Assignment reuses the memory of the last copy.
    m_copy = state;
    m_path = std::move(path);
    m_beside = std::move(beside);
    // The job reads these members through `this`, so they stay unchanged until it has ended.
    m_worker.start([this] { return write_game(m_copy, m_path, m_beside, m_writer); });
}
