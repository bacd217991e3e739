#include "persist/attempt.h"

#include <array>

#include "base/file_bounds.h"
#include "base/files.h"
#include "base/folders.h"
#include "base/replace_file.h"
#include "persist/progress.h"
#include "persist/state.h"
#include "json/reader.h"
#include "json/writer.h"

Attempt attempt_of(const State& state, const Progress& progress) {
    return {state.i_mazeslot, progress.moves(state.i_mazeslot)};
}

std::string attempt_path(std::string_view folder) {
    return in_folder(folder, "attempt.json");
}

Res<Attempt> read_attempt(const std::string& path) {
    static constexpr std::array<json::Field<Attempt>, 2> fields{{
        {"maze", [](json::Value& v, Attempt& a) { return v.read_i32(a.maze); }},
        {"moves", [](json::Value& v, Attempt& a) { return v.read_u64(a.moves); }},
    }};
    const std::string text = TRY_CTX(read_file(path, file_bounds::kAttempt), "cannot read");
    return json::read_document<Attempt>(text, [](json::Value& v, Attempt& a) {
        return json::read_record(v, fields, json::strict, a);
    });
}

Res<void> write_attempt(const std::string& path, const Attempt& attempt) {
    json::Writer w;
    w.begin_object();
    w.key("maze");
    w.write_i64(attempt.maze);
    w.key("moves");
    w.write_u64(attempt.moves);
    w.end_object();
    const std::string text = TRY(std::move(w).finish());
    return replace_file(path, text);
}
