// The maze generator of `velthorn-maze generate`: a maze of a given size
// drawn from a seed. The same seed and attempt always give the same maze;
// whether it is good enough (clean for `check`, a best line of the wanted
// difficulty) is judged by the caller, which tries attempt after attempt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"

struct GenerateSpec {
    size_t rows = 9; // with the border walls
    size_t cols = 15;
    uint64_t seed = 1;
    std::vector<std::string> musics;   // file names to pick from, sorted
    std::vector<std::string> ambients; // likewise
    SpriteCounts sprites;              // the pictures each set holds
};

// The six files of a maze, by name.
struct MazeFiles {
    std::string title;
    std::string music;
    std::string ambient;
    std::string objects;        // the objects map, one line per row
    std::string floor_sprites;  // the floor sprites map
    std::string object_sprites; // the object sprites map
};

// Attempt `attempt` for `spec`: corridors carved as a random spanning tree
// with a few extra openings, the start and one or two exits far apart at
// dead ends, splitters on junctions and chasms beside them, a look picked
// from the sprite sets, a title, music and ambient sound.
MazeFiles generate_maze(const GenerateSpec& spec, uint64_t attempt);
