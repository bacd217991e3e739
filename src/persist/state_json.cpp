/*
 * Writes a State as compact JSON and reads it back, both driven by kFields, a table that gives
 * each field its name, reader and writer. Writing walks that table in order; reading goes through
 * kReadFields, copied from it at compile time, so the two directions cannot disagree on a name.
 * The distribution is the one nested value and has its own pair of functions, which must mirror
 * each other. Both ways of reading end in read_state and differ in how they hold the text.
 */
#include "persist/state_json.h"

#include <array>

#include "json/reader.h"
#include "json/writer.h"

namespace {

// The rows go into a local distribution that replaces `out` only at the end, so an error halfway
// leaves `out` as it was.
Res<void> read_distrib(json::Value& value, Distrib& out) {
    Distrib distrib;
    size_t cols = 0;
    size_t first_row = 0;
    bool ragged = false;
    TRY_VOID(value.read_elements([&](json::Value& row) -> Res<void> {
        if (distrib.rows == 0) {
            first_row = row.offset();
        } else if (distrib.rows == 1 && cols > 0) {
            // Room for the rest at the density of the first row: a large
            // distribution is then filled without moving it as it grows.
            size_t row_bytes = row.offset() - first_row;
            // With 100 bytes per row and 1000 bytes from here to the end of the text, this gives
            // 11 rows. It only sizes the reserve, so a poor guess costs memory or a regrowth and
            // does not change the result.
            size_t rows_left = (row.text_size() - row.offset()) / row_bytes + 1;
            distrib.mass.reserve(distrib.mass.size() + rows_left * cols * 4);
        }
        size_t cells = TRY(row.read_f64_tuples(4, distrib.mass));
        // The first row sets the width. An empty one sets 0, so a later row with cells counts as
        // ragged.
        if (distrib.rows == 0)
            cols = cells;
        else if (cells != cols)
            ragged = true;
        ++distrib.rows;
        return {};
    }));
    // Rows of 3, 3 and 2 cells end as 3 rows, 0 columns and no mass, which keeps the mass count at
    // rows * cols * 4.
    distrib.cols = ragged ? 0 : cols;
    if (ragged || cols == 0)
        distrib.mass.clear();
    out = std::move(distrib);
    return {};
}

void write_distrib(json::Writer& w, const Distrib& distrib) {
    w.begin_array();
    for (size_t r = 0; r < distrib.rows; ++r) {
        w.begin_array();
        for (size_t c = 0; c < distrib.cols; ++c) {
            w.begin_array();
            for (size_t facing = 0; facing < 4; ++facing)
                w.write_f64(distrib.at(r, c, facing));
            w.end_array();
        }
        w.end_array();
    }
    w.end_array();
}

// One entry per field, in the order of the record and of the file.
struct StateField {
    std::string_view name;
    Res<void> (*read)(json::Value&, State&);
    void (*write)(json::Writer&, const State&);
};

// The 11 must change with the list: a larger count would still compile and leave entries whose
// functions are null.
constexpr std::array<StateField, 11> kFields{{
    {"i_mazeslot", [](json::Value& v, State& s) { return v.read_i32(s.i_mazeslot); },
     [](json::Writer& w, const State& s) { w.write_i64(s.i_mazeslot); }},
    {"player_distrib", [](json::Value& v, State& s) { return read_distrib(v, s.player_distrib); },
     [](json::Writer& w, const State& s) { write_distrib(w, s.player_distrib); }},
    {"free_prob", [](json::Value& v, State& s) { return v.read_f64(s.free_prob); },
     [](json::Writer& w, const State& s) { w.write_f64(s.free_prob); }},
    {"dead_prob", [](json::Value& v, State& s) { return v.read_f64(s.dead_prob); },
     [](json::Writer& w, const State& s) { w.write_f64(s.dead_prob); }},
    {"maze_start_instant",
     [](json::Value& v, State& s) { return v.read_i128(s.maze_start_instant); },
     [](json::Writer& w, const State& s) { w.write_i128(s.maze_start_instant); }},
    {"need_reset_player", [](json::Value& v, State& s) { return v.read_bool(s.need_reset_player); },
     [](json::Writer& w, const State& s) { w.write_bool(s.need_reset_player); }},
    {"show_player_distrib",
     [](json::Value& v, State& s) { return v.read_bool(s.show_player_distrib); },
     [](json::Writer& w, const State& s) { w.write_bool(s.show_player_distrib); }},
    {"lb_opacity", [](json::Value& v, State& s) { return v.read_bool(s.lb_opacity); },
     [](json::Writer& w, const State& s) { w.write_bool(s.lb_opacity); }},
    {"lb_opacity_scale", [](json::Value& v, State& s) { return v.read_u64(s.lb_opacity_scale); },
     [](json::Writer& w, const State& s) { w.write_u64(s.lb_opacity_scale); }},
    {"player_sprite", [](json::Value& v, State& s) { return v.read_u64(s.player_sprite); },
     [](json::Writer& w, const State& s) { w.write_u64(s.player_sprite); }},
    {"playtime", [](json::Value& v, State& s) { return v.read_i128(s.playtime); },
     [](json::Writer& w, const State& s) { w.write_i128(s.playtime); }},
}};

constexpr std::array<json::Field<State>, kFields.size()> read_table() {
    std::array<json::Field<State>, kFields.size()> fields{};
    for (size_t i = 0; i < kFields.size(); ++i)
        fields[i] = {kFields[i].name, kFields[i].read};
    return fields;
}

constexpr auto kReadFields = read_table();

// Absent keys keep the zero values of `State{}`, not those of the initial
// state.
Res<void> read_state(json::Value& value, State& out) {
    return json::read_record(value, kReadFields, json::lenient, out);
}

} // namespace

// The write calls return nothing, so a writer fault comes out of finish() alone. For a 9 x 15 maze
// with its 540 masses the reserve is 256 + 540 * 8 = 4576 bytes.
Res<std::string> state_to_json(const State& state) {
    json::Writer w;
    // Room for the distribution at a typical few bytes per number.
    w.reserve(256 + state.player_distrib.mass.size() * 8);
    w.begin_object();
    for (const StateField& field : kFields) {
        w.key(field.name);
        field.write(w, state);
    }
    w.end_object();
    return std::move(w).finish();
}

Res<State> state_from_json(std::string_view text) {
    return json::read_document<State>(text, read_state);
}

// The lambda fills the local state, which is dropped when the read fails, so a caller gets a whole
// state or an error.
Res<State> state_from_owned_json(std::string& text) {
    State state;
    TRY_VOID(
        json::read_document_in_place(text, [&](json::Value& v) { return read_state(v, state); }));
    return state;
}
