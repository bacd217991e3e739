// The meta screens. Each writes its picture into the record's terminal and
// then reacts to the frame's keys, so a change made by a key shows from the
// next frame on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "master/meta/record.h"
#include "persist/state.h"

class Lingua;

namespace meta {

// The screen that `rec.screen` names.
void show_screen(MetaRecord& rec, ScreenIo io);

// The main menu: the eight items, the selected one boxed, the title, the
// version and the time spent in the current maze.
void menu_screen(MetaRecord& rec, ScreenIo io);
// Help, credits and about: a title and numbered lines up to the first missing one.
void page_screen(MetaRecord& rec, ScreenIo io);
// After help (its `Enter`): a picture of each cell the help names (the
// player, an exit, a chasm, a splitter, a wall) with one line each; the
// pictures are drawn over the grid by the meta stage, where
// `legend_layout` puts them. `Escape` or `Enter` goes back to help.
void legend_screen(MetaRecord& rec, ScreenIo io);

// The legend's entries, top down, each a line id "meta legend <name>".
inline constexpr std::array<std::string_view, 5> kLegendItems = {"player", "exit", "chasm",
                                                                 "splitter", "wall"};
// Where the legend's entries stand: the grid row of the first, the rows each
// takes (its picture is that many rows high) and the column its line starts.
struct LegendLayout {
    int32_t first_row = 2;
    int32_t entry_rows = 1;
    int32_t text_col = 0;
};
LegendLayout legend_layout(const Terminal& term);

// The restart step: opens the state-loss dialog and acts on its answer.
void restart_screen(MetaRecord& rec, ScreenIo io);
// The dialog that warns that the progress in the current maze will be lost.
void state_loss_screen(MetaRecord& rec, ScreenIo io);
// After the dialog `Enter` in a maze not done opened: the next maze (or the
// ending page) on yes, back to play on no.
void next_maze_screen(MetaRecord& rec, ScreenIo io);
// The end of the campaign: every maze's best against its par, rolled in one
// by one, then the totals (mazes at par, played, moves, play time);
// `Enter` or `Escape` goes to the menu, the arrows scroll the mazes.
void ending_screen(MetaRecord& rec, ScreenIo io);

// The settings page: window, sound, language, the player's figure and the
// options beyond the settings file; arrows choose and change, `Escape` goes
// back to the menu.
void settings_screen(MetaRecord& rec, ScreenIo io);
// Opens the settings page on `item`: finds what its lists offer.
void open_settings(MetaRecord& rec, ScreenIo io, int32_t item);

// A maze's par and the player's best with their marks, right-aligned to end
// at column cols - 3 of `row`, as the chooser and the ending show them.
void print_best(Terminal& term, ScreenIo io, int32_t maze, int32_t row);

// The number of characters of a text, for layout.
int32_t chars(std::string_view text);
// The greatest character count among the menu labels in the current language.
int32_t menu_width(const Lingua& lingua);
// Microseconds as hours, minutes and seconds: "0:07:05", "12:00:59"; a
// negative span as "0:00:00".
std::string clock_text(i128 micros);

} // namespace meta
