// The checks of `velthorn-maze check`: everything about a maze directory that
// a player would run into, found with the game's own loaders. They work in
// the maze's game folder, which must be the working directory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "maze_ref.h"

// How many pictures each set of the game folder holds, as the game loads them.
struct SpriteCounts {
    size_t floors = 0;
    size_t walls = 0;
    size_t chasms = 0;
    size_t exits = 0;
    size_t splitters = 0;
};

// Loads the sprite sets of the working directory the way the game does.
SpriteCounts count_sprites();

// The problems of one maze, one sentence each, in the order a player meets
// them: its directory name, loading, sprites, start and exit, sounds. A maze
// that cannot be loaded reports no more than why.
std::vector<std::string> check_maze(const MazeRef& ref, const SpriteCounts& sprites);

// Why the maze chooser could not list the mazes of the working directory, in
// the game's own words, or nothing when it can.
std::optional<std::string> check_catalogue();

// `text` with line breaks, tabs and other control characters written as
// escapes, so a name with a stray line break shows it (the game's own error
// line escapes the same way).
std::string visible(const std::string& text);
