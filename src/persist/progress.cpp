#include "persist/progress.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/file_bounds.h"
#include "base/files.h"
#include "base/folders.h"
#include "base/keep_aside.h"
#include "base/replace_file.h"
#include "json/reader.h"
#include "json/writer.h"

namespace {

constexpr std::string_view kFileName = "progress.json";

Res<void> read_maze(json::Value& value, MazeProgress& out) {
    static constexpr std::array<json::Field<MazeProgress>, 5> fields{{
        {"best_free", [](json::Value& v, MazeProgress& p) { return v.read_f64(p.best_free); }},
        {"best_moves", [](json::Value& v, MazeProgress& p) { return v.read_u64(p.best_moves); }},
        {"moves", [](json::Value& v, MazeProgress& p) { return v.read_u64(p.moves); }},
        {"par", [](json::Value& v, MazeProgress& p) { return v.read_bool(p.par); }},
        {"par_moves",
         [](json::Value& v, MazeProgress& p) { return v.read_u64(p.par_moves.emplace()); }},
    }};
    // "par" and "par_moves" came later: a file written before them still loads.
    return json::read_record(value, fields, json::Rules{json::Absent::Error, 3}, out);
}

// A maze's key: its number in four ASCII digits, as the maze folders are named.
Res<int32_t> maze_number(std::string_view name) {
    if (name.size() != 4)
        return err("maze key '" + std::string(name) + "' is not four digits");
    int32_t number = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            return err("maze key '" + std::string(name) + "' is not four digits");
        number = number * 10 + (c - '0');
    }
    return number;
}

Res<void> read_mazes(json::Value& value, ProgressTable& out) {
    return value.read_members([&](std::string_view name, json::Value& v) -> Res<void> {
        const int32_t maze = TRY(maze_number(name));
        MazeProgress progress;
        TRY_VOID(read_maze(v, progress));
        if (!out.emplace(maze, progress).second)
            return err("maze key '" + std::string(name) + "' given twice");
        return {};
    });
}

std::string four_digits(int32_t maze) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", static_cast<int>(maze));
    return text;
}

} // namespace

std::string progress_path(std::string_view folder) {
    return in_folder(folder, kFileName);
}

Res<ProgressTable> progress_from_json(std::string_view json) {
    static constexpr std::array<json::Field<ProgressTable>, 1> fields{{
        {"mazes", read_mazes},
    }};
    return json::read_document<ProgressTable>(json, [](json::Value& v, ProgressTable& table) {
        return json::read_record(v, fields, json::strict, table);
    });
}

Res<std::string> progress_to_json(const ProgressTable& table) {
    json::Writer w;
    w.begin_object();
    w.key("mazes");
    w.begin_object();
    for (const auto& [maze, progress] : table) {
        // Only what reads back is written: a maze outside 0000 to 9999 (the
        // play test's, or one started by a larger number) is kept for the
        // run only, rather than making the whole file unreadable.
        if (maze < 0 || maze > 9999)
            continue;
        w.key(four_digits(maze));
        w.begin_object();
        w.key("best_free");
        w.write_f64(progress.best_free);
        w.key("best_moves");
        w.write_u64(progress.best_moves);
        w.key("moves");
        w.write_u64(progress.moves);
        if (progress.par) {
            w.key("par");
            w.write_bool(true);
        }
        if (progress.par && progress.par_moves) {
            w.key("par_moves");
            w.write_u64(*progress.par_moves);
        }
        w.end_object();
    }
    w.end_object();
    w.end_object();
    return std::move(w).finish();
}

namespace {

Res<ProgressTable> read_progress(const std::string& path) {
    const std::string json = TRY_CTX(read_file(path, file_bounds::kProgress), "cannot read");
    return progress_from_json(json);
}

} // namespace

Progress Progress::open(std::string path) {
    std::error_code missing;
    if (!std::filesystem::exists(path, missing) && !missing)
        return Progress(std::move(path), {});
    // A file far larger than any real progress is not read at all: reading
    // it would hold the start up for seconds and take its size in memory.
    std::error_code unsized;
    const auto size = std::filesystem::file_size(path, unsized);
    if (!unsized && size > kMaxProgressBytes) {
        const bool writable =
            keep_aside(path, "progress",
                       "larger than " + std::to_string(kMaxProgressBytes) + " bytes, not read");
        return Progress(std::move(path), {}, writable);
    }
    Res<ProgressTable> table = read_progress(path);
    if (table)
        return Progress(std::move(path), std::move(*table));
    const bool writable = keep_aside(path, "progress", table.error());
    return Progress(std::move(path), {}, writable);
}

