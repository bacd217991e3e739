/*
 * Finds what is wrong with a hand-edited state and words each fault as a sentence, leaving the
 * decision to refuse to the caller. One pass works on the JSON text, since a key the state has no
 * field for can only be seen there; it compares the names with those of a default state and adds
 * the closest one as a hint. The other pass works on the State already read, checking the sign of
 * each mass and then the sum. Neither changes its input.
 */
#include "validate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "persist/state_json.h"
#include "json/reader.h"

namespace {

// How far the whole mass may stray from 1: rounding in a long game stays far
// below this, a hand-edited number does not.
constexpr double kMassTolerance = 1e-9;

// The state's keys, as the game writes them.
std::vector<std::string> state_keys() {
    std::vector<std::string> keys;
    // Writing out a default State yields the names, so a field added to the writer is known here
    // without a second list to maintain.
    const Res<std::string> json = state_to_json(State{});
    if (!json)
        return keys;
    (void)json::read_document(*json, [&](json::Value& root) {
        return root.read_members([&](std::string_view name, json::Value& value) {
            keys.emplace_back(name);
            return value.skip();
        });
    });
    return keys;
}

// Edits (insert, delete, replace one character) between `a` and `b`.
size_t distance(std::string_view a, std::string_view b) {
    // One row of the edit-distance table, overwritten for each character of `a`. At first row[j]
    // is j, the inserts that build j characters from nothing.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Keeps the upper-left value that the next line overwrites. For "ab" and "b" the row goes
        // from 0 1 to 1 1 to 2 1, so the distance is 1.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string suggestion(std::string_view name, const std::vector<std::string>& keys) {
    const std::string* best = nullptr;
    size_t best_distance = 3; // more edits than this is no typo
    for (const std::string& key : keys) {
        const size_t d = distance(name, key);
        // Strictly less, so at most two edits give a hint, and of equally close keys the first is
        // kept.
        if (d < best_distance) {
            best_distance = d;
            best = &key;
        }
    }
    return best ? " (did you mean \"" + *best + "\"?)" : "";
}

} // namespace

Res<std::vector<std::string>> unknown_keys(std::string_view json) {
    const std::vector<std::string> keys = state_keys();
    std::vector<std::string> unknown;
    TRY_VOID(json::read_document(json, [&](json::Value& root) -> Res<void> {
        if (root.kind() != json::Kind::Object)
            return root.skip();
        return root.read_members([&](std::string_view name, json::Value& value) {
            // Looks at the root's own members only; what lies inside a value is skipped.
            if (std::find(keys.begin(), keys.end(), name) == keys.end()) {
                const json::Location at = value.key_location();
                unknown.push_back("unknown key \"" + std::string(name) + "\" at line " +
                                  std::to_string(at.line) + " column " + std::to_string(at.column) +
                                  ": the game would drop it without a word" +
                                  suggestion(name, keys));
            }
            return value.skip();
        });
    }));
    return unknown;
}

std::vector<std::string> state_faults(const State& state) {
    std::vector<std::string> faults;
    const auto non_negative = [&](const char* key, double value) {
        // NaN needs its own test, because it compares false with 0.0.
        if (value < 0.0 || std::isnan(value))
            faults.push_back(std::string(key) + " is " + fault_number(value) +
                             ": expected a mass of 0 or more");
    };
    non_negative("free_prob", state.free_prob);
    non_negative("dead_prob", state.dead_prob);
    const Distrib& distrib = state.player_distrib;
    if (distrib.rows > 0 && distrib.cols == 0)
        faults.emplace_back(
            "player_distrib has rows of different lengths: expected every row to "
            "hold as many cells as the first (the game would put the player back on "
            "the start)");
    double total = state.free_prob + state.dead_prob;
    for (size_t i = 0; i < distrib.mass.size(); ++i) {
        // Added before the sign test, so a faulty mass counts in the total too.
        total += distrib.mass[i];
        const double mass = distrib.mass[i];
        if (mass >= 0.0)
            continue;
        // A distribution without columns holds no mass when the loader made
        // it; one built otherwise is named by its flat index.
        const size_t cell = i / 4;
        // Four masses make a cell, and cells run row by row. With 5 columns, index 47 is cell 11
        // and is named [2][1][3].
        char where[96];
        if (distrib.cols > 0)
            std::snprintf(where, sizeof where, "player_distrib[%zu][%zu][%zu]", cell / distrib.cols,
                          cell % distrib.cols, i % 4);
        else
            std::snprintf(where, sizeof where, "player_distrib mass %zu", i);
        non_negative(where, mass);
    }
    const bool played = !state.need_reset_player && !distrib.mass.empty();
    // The negated <= also catches a NaN total, which a plain > would let through.
    if (played && !(std::fabs(total - 1.0) <= kMassTolerance))
        faults.push_back("free_prob, dead_prob and player_distrib add up to " +
                         fault_number(total) + ": expected 1 within 1e-9, the player's whole mass");
    return faults;
}

std::string fault_number(double value) {
    // 17 significant digits identify any double exactly, so 0.1 shows as 0.10000000000000001. The
    // longest result, with sign and exponent, takes 24 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}
