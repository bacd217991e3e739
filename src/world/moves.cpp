#include "world/moves.h"

#include <optional>

#include "world/dynamics.h"

namespace {

std::optional<Move> from_name(std::string_view word) {
    for (Move move : kMoves)
        if (word == key_name(move))
            return move;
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
        const std::string_view word = text.substr(at, end - at);
        if (const std::optional<Move> named = from_name(word)) {
            moves.push_back(*named);
        } else if (word != "-") {
            for (size_t i = 0; i < word.size(); ++i) {
                const std::optional<Move> move = from_letter(word[i]);
                if (!move)
                    return err("unknown move '" + std::string(word) + "' (at its letter '" +
                               std::string(1, word[i]) +
                               "'): a move is Up, Down, Left or Right, or one of the letters U, "
                               "D, L, R");
                moves.push_back(*move);
            }
        }
        at = end;
    }
    return moves;
}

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
    Distrib next;
    for (Move move : moves)
        apply(ether, move, state, next);
    return state;
}
