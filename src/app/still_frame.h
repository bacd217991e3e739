// One frame of a maze as the game shows it when the maze starts: the
// game's own maze, player and heads-up stages draw it on a facade with SDL's
// dummy drivers, so no window appears and no sound plays. The designers'
// `velthorn-maze render` writes it as a picture. The session's texts (the
// move counter, the keys of a first start) are left out: they belong to a
// player, not to the maze.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"

namespace still {

struct Request {
    std::string game;     // the game folder: "config.json", "_" and "mazes"
    std::string maze_dir; // the maze folder, relative to the game folder or absolute
    int32_t width = 1280;
    int32_t height = 720;
    // Cells to mark as faulty, by row and column counted from 1.
    std::vector<std::pair<size_t, size_t>> marks;
};

struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bgrx; // rows of width x 4 bytes: blue, green, red, unused
};

// The frame of the maze's start. A maze the game would refuse is read as far
// as it can be (`read_maze_leniently`) and drawn all the same.
[[nodiscard]] Res<Picture> render(const Request& request);

} // namespace still