const MazeProgress* Progress::find(int32_t maze) const {
    const auto found = m_table.find(maze);
    return found == m_table.end() ? nullptr : &found->second;
}

uint64_t Progress::moves(int32_t maze) const {
    const MazeProgress* progress = find(maze);
    return progress ? progress->moves : 0;
}

void Progress::begin_attempt(int32_t maze) {
    const auto found = m_table.find(maze);
    if (found == m_table.end() || found->second.moves == 0)
        return;
    found->second.moves = 0;
    m_counted = true;
}

void Progress::set_moves(int32_t maze, uint64_t moves) {
    const auto [entry, made] = m_table.try_emplace(maze);
    if (made || entry->second.moves != moves)
        m_counted = true;
    entry->second.moves = moves;
}

void Progress::reached(int32_t maze, double free) {
    const auto [entry, made] = m_table.try_emplace(maze);
    MazeProgress& progress = entry->second;
    if (made)
        m_counted = true;
    if (free > progress.best_free ||
        (free == progress.best_free && progress.moves < progress.best_moves)) {
        if (progress.best_free != free || progress.best_moves != progress.moves)
            m_changed = true;
        progress.best_free = free;
        progress.best_moves = progress.moves;
    }
}

void Progress::reached_par(int32_t maze) {
    MazeProgress& progress = m_table[maze];
    if (!progress.par || !progress.par_moves || progress.moves < *progress.par_moves) {
        progress.par_moves = progress.moves;
        m_changed = true;
    }
    progress.par = true;
}

void Progress::told(const Res<void>& outcome) {
    if (outcome) {
        m_write_failed = false;
        return;
    }
    if (!m_write_failed)
        std::fprintf(stderr, "Warning: cannot save progress to '%s': %s\n", m_path.c_str(),
                     outcome.error().c_str());
    m_write_failed = true;
}

ProgressTable merged(ProgressTable ours, const ProgressTable& theirs) {
    for (const auto& [maze, other] : theirs) {
        const auto [entry, made] = ours.try_emplace(maze, other);
        if (made)
            continue;
        MazeProgress& mine = entry->second;
        mine.par = mine.par || other.par;
        if (other.par_moves && (!mine.par_moves || *other.par_moves < *mine.par_moves))
            mine.par_moves = other.par_moves;
        if (other.best_free > mine.best_free ||
            (other.best_free == mine.best_free && other.best_moves < mine.best_moves)) {
            mine.best_free = other.best_free;
            mine.best_moves = other.best_moves;
        }
    }
    return ours;
}

Res<void> Progress::write_merged(const std::string& path, const ProgressTable& table) {
    // What another writer (another version of the game, a copy on another
    // machine sharing the folder) put there since is kept where it is better.
    ProgressTable whole = table;
    std::error_code missing;
    if (std::filesystem::exists(path, missing)) {
        std::error_code unsized;
        const auto size = std::filesystem::file_size(path, unsized);
        Res<ProgressTable> on_disk =
            !unsized && size <= kMaxProgressBytes
                ? read_progress(path)
                : Res<ProgressTable>(
                      err("larger than " + std::to_string(kMaxProgressBytes) + " bytes, not read"));
        if (on_disk)
            whole = merged(std::move(whole), *on_disk);
        else if (!keep_aside(path, "progress", on_disk.error()))
            return err("cannot keep the unreadable file aside");
    }
    const std::string json = TRY(progress_to_json(whole));
    return replace_file(path, json);
}

void Progress::store() {
    // A write that ended is told; while one runs, the changes wait for it.
    if (m_writer.busy()) {
        const Res<void> outcome = m_writer.collect();
        if (m_writer.busy())
            return;
        told(outcome);
    }
    if (!m_writable || !m_changed)
        return;
    // The whole table goes: the counters with the best.
    m_changed = false;
    m_counted = false;
    // Assignment reuses the copy's nodes where it can.
    m_copy = m_table;
    m_writer.start([this] { return write_merged(m_path, m_copy); });
}

void Progress::flush() {
    if (m_writer.busy())
        told(m_writer.wait());
    // A write that failed left the disk behind the table: try once more.
    // The counters changed since the last best go now.
    if (m_write_failed || m_counted)
        m_changed = true;
    store();
    if (m_writer.busy())
        told(m_writer.wait());
}
