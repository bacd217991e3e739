/*
 * Keeps the undo and redo history in a compressed JSON file and gives it back only when it belongs
 * to the position being resumed. A position is stored sparsely, as ascending places paired with
 * their masses, plus the dead and free shares. Writing goes from UndoFile to JSON to raw DEFLATE
 * to a file replacement. Reading reverses this under size bounds and checks each entry against the
 * maze's shape, then read_undo_for compares the stored current position with the state bit by bit.
 * A mismatch yields no history, and an unreadable file is put aside.
 */
#include "persist/undo_file.h"

#include <array>
#include <bit>
#include <filesystem>
#include <system_error>

#include "base/file_bounds.h"
#include "base/files.h"
#include "base/folders.h"
#include "base/keep_aside.h"
#include "base/raw_deflate.h"
#include "base/replace_file.h"
#include "json/reader.h"
#include "json/writer.h"

namespace {

constexpr std::string_view kFileName = "undo.jzn";

// Zero is left out, a negative zero kept: an entry read back is the
// position bit for bit.
bool kept(double mass) {
    // Comparing with == 0.0 would also drop a negative zero, whose sign bit is set and whose bits
    // are therefore not 0.
    return std::bit_cast<uint64_t>(mass) != 0;
}

void write_entry(json::Writer& w, const UndoEntry& entry) {
    w.begin_object();
    w.key("dead");
    w.write_f64(entry.dead);
    w.key("free");
    w.write_f64(entry.free);
    w.key("at");
    w.begin_array();
    for (uint32_t at : entry.at)
        w.write_u64(at);
    w.end_array();
    w.key("mass");
    w.begin_array();
    for (double mass : entry.mass)
        w.write_f64(mass);
    w.end_array();
    w.end_object();
}

void write_entries(json::Writer& w, const std::vector<UndoEntry>& entries) {
    w.begin_array();
    for (const UndoEntry& entry : entries)
        write_entry(w, entry);
    w.end_array();
}

Res<void> read_entry(json::Value& value, UndoEntry& out) {
    // The two arrays are read independently of each other and of the maze, so an entry is not
    // usable until check_entry has matched their lengths and places.
    static constexpr std::array<json::Field<UndoEntry>, 4> fields{{
        {"dead", [](json::Value& v, UndoEntry& e) { return v.read_f64(e.dead); }},
        {"free", [](json::Value& v, UndoEntry& e) { return v.read_f64(e.free); }},
        {"at",
         [](json::Value& v, UndoEntry& e) {
             return v.read_elements([&](json::Value& element) -> Res<void> {
                 uint64_t at = 0;
                 TRY_VOID(element.read_u64(at));
                 // Tested before the cast: 4294967296 would otherwise narrow to 0 and pass for a
                 // valid place.
                 if (at > UINT32_MAX)
                     return err("a mass lies at " + std::to_string(at) + ", beyond any maze");
                 e.at.push_back(static_cast<uint32_t>(at));
                 return {};
             });
         }},
        {"mass",
         [](json::Value& v, UndoEntry& e) {
             return v.read_elements(
                 [&](json::Value& element) { return element.read_f64(e.mass.emplace_back()); });
         }},
    }};
    return json::read_record(value, fields, json::strict, out);
}

Res<void> read_list(json::Value& value, std::vector<UndoEntry>& out) {
    return value.read_elements([&](json::Value& e) { return read_entry(e, out.emplace_back()); });
}

// Places ascending (so each at most once) and within the maze's `size`
// masses, as many as masses.
Res<void> check_entry(const UndoEntry& entry, uint64_t size) {
    // The lengths are compared first because spread and same_position use an index into the places
    // to read the masses as well.
    if (entry.at.size() != entry.mass.size())
        return err("an entry has " + std::to_string(entry.at.size()) + " places for " +
                   std::to_string(entry.mass.size()) + " masses");
    for (size_t i = 0; i < entry.at.size(); ++i) {
        if (entry.at[i] >= size)
            return err("a mass lies at " + std::to_string(entry.at[i]) + ", beyond the " +
                       std::to_string(size) + " of the maze");
        // Strict ascent is what lets same_position walk the places with a single cursor; equal
        // neighbours are refused too, so 1, 3, 3 fails at the third place.
        if (i > 0 && entry.at[i] <= entry.at[i - 1])
            return err("the places of an entry do not ascend");
    }
    return {};
}

// Plain == would call 0.0 and -0.0 equal, and a NaN unequal to itself.
bool same_bits(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// True when `entry` is `state`'s position bit for bit.
bool same_position(const UndoEntry& entry, const State& state) {
    if (!same_bits(entry.dead, state.dead_prob) || !same_bits(entry.free, state.free_prob))
        return false;
    const std::vector<double>& mass = state.player_distrib.mass;
    // The cursor into the sparse entry moves only on a kept mass. For masses 0, 0.25, 0, 0.75 and
    // places 1, 3 it goes from 0 to 1 at index 1 and to 2 at index 3.
    size_t next = 0;
    for (size_t i = 0; i < mass.size(); ++i) {
        if (!kept(mass[i]))
            continue;
        // The end test comes first, so a state with more kept masses than the entry is a mismatch
        // and not a read past the end.
        if (next == entry.at.size() || entry.at[next] != i || !same_bits(entry.mass[next], mass[i]))
            return false;
        ++next;
    }
    // Places left over mean the entry holds a mass the state lacks.
    return next == entry.at.size();
}

} // namespace

std::string undo_path(std::string_view folder) {
    return in_folder(folder, kFileName);
}

// Scans by index, so the places come out ascending as check_entry demands. Each index must fit in
// 32 bits.
UndoEntry entry_of(const std::vector<double>& mass, double dead, double free) {
    UndoEntry entry{dead, free, {}, {}};
    for (size_t i = 0; i < mass.size(); ++i) {
        if (!kept(mass[i]))
            continue;
        entry.at.push_back(static_cast<uint32_t>(i));
        entry.mass.push_back(mass[i]);
    }
    return entry;
}

UndoEntry entry_of(const State& state) {
    return entry_of(state.player_distrib.mass, state.dead_prob, state.free_prob);
}

// The inverse of entry_of: places 1, 3 with masses 0.25, 0.75 and size 4 give 0, 0.25, 0, 0.75.
// Nothing is checked here, so every place must be below the size passed in.
std::vector<double> spread(const UndoEntry& entry, size_t size) {
    std::vector<double> mass(size, 0.0);
    for (size_t i = 0; i < entry.at.size(); ++i)
        mass[entry.at[i]] = entry.mass[i];
    return mass;
}

Res<std::string> undo_to_json(const UndoFile& file) {
    json::Writer w;
    w.begin_object();
    w.key("maze");
    w.write_i64(file.maze);
    w.key("rows");
    w.write_u64(file.rows);
    w.key("cols");
    w.write_u64(file.cols);
    w.key("now");
    write_entry(w, file.now);
    w.key("undo");
    write_entries(w, file.undo);
    w.key("redo");
    write_entries(w, file.redo);
    w.end_object();
    return std::move(w).finish();
}

Res<UndoFile> undo_from_json(std::string_view json) {
    static constexpr std::array<json::Field<UndoFile>, 6> fields{{
        {"maze", [](json::Value& v, UndoFile& f) { return v.read_i32(f.maze); }},
        {"rows", [](json::Value& v, UndoFile& f) { return v.read_u64(f.rows); }},
        {"cols", [](json::Value& v, UndoFile& f) { return v.read_u64(f.cols); }},
        {"now", [](json::Value& v, UndoFile& f) { return read_entry(v, f.now); }},
        {"undo", [](json::Value& v, UndoFile& f) { return read_list(v, f.undo); }},
        {"redo", [](json::Value& v, UndoFile& f) { return read_list(v, f.redo); }},
    }};
    UndoFile file = TRY(json::read_document<UndoFile>(json, [](json::Value& v, UndoFile& f) {
        return json::read_record(v, fields, json::strict, f);
    }));
    // The masses' places must lie within the shape; a shape whose size
    // wraps is no shape at all.
    const uint64_t size = uint64_t{file.rows} * file.cols * 4;
    // Each cell has four masses, so 2 x 3 cells give a size of 24 and places 0 to 23. With no rows
    // the division is skipped and the size is 0, which leaves only entries without masses
    // acceptable.
    if (file.rows > 0 && size / file.rows != uint64_t{file.cols} * 4)
        return err("a maze of " + std::to_string(file.rows) + " x " + std::to_string(file.cols) +
                   " cells is no maze");
    TRY_VOID(check_entry(file.now, size));
    for (const std::vector<UndoEntry>* list : {&file.undo, &file.redo})
        for (const UndoEntry& entry : *list)
            TRY_VOID(check_entry(entry, size));
    return file;
}

Res<void> write_undo(const std::string& path, const UndoFile& file) {
    const std::string json = TRY_CTX(undo_to_json(file), "cannot serialize the undo history");
    return pre_err(replace_file(path, deflate_raw(json)), "cannot write to '" + path + "'");
}

namespace {

Res<UndoFile> read_undo(const std::string& path) {
    std::error_code unsized;
    const auto size = std::filesystem::file_size(path, unsized);
    // When the size cannot be found out, the read goes ahead and reports its own error.
    if (!unsized && size > kMaxUndoFileBytes)
        return err("larger than " + std::to_string(kMaxUndoFileBytes) + " bytes, not read");
    const std::string bytes = TRY_CTX(read_file(path, file_bounds::kUndo), "cannot read");
    // The bound on the file limits only compressed bytes; a small file can inflate to a very long
    // text, so the text has its own limit.
    const std::expected<std::string, int> json = inflate_raw(bytes, kMaxUndoText);
    if (!json)
        return err("cannot inflate (status " + std::to_string(json.error()) + ")");
    return undo_from_json(*json);
}

} // namespace

std::optional<UndoFile> read_undo_for(const std::string& path, const State& state) {
    std::error_code missing;
    // Only a definite absence counts as no history. If the lookup itself fails, the read below is
    // tried and its error is reported.
    if (!std::filesystem::exists(path, missing) && !missing)
        return std::nullopt;
    Res<UndoFile> file = read_undo(path);
    if (!file) {
        // One that cannot be moved aside is written over by the next save:
        // it holds undos and nothing else.
        static_cast<void>(keep_aside(path, "the undo history", file.error()));
        return std::nullopt;
    }
    // A history of another position (the autosave was written, the history
    // after it was not) is of no use, and no damage: the next save replaces it.
    const Distrib& distrib = state.player_distrib;
    // The undo and redo entries were checked only against the file's own shape, so equal rows and
    // columns are needed before they can be spread over this state's maze. The position is
    // compared last, as it walks all the masses.
    if (file->maze != state.i_mazeslot || file->rows != distrib.rows ||
        file->cols != distrib.cols || !same_position(file->now, state))
        return std::nullopt;
    return std::move(*file);
}
