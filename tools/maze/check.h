// The checks of `velthorn-maze check`: everything about a maze directory that
// a player would run into, or that is probably not what its designer meant,
// found with the game's own loaders and dynamics. They work in the maze's
// game folder, which must be the working directory.
//
// Which is which: an error is a maze the game refuses or plays wrongly (it
// cannot load or list it, a picture or sound it names is missing, a title
// that draws a box, more or fewer than one start, a start whose mass is
// trapped for ever, never reaching an exit). A warning is a maze that plays
// as the rules say but probably not as meant (a sprite character the game
// reads as picture 0, an exit no mass reaches, cells too small to read).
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

enum class Severity { Warning, Error };

// One finding, placed the way compilers place theirs: a file, and in it a
// line and a column counted from 1 (0 when it is about the whole file).
struct Finding {
    std::string file; // "mazes/0003/objects.map", or the maze directory itself
    size_t line = 0;
    size_t column = 0;
    Severity severity = Severity::Error;
    std::string message;
    bool operator==(const Finding&) const = default;
};

// The smallest cell, in pixels on the shipped 1280 x 720 frame, that still
// reads well: the pictures' own size, so none is drawn shrunk and a cell
// has room for the four numbers of the distribution view. It allows up to
// 10 rows and 20 columns.
inline constexpr int32_t kReadableCell = 64;

// The findings of one maze, file by file and then in reading order.
std::vector<Finding> check_maze(const MazeRef& ref, const SpriteCounts& sprites);

// Why the maze chooser could not list the mazes of the working directory, in
// the game's own words, or nothing when it can.
std::optional<std::string> check_catalogue();

// `text` with line breaks, tabs and other control characters written as
// escapes, so a name with a stray line break shows it (the game's own error
// line escapes the same way).
std::string visible(const std::string& text);
