/*
 * Keeps a table of each maze's current move count and best result, read from a JSON file when it
 * is opened and written back whole on every save. A file that cannot be loaded is renamed out of
 * the way first, so that a later save does not overwrite it. Recording moves or a result changes
 * only the table in memory and needs a save afterwards; starting a new attempt saves by itself
 * when it clears a count. Reader and writer share one layout, so a key changed in one must change
 * in the other.
 */
#include "progress.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "files.h"
#include "folders.h"
#include "os_error.h"
#include "replace_file.h"
#include "json/reader.h"
#include "json/writer.h"

namespace {

constexpr std::string_view kFileName = "progress.json";

Res<void> read_maze(json::Value& value, MazeProgress& out) {
    static constexpr std::array<json::Field<MazeProgress>, 3> fields{{
        {"best_free", [](json::Value& v, MazeProgress& p) { return v.read_f64(p.best_free); }},
        {"best_moves", [](json::Value& v, MazeProgress& p) { return v.read_u64(p.best_moves); }},
        {"moves", [](json::Value& v, MazeProgress& p) { return v.read_u64(p.moves); }},
    }};
    return json::read_record(value, fields, json::strict, out);
}

// A maze's key: its number in four ASCII digits, as the maze folders are named.
Res<int32_t> maze_number(std::string_view name) {
    // The fixed length also bounds the result to 9999, so the sum below cannot overflow.
    if (name.size() != 4)
        return err("maze key '" + std::string(name) + "' is not four digits");
    int32_t number = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            return err("maze key '" + std::string(name) + "' is not four digits");
        // For "0042" the number goes 0, 0, 4, 42.
        number = number * 10 + (c - '0');
    }
    return number;
}

Res<void> read_mazes(json::Value& value, ProgressTable& out) {
    return value.read_members([&](std::string_view name, json::Value& v) -> Res<void> {
        const int32_t maze = TRY(maze_number(name));
        MazeProgress progress;
        TRY_VOID(read_maze(v, progress));
        // An existing entry is not overwritten by emplace, which reports false instead, so a
        // repeated key fails the whole load.
        if (!out.emplace(maze, progress).second)
            return err("maze key '" + std::string(name) + "' given twice");
        return {};
    });
}

// Pads with zeros, so 7 becomes "0007". The width is only a minimum: maze numbers must stay within
// 0 to 9999 for maze_number to accept the key again.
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
        w.key(four_digits(maze));
        w.begin_object();
        w.key("best_free");
        w.write_f64(progress.best_free);
        w.key("best_moves");
        w.write_u64(progress.best_moves);
        w.key("moves");
        w.write_u64(progress.moves);
        w.end_object();
    }
    w.end_object();
    w.end_object();
    return std::move(w).finish();
}

namespace {

Res<ProgressTable> read_progress(const std::string& path) {
    const std::string json = TRY_CTX(read_file(path), "cannot read");
    return progress_from_json(json);
}

Res<void> write_progress(const std::string& path, const ProgressTable& table) {
    const std::string json = TRY(progress_to_json(table));
    return replace_file(path, json);
}

} // namespace

Progress Progress::open(std::string path) {
    std::error_code missing;
    // Only a file known to be absent starts an empty table quietly. If the check itself fails, the
    // read below is still tried, and its error is reported.
    if (!std::filesystem::exists(path, missing) && !missing)
        return Progress(std::move(path), {});
    Res<ProgressTable> table = read_progress(path);
    if (table)
        return Progress(std::move(path), std::move(*table));
    // Damaged or unreadable: kept aside under another name, never lost.
    const std::string aside = path + ".bad";
    // The path is moved from here on, so the aside name is built before this line and the messages
    // use the member.
    Progress progress(std::move(path), {});
    if (std::rename(progress.m_path.c_str(), aside.c_str()) == 0) {
        std::fprintf(stderr, "Warning: cannot load progress from '%s': %s; kept aside as '%s'\n",
                     progress.m_path.c_str(), table.error().c_str(), aside.c_str());
    } else {
        std::fprintf(stderr,
                     "Warning: cannot load progress from '%s': %s; cannot keep it aside: %s; "
                     "progress is not saved in this run\n",
                     progress.m_path.c_str(), table.error().c_str(), os_error(errno).c_str());
        // The unreadable file still stands under its own name; with this flag off, save() leaves
        // it alone.
        progress.m_writable = false;
    }
    return progress;
}

const MazeProgress* Progress::find(int32_t maze) const {
    const auto found = m_table.find(maze);
    return found == m_table.end() ? nullptr : &found->second;
}

uint64_t Progress::moves(int32_t maze) const {
    const MazeProgress* progress = find(maze);
    return progress ? progress->moves : 0;
}

// Clears the moves but keeps the best result. A maze without an entry, or with no moves yet, costs
// neither a new entry nor a write.
void Progress::begin_attempt(int32_t maze) {
    const auto found = m_table.find(maze);
    if (found == m_table.end() || found->second.moves == 0)
        return;
    found->second.moves = 0;
    save();
}

void Progress::set_moves(int32_t maze, uint64_t moves) {
    m_table[maze].moves = moves;
}

// Takes the move count from the table, so set_moves must come first. More free wins, and equal
// free wins with fewer moves: after a best of 0.5 in 40 moves, 0.5 in 30 replaces it, 0.6 in 90
// does too, and 0.4 never does.
void Progress::reached(int32_t maze, double free) {
    MazeProgress& progress = m_table[maze];
    if (free > progress.best_free ||
        (free == progress.best_free && progress.moves < progress.best_moves)) {
        progress.best_free = free;
        progress.best_moves = progress.moves;
    }
}

void Progress::save() {
    if (!m_writable)
        return;
    const Res<void> saved = write_progress(m_path, m_table);
    if (saved) {
        m_write_failed = false;
        return;
    }
    // One warning per run of failures; a save that succeeds clears the flag, so the next failure
    // is reported again.
    if (!m_write_failed)
        std::fprintf(stderr, "Warning: cannot save progress to '%s': %s\n", m_path.c_str(),
                     saved.error().c_str());
    m_write_failed = true;
}
