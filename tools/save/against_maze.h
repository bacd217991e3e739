// What `velthorn-save write` checks of a state against the game folder it
// will be played in: the maze it names exists and loads, the distribution
// has the maze's shape and no mass where mass cannot stand, and the player
// figure it names exists. Each fault is one sentence naming the key, what
// the game would do with it, and where.
#pragma once

#include <string>
#include <vector>

#include "persist/state.h"

// The faults of `state` against the game folder `game` (the folder holding
// "_" and "mazes").
std::vector<std::string> maze_faults(const State& state, const std::string& game);
