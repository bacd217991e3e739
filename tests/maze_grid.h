// A world built from a maze's object map alone, one character a cell ('P'
// start, '.' floor, 'X' wall, 'C' chasm, 'E' exit, 'S' splitter), every
// sprite the first, on a 640 x 480 frame: the small mazes the tests of the
// rules and of play are drawn on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/ether.h"
#include "world/maze_file.h"

inline Ether maze_of(const std::vector<std::string>& objects) {
    const std::vector<std::string> sprites(objects.size(), std::string(objects[0].size(), '0'));
    Res<MazeGrid> grid = parse_maps(objects, sprites, sprites);
    EXPECT_TRUE(grid) << grid.error();
    return Ether::from_maze(Maze{"", "", "", std::move(*grid)}, 640, 480);
}
