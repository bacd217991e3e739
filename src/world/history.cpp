#include "world/history.h"

#include <algorithm>
#include <new>
#include <utility>

#include "persist/state.h"

size_t History::bytes_of(const Snapshot& snapshot) {
    return sizeof(Snapshot) + snapshot.mass.capacity() * sizeof(double);
}

void History::record(const State& state) {
    // A buffer of an entry that goes is filled again instead of a new one:
    // on a large maze a fresh allocation costs as much as the copy.
    std::vector<double> spare;
    for (Snapshot& undone : m_redo) {
        m_bytes -= bytes_of(undone);
        spare = std::move(undone.mass);
    }
    m_redo.clear();
    const std::vector<double>& mass = state.player_distrib.mass;
    const size_t bytes = sizeof(Snapshot) + mass.size() * sizeof(double);
    while (!m_undo.empty() && m_bytes + bytes > m_max_bytes) {
        m_bytes -= bytes_of(m_undo.front());
        spare = std::move(m_undo.front().mass);
        m_undo.pop_front();
    }
    if (bytes > m_max_bytes)
        return;
    if (spare.capacity() < mass.size()) {
        m_making.wait();
        if (m_ready.capacity() >= mass.size())
            spare = std::move(m_ready);
    }
    spare.assign(mass.begin(), mass.end());
    Snapshot snapshot{std::move(spare), state.dead_prob, state.free_prob};
    m_bytes += bytes_of(snapshot);
    m_undo.push_back(std::move(snapshot));
}

void History::prepare(size_t doubles) {
    // A snapshot beyond the bound is not kept; what can be redone goes at
    // the next record, and at the bound the oldest entry goes: their memory
    // serves.
    const size_t bytes = sizeof(Snapshot) + doubles * sizeof(double);
    if (bytes > m_max_bytes || !m_redo.empty() || m_bytes + bytes > m_max_bytes)
        return;
    m_making.wait();
    if (m_ready.capacity() >= doubles)
        return;
    m_making.run([this, doubles] {
        // Without the memory, the next record allocates its own.
        try {
            std::vector<double> made(doubles); // written once: every page is in place
            m_ready = std::move(made);
        } catch (const std::bad_alloc&) {
        }
    });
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

void History::exchange(Snapshot& snapshot, State& state) {
    m_bytes -= bytes_of(snapshot);
    snapshot.mass.swap(state.player_distrib.mass);
    std::swap(snapshot.dead, state.dead_prob);
    std::swap(snapshot.free, state.free_prob);
    m_bytes += bytes_of(snapshot);
}

State History::state_back(size_t undos, State like) const {
    const Snapshot& entry = m_undo[m_undo.size() - undos];
    like.player_distrib.mass = entry.mass;
    like.dead_prob = entry.dead;
    like.free_prob = entry.free;
    return like;
}

bool History::every(const std::function<bool(const std::vector<double>&)>& fits) const {
    return std::ranges::all_of(m_undo, [&](const Snapshot& s) { return fits(s.mass); }) &&
           std::ranges::all_of(m_redo, [&](const Snapshot& s) { return fits(s.mass); });
}

void History::swap(History& other) {
    m_making.wait();
    other.m_making.wait();
    std::swap(m_ready, other.m_ready);
    std::swap(m_max_bytes, other.m_max_bytes);
    std::swap(m_bytes, other.m_bytes);
    std::swap(m_undo, other.m_undo);
    std::swap(m_redo, other.m_redo);
}

std::optional<UndoFile> History::saved(const State& state, size_t max_masses) const {
    UndoFile file{state.i_mazeslot,
                  state.player_distrib.rows,
                  state.player_distrib.cols,
                  entry_of(state),
                  {},
                  {}};
    size_t masses = masses_of(file.now);
    if (masses > max_masses)
        return std::nullopt;
    const auto keep = [&](const Snapshot& snapshot, std::vector<UndoEntry>& into) {
        UndoEntry entry = entry_of(snapshot.mass, snapshot.dead, snapshot.free);
        masses += masses_of(entry);
        if (masses > max_masses)
            return false;
        into.push_back(std::move(entry));
        return true;
    };
    // Nearest first, then put in the file's order.
    for (size_t k = m_undo.size(); k-- > 0 && keep(m_undo[k], file.undo);)
        ;
    std::reverse(file.undo.begin(), file.undo.end());
    for (size_t k = m_redo.size(); k-- > 0 && keep(m_redo[k], file.redo);)
        ;
    std::reverse(file.redo.begin(), file.redo.end());
    return file;
}

void History::restore(const UndoFile& file) {
    clear();
    const size_t size = file.rows * file.cols * 4;
    // Nearest the position first, while they fit the bound: the entries are
    // spread one at a time, so a long file never takes more than the
    // history may hold.
    const auto fits = [&] {
        return m_bytes + sizeof(Snapshot) + size * sizeof(double) <= m_max_bytes;
    };
    for (size_t k = file.undo.size(); k-- > 0 && fits();) {
        const UndoEntry& entry = file.undo[k];
        m_undo.push_front(Snapshot{spread(entry, size), entry.dead, entry.free});
        m_bytes += bytes_of(m_undo.front());
    }
    for (size_t k = file.redo.size(); k-- > 0 && fits();) {
        const UndoEntry& entry = file.redo[k];
        m_redo.push_back(Snapshot{spread(entry, size), entry.dead, entry.free});
        m_bytes += bytes_of(m_redo.back());
    }
    std::reverse(m_redo.begin(), m_redo.end());
}
