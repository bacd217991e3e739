// `velthorn-maze check`'s part around the shared reading of a maze folder
// (world/maze_check.h): the folder's name as the game and its maze chooser
// take it, the pictures and the title font of the game folder, and the
// chooser's own verdict. They work in the maze's game folder, which must be
// the working directory.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/title_width.h"
#include "maze_ref.h"
#include "sys/video/font_context.h"
#include "world/maze_check.h"

// Loads the sprite sets of the working directory the way the game does.
SpriteCounts count_sprites();

// The width of a title in the working directory's title font on the shipped
// frame; empty when the fonts cannot be loaded (then titles are not measured).
// The text engine runs once in a process: the caller keeps its `context`
// for every game folder it measures in, and lets it go before a frame is
// drawn (the facade starts the engine of its own).
TitleWidth title_width(const sys::video::FontContextHandle& context);

// The findings of one maze, its name first, then file by file.
std::vector<Finding> check_maze(const MazeRef& ref, const SpriteCounts& sprites,
                                const TitleWidth& width);

// Why the maze chooser could not list the mazes of the working directory, in
// the game's own words, or nothing when it can.
std::optional<std::string> check_catalogue();

// Whether the chooser's failure `why` is about the maze `ref`, whose own
// findings already tell it.
bool catalogue_blames(const std::string& why, const MazeRef& ref);

// `text` with line breaks, tabs and other control characters written as
// escapes, so a name with a stray line break shows it (the game's own error
// line escapes the same way).
std::string visible(const std::string& text);
