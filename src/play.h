// The top-level flow: loads the resources, restores or creates the game
// state, then plays episodes until the player quits.
#pragma once

#include <string>

#include "error.h"

namespace sys {
class System;
}

namespace play {

// True when the file at `path` can be opened for reading.
bool file_exists(const std::string& path);

// Runs every episode until the player quits.
[[nodiscard]] Res<void> play(sys::System& system);

} // namespace play
