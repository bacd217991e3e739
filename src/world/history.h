// The undo history of the attempt being played; the run hands it from
// episode to episode and keeps it beside the autosave. Each entry is a whole snapshot of what a
// move changes: the distribution with its facings, and the dead and free
// masses. Undo puts a snapshot back bit for bit instead of computing a move
// backwards, which the dynamics could not do exactly (splitters and chasms
// merge mass). Play time and the display settings are not part of it.
//
// Memory: an entry holds the distribution's doubles (rows x cols x 4 x 8
// bytes) and the two masses, nothing else. The whole history stays within a
// byte bound; a new entry that would pass it drops the oldest entries first.
// Until it reaches the bound, one more snapshot's memory is kept ready.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <tbb/task_group.h>

#include "persist/state.h"
#include "persist/undo_file.h"

class History {
  public:
    // 256 MB: a shipped maze's snapshot is under 5 KB, so in practice the
    // whole episode; a 1024 x 1024 maze (32 MB a snapshot) keeps 8 moves.
    static constexpr size_t kDefaultMaxBytes = size_t{256} << 20;

    explicit History(size_t max_bytes = kDefaultMaxBytes) : m_max_bytes(max_bytes) {}
    // Waits for the memory being made ready (below), which refers to this.
    ~History() noexcept { m_making.wait(); }
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // Before a move: keeps `state` as it stands and forgets what could be
    // redone. A snapshot larger than the whole bound is not kept.
    void record(const State& state);
    // Starts making the memory the next record of a distribution of
    // `doubles` masses will need, on the work pool, unless an entry's memory
    // will serve. Called when an episode starts and once a move has ended,
    // not in `record`, where the making would take the pool from the move.
    void prepare(size_t doubles);
    // Back to the state before the last move; false when there is none.
    bool undo(State& state);
    // The move undone last, again; false when there is none.
    bool redo(State& state);
    // Forgets everything, as a restart or another maze does.
    void clear();
    // True when `fits` holds for the masses of every entry, to undo or redo.
    bool every(const std::function<bool(const std::vector<double>&)>& fits) const;
    // Exchanges the entries with `other`'s: the history goes from one
    // episode's session to the next.
    void swap(History& other);
    // The history as its file keeps it, going with `state`: the undos
    // nearest the position first, then the redos, as many as hold
    // `max_masses` nonzero masses in all with the position's own; nothing
    // when the position alone holds more (a huge maze full of mass).
    std::optional<UndoFile> saved(const State& state, size_t max_masses = kMaxUndoMasses) const;
    // Takes the undos and redos of `file` (read for the current position,
    // so of its shape) in place of its own, within the memory bound: those
    // farthest from the position are left out first.
    void restore(const UndoFile& file);

    size_t undo_count() const { return m_undo.size(); }
    size_t redo_count() const { return m_redo.size(); }
    // `like` with the masses and totals `undos` undos lead back to (1: the
    // state before the last move); `undos` is at most `undo_count()`.
    State state_back(size_t undos, State like) const;
    // The bytes the entries hold.
    size_t bytes() const { return m_bytes; }

  private:
    struct Snapshot {
        std::vector<double> mass;
        double dead = 0.0;
        double free = 0.0;
    };

    static size_t bytes_of(const Snapshot& snapshot);
    // Exchanges `snapshot` with the state's distribution and masses: the
    // vectors swap their buffers, so nothing is copied.
    void exchange(Snapshot& snapshot, State& state);

    // While the history grows, each snapshot needs fresh memory, and fresh
    // pages cost a fault each when first written: on a 1024 x 1024 maze
    // (32 MB) that was the longest stall of a key press (bench/pacing.py
    // --large). So the
    // memory of the next snapshot is made (allocated and written once) on
    // the work pool after each move, and taken by the next record.
    tbb::task_group m_making;
    std::vector<double> m_ready;

    size_t m_max_bytes;
    size_t m_bytes = 0;
    std::deque<Snapshot> m_undo;  // oldest first
    std::vector<Snapshot> m_redo; // the move undone last at the back
};
