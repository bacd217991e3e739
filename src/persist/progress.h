// What the player has reached in each maze, kept in "progress.json" beside the
// autosave: the most mass set free, the fewest moves that set that much free,
// and the moves of the attempt under way. It is a file of its own, so the
// autosave keeps exactly its eleven fields.
//
// The file is compact JSON, mazes by their four-digit names:
//   {"mazes":{"0003":{"best_free":0.375,"best_moves":12,"moves":14,"par":true,
//                     "par_moves":13}}}
// ("par" only where the share of the maze's par was reached, "par_moves"
// with the fewest moves that reached it; a file without either loads).
// A missing file means no progress yet. A damaged one must not keep the
// game from starting: it is kept aside as "progress.json.bad" (".bad.2" and
// so on when that name is taken), one line on standard error says so, and
// play goes on with no progress. So is a file larger than
// `kMaxProgressBytes`, without being read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/file_bounds.h"
#include "persist/background_writer.h"

struct MazeProgress {
    double best_free = 0.0;  // the most mass set free (1.0 is the whole start mass)
    uint64_t best_moves = 0; // the fewest moves that set `best_free` free
    uint64_t moves = 0;      // steps and turns of the current attempt
    bool par = false;        // the par's share was reached (written only when true)
    // The fewest moves with which the par's share was reached; absent in a
    // file written before the game counted them.
    std::optional<uint64_t> par_moves = std::nullopt;

    bool operator==(const MazeProgress&) const = default;
};

// The largest progress file read: an entry takes about 70 bytes, so 4 MiB
// holds every one of the 10000 possible mazes several times over.
inline constexpr uint64_t kMaxProgressBytes = file_bounds::kProgress;

// By maze number; a maze never played has no entry.
using ProgressTable = std::map<int32_t, MazeProgress>;

// The progress file in the player's folder.
std::string progress_path(std::string_view folder);

[[nodiscard]] Res<ProgressTable> progress_from_json(std::string_view json);
[[nodiscard]] Res<std::string> progress_to_json(const ProgressTable& table);
// `ours` with the better best of `theirs` per maze (more set free, or as much
// in fewer moves) and the mazes only `theirs` has; the current attempt's
// moves stay `ours`.
ProgressTable merged(ProgressTable ours, const ProgressTable& theirs);

// The table and the file it is kept in. Changes are written on a background
// writer, never on the frame thread: `store` starts a write when the table
// changed and no write is in flight (changes made meanwhile go with the next
// one), `flush` waits for the disk at the end of an episode.
class Progress {
  public:
    Progress(std::string path, ProgressTable table)
        : m_path(std::move(path)), m_table(std::move(table)) {}
    // The writer's job points into this object: it stays where it was made.
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Reads the file at `path`; never fails (see above). A file that cannot
    // be kept aside is never written over: its progress is not saved this run.
    static Progress open(std::string path);
    // An empty table kept in memory only, never written: for a frame drawn
    // without the player's game.
    static Progress in_memory() { return Progress({}, {}, false); }

    const ProgressTable& table() const { return m_table; }
    const MazeProgress* find(int32_t maze) const;
    // The moves of the current attempt in `maze`, 0 when never played.
    uint64_t moves(int32_t maze) const;

    // A new attempt in `maze` (a restart, another maze): its moves start at
    // 0. The best stays.
    void begin_attempt(int32_t maze);
    // The current attempt's moves; makes the maze's entry.
    void set_moves(int32_t maze, uint64_t moves);
    // A move ended with `free` set free: a new best, or the same best in
    // fewer moves, is kept with the current moves.
    void reached(int32_t maze, double free);
    // A move reached the share of the maze's par with the current moves.
    void reached_par(int32_t maze);

    // True while the last write failed (told once on standard error).
    bool failing() const { return m_write_failed; }
    // True when the table holds changes that are not on their way to disk.
    bool changed() const { return m_changed || m_counted; }
    // Without waiting: takes the outcome of a write that has ended, and
    // starts writing the table (merged with the file's own best, so that no
    // writer erases another's; temporary file, flush, rename) when a best
    // changed and no write is in flight. A move that changes only the
    // counter is not worth a write of its own: the counter goes with the
    // next best or the flush (the autosave's own counter is "attempt.json").
    // A failure is told on standard error once, not at every move, and play
    // goes on; the next change tries again.
    void store();
    // Waits for a write in flight, then writes what changed since, the
    // counters too: the file holds the whole table when this returns.
    void flush();

    const std::string& path() const { return m_path; }

  private:
    // Writes `table` merged with the file's own best to `path` (the job of
    // the background writer).
    static Res<void> write_merged(const std::string& path, const ProgressTable& table);
    Progress(std::string path, ProgressTable table, bool writable)
        : m_path(std::move(path)), m_table(std::move(table)), m_writable(writable) {}
    // Tells a failed write once; a success clears the mark.
    void told(const Res<void>& outcome);

    std::string m_path;
    ProgressTable m_table;
    bool m_writable = true;      // false when a damaged file could not be kept aside
    bool m_write_failed = false; // the last write failed and was told
    bool m_changed = false;      // a best changed since the last write started
    bool m_counted = false;      // a counter changed (or an entry was made) since then
    // The table being written; only the writer touches it while busy.
    ProgressTable m_copy;
    // Declared last, so a write in flight is waited for before the text goes.
    BackgroundWriter m_writer;
};
