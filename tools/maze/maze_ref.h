// Where a maze named on the command line lives. The game finds a maze by its
// slot number under "mazes/" of the working directory, and its pictures and
// sounds under "_/" of the same directory; so a maze directory GAME/mazes/NNNN
// is read by working in GAME, with the slot that the name NNNN stands for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

struct MazeRef {
    std::string shown;           // the argument, as the user wrote it, for messages
    std::filesystem::path game;  // absolute path of the game folder (holding "_" and "mazes")
    std::string name;            // the directory name under "mazes"
    std::optional<int32_t> slot; // the slot the game loads it by, if the name is one
    bool symlink = false;        // the directory is a symbolic link
};

// Resolves `arg` (a path to a directory GAME/mazes/NAME, relative to the
// working directory or absolute). The error says why it is not a maze
// directory.
[[nodiscard]] Res<MazeRef> locate_maze(std::string_view arg);

// Every directory (or link to one) directly inside "mazes" of the working
// directory, sorted by name, as arguments for `locate_maze`. Plain files are
// left out, as the game's maze chooser leaves them out.
[[nodiscard]] Res<std::vector<std::string>> all_maze_dirs();

// The slot whose maze directory the game names `name`: "0007" is 7, "12345"
// is 12345 and "-003" is -3, but "7" or "abc" are none.
std::optional<int32_t> slot_of(std::string_view name);

// Makes `game` the working directory.
[[nodiscard]] Res<void> enter_game(const std::filesystem::path& game);
