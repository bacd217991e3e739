#include "persist/undo_file.h"

#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <system_error>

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
    for (size_t i = 0; i < entry.mass.size(); ++i)
        if (kept(entry.mass[i]))
            w.write_u64(i);
    w.end_array();
    w.key("mass");
    w.begin_array();
    for (double mass : entry.mass)
        if (kept(mass))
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

// An entry read in its sparse form, spread over `size` masses.
struct Sparse {
    double dead = 0.0;
    double free = 0.0;
    std::vector<uint64_t> at;
    std::vector<double> mass;
};

Res<void> read_sparse(json::Value& value, Sparse& out) {
    static constexpr std::array<json::Field<Sparse>, 4> fields{{
        {"dead", [](json::Value& v, Sparse& s) { return v.read_f64(s.dead); }},
        {"free", [](json::Value& v, Sparse& s) { return v.read_f64(s.free); }},
        {"at",
         [](json::Value& v, Sparse& s) {
             return v.read_elements(
                 [&](json::Value& e) { return e.read_u64(s.at.emplace_back()); });
         }},
        {"mass",
         [](json::Value& v, Sparse& s) {
             return v.read_elements(
                 [&](json::Value& e) { return e.read_f64(s.mass.emplace_back()); });
         }},
    }};
    return json::read_record(value, fields, json::strict, out);
}

Res<UndoEntry> spread(const Sparse& sparse, size_t size) {
    if (sparse.at.size() != sparse.mass.size())
        return err("an entry has " + std::to_string(sparse.at.size()) + " places for " +
                   std::to_string(sparse.mass.size()) + " masses");
    UndoEntry entry{std::vector<double>(size, 0.0), sparse.dead, sparse.free};
    for (size_t i = 0; i < sparse.at.size(); ++i) {
        if (sparse.at[i] >= size)
            return err("a mass lies at " + std::to_string(sparse.at[i]) + ", beyond the " +
                       std::to_string(size) + " of the maze");
        entry.mass[sparse.at[i]] = sparse.mass[i];
    }
    return entry;
}

// The file as read, before its entries are spread over the maze's shape.
struct Document {
    int32_t maze = 0;
    uint64_t rows = 0;
    uint64_t cols = 0;
    Sparse now;
    std::vector<Sparse> undo;
    std::vector<Sparse> redo;
};

Res<void> read_list(json::Value& value, std::vector<Sparse>& out) {
    return value.read_elements([&](json::Value& e) { return read_sparse(e, out.emplace_back()); });
}

bool same_bits(const UndoEntry& entry, const State& state) {
    const std::vector<double>& mass = state.player_distrib.mass;
    return std::bit_cast<uint64_t>(entry.dead) == std::bit_cast<uint64_t>(state.dead_prob) &&
           std::bit_cast<uint64_t>(entry.free) == std::bit_cast<uint64_t>(state.free_prob) &&
           entry.mass.size() == mass.size() &&
           std::memcmp(entry.mass.data(), mass.data(), mass.size() * sizeof(double)) == 0;
}

} // namespace

std::string undo_path(std::string_view folder) {
    return in_folder(folder, kFileName);
}

UndoEntry entry_of(const State& state) {
    return {state.player_distrib.mass, state.dead_prob, state.free_prob};
}

size_t masses_of(const UndoEntry& entry) {
    size_t count = 0;
    for (double mass : entry.mass)
        count += kept(mass) ? 1 : 0;
    return count;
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
    static constexpr std::array<json::Field<Document>, 6> fields{{
        {"maze", [](json::Value& v, Document& d) { return v.read_i32(d.maze); }},
        {"rows", [](json::Value& v, Document& d) { return v.read_u64(d.rows); }},
        {"cols", [](json::Value& v, Document& d) { return v.read_u64(d.cols); }},
        {"now", [](json::Value& v, Document& d) { return read_sparse(v, d.now); }},
        {"undo", [](json::Value& v, Document& d) { return read_list(v, d.undo); }},
        {"redo", [](json::Value& v, Document& d) { return read_list(v, d.redo); }},
    }};
    const Document document =
        TRY(json::read_document<Document>(json, [](json::Value& v, Document& d) {
            return json::read_record(v, fields, json::strict, d);
        }));
    // The shape is the autosave's, whose bound keeps it sane; a product
    // that wraps is no shape at all.
    const uint64_t size = document.rows * document.cols * 4;
    if (document.rows > 0 && size / document.rows != document.cols * 4)
        return err("a maze of " + std::to_string(document.rows) + " x " +
                   std::to_string(document.cols) + " cells is no maze");
    UndoFile file{document.maze, document.rows, document.cols, {}, {}, {}};
    file.now = TRY(spread(document.now, size));
    for (const Sparse& entry : document.undo)
        file.undo.push_back(TRY(spread(entry, size)));
    for (const Sparse& entry : document.redo)
        file.redo.push_back(TRY(spread(entry, size)));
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
    if (!unsized && size > kMaxUndoFileBytes)
        return err("larger than " + std::to_string(kMaxUndoFileBytes) + " bytes, not read");
    const std::string bytes = TRY_CTX(read_file(path), "cannot read");
    const std::expected<std::string, int> json = inflate_raw(bytes, kMaxUndoText);
    if (!json)
        return err("cannot inflate (status " + std::to_string(json.error()) + ")");
    return undo_from_json(*json);
}

} // namespace

std::optional<UndoFile> read_undo_for(const std::string& path, const State& state) {
    std::error_code missing;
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
    if (file->maze != state.i_mazeslot || file->rows != distrib.rows ||
        file->cols != distrib.cols || !same_bits(file->now, state))
        return std::nullopt;
    return std::move(*file);
}
