// A maze's par: the most mass that any line of at most `bound` key presses
// sets free, as the solver proved it, and one line that does. It is kept
// beside the maze in a file of its own, "par", of three lines and a fourth
// that names the map it was worked out on:
//
//   bound: 30
//   free: 0.99981689453125
//   line: LDDDUURR
//   maze: 1c291ca3-5120
//
// `free` is written with every digit a double needs, so the line replayed
// with the game's dynamics frees exactly that much; the line is in the
// tools' notation (world/moves.h); `maze` is the digest of "objects.map"
// (base/digest.h), so a par of a maze changed since is found. A par
// without it reads (the map it was solved on is then not known). A maze
// without a par plays as always.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "world/catalogue.h"
#include "world/moves.h"

struct Par {
    int32_t bound = 0;
    double free = 0.0;
    std::vector<Move> line;
    std::string maze = {}; // the digest of the map it was worked out on; empty: not known

    bool operator==(const Par&) const = default;
};

// By maze number: the mazes whose par could be read.
using ParTable = std::unordered_map<int32_t, Par>;

// The par file of the maze folder `dir`.
std::string par_path(std::string_view dir);
// The file's text for `par`.
std::string par_text(const Par& par);
// Reads a par file's text: the three lines in their order, a bound of 1 to
// 1000, a share of 0 to 1, a line no longer than the bound. An error names
// the line ("line 2: ...").
[[nodiscard]] Res<Par> parse_par(std::string_view text);
[[nodiscard]] Res<Par> read_par(const std::string& dir);
// The digest of the maze folder `dir`'s "objects.map", the map a par is
// worked out on (the pictures do not change it).
[[nodiscard]] Res<std::string> map_digest(const std::string& dir);
// The pars of the catalogue's mazes under `mazes`; a maze without a readable
// par has none (velthorn-maze check names what is wrong with it).
ParTable read_pars(std::string_view mazes, const MazeTitles& catalogue);
