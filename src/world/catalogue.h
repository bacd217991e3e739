// The maze catalogue: the title of every maze in the mazes tree, by number.
// The meta screen's chooser and the designers' check read it.
// Built once per episode when the meta screen starts, so mazes added or
// removed on disk show from the next episode on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/error.h"

// Maze number (0..9999) to title.
using MazeTitles = std::unordered_map<int32_t, std::string>;

// The longest title kept, in characters.
inline constexpr size_t kTitleChars = 128;

// Scans `dir`: each subdirectory is a maze named by its number in four ASCII
// digits, holding a UTF-8 "title" file. Plain files are skipped; any other
// entry that breaks the naming rule fails the whole build.
[[nodiscard]] Res<MazeTitles> build_catalogue(std::string_view dir);

// The maze after `current` in the catalogue; after the last one, the first.
// None when the catalogue is empty.
std::optional<int32_t> next_maze(const MazeTitles& titles, int32_t current);
// The maze number a folder's name stands for, or the words the chooser
// fails with for it ("'prism' does not consist of 4 chars").
[[nodiscard]] Res<int32_t> maze_number(const std::string& name);

// The catalogue's maze numbers in ascending order (it keeps them unordered).
std::vector<int32_t> maze_numbers(const MazeTitles& titles);
