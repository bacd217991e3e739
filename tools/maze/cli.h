// What the commands of velthorn-maze share: the usage error, how numbers
// and shares are printed, and the opening of a maze named on the command
// line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "maze_ref.h"
#include "world/ether.h"
#include "world/moves.h"

// A bad command line: one line saying what is wrong and one pointing at
// --help, on standard error; exit code 2.
int usage_error(const std::string& what);

// The shortest text that reads back as `value`.
std::string number(double value);
// `share` of the mass as a percentage with two decimals, as the game's bar
// writes it.
std::string percent(double share);

// The moves written after the maze directory (`rest[1]` on, in the one
// notation of the tools); the error is what a usage error says.
[[nodiscard]] Res<std::vector<Move>> moves_after_dir(const std::vector<std::string>& rest);

// Reads a whole number above 0 into `out`; otherwise `fault` says why.
bool read_count(std::string_view name, std::string_view text, size_t& out, std::string& fault);

// The world of the maze `arg` names, loaded by the game's loader inside its
// game folder (which becomes the working directory); the error is the line
// to print.
[[nodiscard]] Res<Ether> open_maze(const std::string& arg, const Res<MazeRef>& located);

// The commands, each given the arguments after its name; each returns the
// exit code.
int run_check(std::vector<std::string> args);
int run_solve(const std::vector<std::string>& args);
int run_play(const std::vector<std::string>& args);
int run_hint(const std::vector<std::string>& args);
int run_generate(const std::vector<std::string>& args);
int run_render(const std::vector<std::string>& args);
