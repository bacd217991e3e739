/*
 * Ties move counters to autosaves by digest in a small JSON record: the newest counter's fields
 * sit at the top level, older ones in an "earlier" array. `read_counts` flattens both into one
 * list, newest first, and the other two file functions build on it. `read_attempt` searches that
 * list for a digest, while `write_attempt` puts a new counter in front and rewrites the file. The
 * key names in the reading tables and in `write_counted` have to stay the same.
 */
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

namespace {

// The file's record: the newest counter, then the earlier ones.
struct Counts {
    Counted newest;
    std::vector<Counted> earlier;
};

constexpr std::array<json::Field<Counted>, 3> kCountedFields{{
    {"maze", [](json::Value& v, Counted& c) { return v.read_i32(c.attempt.maze); }},
    {"moves", [](json::Value& v, Counted& c) { return v.read_u64(c.attempt.moves); }},
    {"state", [](json::Value& v, Counted& c) { return v.read_string(c.state); }},
}};

// Writes bare members without braces, so the same code serves the root object, which goes on with
// "earlier", and each element of that array.
void write_counted(json::Writer& w, const Counted& counted) {
    w.key("maze");
    w.write_i64(counted.attempt.maze);
    w.key("moves");
    w.write_u64(counted.attempt.moves);
    w.key("state");
    w.write_string(counted.state);
}

} // namespace

Res<std::vector<Counted>> read_counts(const std::string& path) {
    static constexpr std::array<json::Field<Counts>, 4> fields{{
        {"maze", [](json::Value& v, Counts& c) { return v.read_i32(c.newest.attempt.maze); }},
        {"moves", [](json::Value& v, Counts& c) { return v.read_u64(c.newest.attempt.moves); }},
        {"state", [](json::Value& v, Counts& c) { return v.read_string(c.newest.state); }},
        {"earlier",
         [](json::Value& v, Counts& c) {
             return v.read_elements([&](json::Value& element) -> Res<void> {
                 Counted counted;
                 TRY_VOID(json::read_record(element, kCountedFields, json::strict, counted));
                 c.earlier.push_back(std::move(counted));
                 return {};
             });
         }},
    }};
    const std::string text = TRY_CTX(read_file(path, file_bounds::kAttempt), "cannot read");
    Counts counts = TRY(json::read_document<Counts>(text, [](json::Value& v, Counts& c) {
        return json::read_record(v, fields, json::strict, c);
    }));
    // Without a digest the newest counter matches no autosave; the file is then refused whole, its
    // earlier counters too.
    if (counts.newest.state.empty())
        return err("no save named");
    std::vector<Counted> all{std::move(counts.newest)};
    for (Counted& counted : counts.earlier)
        all.push_back(std::move(counted));
    return all;
}

Res<Attempt> read_attempt(const std::string& path, std::string_view digest) {
    for (const Counted& counted : TRY(read_counts(path)))
        if (counted.state == digest)
            return counted.attempt;
    return err("the move counter goes with another save");
}

Res<void> write_attempt(const std::string& path, const Attempt& attempt, std::string_view digest) {
    // The counters already there stay behind the new one: until the autosave
    // of `digest` is on the disk, the one there is counted by one of them.
    std::vector<Counted> earlier = read_counts(path).value_or(std::vector<Counted>{});
    // Saving the same bytes again must not list their digest twice, which would use up one of the
    // earlier places.
    std::erase_if(earlier, [&](const Counted& counted) { return counted.state == digest; });
    // Cuts from the back, where the oldest are: with A, B, C in the file, writing D leaves D, A,
    // B.
    if (earlier.size() > kEarlierCounts)
        earlier.resize(kEarlierCounts);
    json::Writer w;
    w.begin_object();
    write_counted(w, {attempt, std::string(digest)});
    w.key("earlier");
    w.begin_array();
    for (const Counted& counted : earlier) {
        w.begin_object();
        write_counted(w, counted);
        w.end_object();
    }
    w.end_array();
    w.end_object();
    // The text is complete before the file is touched, so a writer error leaves the old counters
    // in place.
    const std::string text = TRY(std::move(w).finish());
    return replace_file(path, text);
}
