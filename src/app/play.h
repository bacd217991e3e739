// The top-level flow: loads the resources, restores or creates the game
// state, then plays episodes until the player quits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace sys {
class System;
}

namespace play {

// True when the file at `path` can be opened for reading.
bool file_exists(const std::string& path);

// Runs every episode until the player quits. With `start_maze`, the first
// episode plays that maze from its start, as if chosen in the maze chooser.
// With `test_maze` (an absolute path) the run is a designer's play test of
// that maze folder (world/play_test.h); `from_editor` when the maze editor
// started it, to which F5 and quitting go back.
[[nodiscard]] Res<void> play(sys::System& system, std::optional<int32_t> start_maze = {},
                             std::optional<std::string> test_maze = {}, bool from_editor = false);

} // namespace play
