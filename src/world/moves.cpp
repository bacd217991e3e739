/*
 * Writes key presses as text, reads them back and plays them on a maze. `key_name` is the single
 * source of the notation: the letters, both written forms and the parser draw on it, so a name
 * changed there changes them all. `replay` puts the player at the start and sends each move
 * through `apply`, which carries one state from move to move.
 */
#include "world/moves.h"

#include <optional>

#include "base/printable.h"
#include "base/utf8.h"
#include "world/dynamics.h"

namespace {

// The key name `word` starts with at `at`, if any; `at` moves past it.
std::optional<Move> name_at(std::string_view word, size_t& at) {
    // The order of trying does not matter, as no key name begins with another.
    for (Move move : kMoves)
        if (word.substr(at).starts_with(key_name(move))) {
            at += key_name(move).size();
            return move;
        }
    return std::nullopt;
}

std::optional<Move> from_letter(char letter) {
    for (Move move : kMoves)
        if (letter == key_letter(move))
            return move;
    return std::nullopt;
}

bool separator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
}

} // namespace

// The first letters must stay distinct, since `key_letter` and `from_letter` tell the moves apart
// by them alone.
std::string_view key_name(Move move) {
    switch (move) {
    case Move::Left:
        return "Left";
    case Move::Right:
        return "Right";
    case Move::Up:
        return "Up";
    case Move::Down:
        return "Down";
    }
    return "?";
}

char key_letter(Move move) {
    return key_name(move).front();
}

std::string key_names(const std::vector<Move>& moves) {
    if (moves.empty())
        return "(none)";
    std::string text;
    for (Move move : moves)
        text.append(text.empty() ? "" : " ").append(key_name(move));
    return text;
}

std::string key_letters(const std::vector<Move>& moves) {
    if (moves.empty())
        return "-";
    std::string text;
    for (Move move : moves)
        text += key_letter(move);
    return text;
}

Res<std::vector<Move>> parse_moves(std::string_view text) {
    std::vector<Move> moves;
    size_t at = 0;
    while (at < text.size()) {
        if (separator(text[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && !separator(text[end]))
            ++end;
        // A word that is exactly "-" adds no move, even between others: "U - D" is two moves,
        // while "U-" fails at its second character.
        const std::string_view word = text.substr(at, end - at);
        // A word is key names and letters run together ("UpUp", "UUL");
        // the first character that starts neither is the one to blame.
        for (size_t i = 0; word != "-" && i < word.size();) {
            // Names go before letters, or "Up" would be read as U and then fail at 'p'. "UpUL"
            // gives Up, Up, Left.
            std::optional<Move> move = name_at(word, i);
            if (!move) {
                move = from_letter(word[i]);
                // On a failure `i` stays on the offending character, from which the error is
                // built.
                i += move ? 1 : 0;
            }
            if (move) {
                moves.push_back(*move);
                continue;
            }
            // Counted and shown in characters, whatever their bytes.
            size_t next = i;
            // For "UpX" `i` is 2, so two characters precede the bad one and it is reported as
            // character 3.
            const std::string_view bad = utf8::next_char(word, next);
            return err("unknown move '" + printable(word) + "': its character " +
                       std::to_string(utf8::count_starts(word.substr(0, i)) + 1) + ", '" +
                       printable(bad) +
                       "', starts no move: a move is Up, Down, Left or Right, or one of the "
                       "letters U, D, L, R");
        }
        at = end;
    }
    return moves;
}

// A turn changes only the player's distribution; a step also needs `ether` and `next`, and its
// sign gives the direction, +1 for Up and -1 for Down.
void apply(Ether& ether, Move move, State& state, Distrib& next) {
    switch (move) {
    case Move::Left:
        dynamics::turn_left(state.player_distrib);
        break;
    case Move::Right:
        dynamics::turn_right(state.player_distrib);
        break;
    case Move::Up:
        dynamics::step_now(ether, +1, state, next);
        break;
    case Move::Down:
        dynamics::step_now(ether, -1, state, next);
        break;
    }
}

State replay(Ether& ether, const std::vector<Move>& moves) {
    State state;
    Ether::reset_player(ether, state);
    // One working distribution serves the whole replay, so it is not built anew for each move.
    Distrib next;
    for (Move move : moves)
        apply(ether, move, state, next);
    return state;
}
