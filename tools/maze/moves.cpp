/*
 * Carries out key presses on a State and names the keys. replay sets the player's start and passes
 * each move to apply, which turns the mass or has step_now move it one step.
 */
#include "moves.h"

#include "master/dynamics.h"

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
    // Must come before the first move, which acts on the distribution set here.
    Ether::reset_player(ether, state);
    Distrib next;
    for (Move move : moves)
        apply(ether, move, state, next);
    return state;
}
