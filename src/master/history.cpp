/*
 * Undo and redo over two stacks of snapshots sharing one byte count. `record` copies the state, so
 * it must run before the state changes; `undo` and `redo` swap an entry with the live state and
 * move it to the other stack.
 */
#include "master/history.h"

#include <utility>

#include "state.h"

size_t History::bytes_of(const Snapshot& snapshot) {
    return sizeof(Snapshot) + snapshot.mass.capacity() * sizeof(double);
}

void History::record(const State& state) {
    for (const Snapshot& undone : m_redo)
        m_bytes -= bytes_of(undone);
    m_redo.clear();
    Snapshot snapshot{state.player_distrib.mass, state.dead_prob, state.free_prob};
    const size_t bytes = bytes_of(snapshot);
    // A snapshot above the whole limit empties the stack here and is then not kept itself.
    while (!m_undo.empty() && m_bytes + bytes > m_max_bytes)
        drop_oldest();
    if (bytes > m_max_bytes)
        return;
    m_bytes += bytes;
    m_undo.push_back(std::move(snapshot));
}

bool History::undo(State& state) {
    if (m_undo.empty())
        return false;
    // The entry takes the current state and becomes what redo brings back.
    Snapshot snapshot = std::move(m_undo.back());
    m_undo.pop_back();
    exchange(snapshot, state);
    m_redo.push_back(std::move(snapshot));
    return true;
}

bool History::redo(State& state) {
    if (m_redo.empty())
        return false;
    Snapshot snapshot = std::move(m_redo.back());
    m_redo.pop_back();
    exchange(snapshot, state);
    m_undo.push_back(std::move(snapshot));
    return true;
}

void History::clear() {
    m_undo.clear();
    m_redo.clear();
    m_bytes = 0;
}

// Rows and columns are not swapped, so an entry fits only the maze shape it was recorded in.
void History::exchange(Snapshot& snapshot, State& state) {
    // Counted out before the swap and in again after, as the two vectors' capacities may differ.
    m_bytes -= bytes_of(snapshot);
    snapshot.mass.swap(state.player_distrib.mass);
    std::swap(snapshot.dead, state.dead_prob);
    std::swap(snapshot.free, state.free_prob);
    m_bytes += bytes_of(snapshot);
}

// Needs a non-empty undo stack, which `record` checks first.
void History::drop_oldest() {
    m_bytes -= bytes_of(m_undo.front());
    m_undo.pop_front();
}
