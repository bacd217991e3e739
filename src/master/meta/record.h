// The meta screen's working record and what its screens see of the world.
// Each screen is a function of the record, the frame's keys and the grid: it
// writes its picture into the terminal's cells and then reacts to the keys.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/int128.h"
#include "master/meta/terminal.h"
#include "world/catalogue.h"

class Lingua;
class Progress;
struct Session;
struct State;
struct Ether;
namespace sys {
class System;
namespace input {
class System;
}
} // namespace sys

namespace meta {

enum class Screen : uint8_t {
    Menu = 0,
    Restart = 1,
    Mazes = 2,
    Help = 3,
    Credits = 4,
    About = 5,
    StateLoss = 6,
    NextMaze = 7, // the dialog's answer to `Enter` in a maze not done
    Ending = 8,   // after the campaign's last maze
    Settings = 9, // the player's settings and options
    Legend = 10,  // after help: the cells in the game's own pictures
};

// The confirmation dialog's choice, and the result the screen that opened it reads.
enum class Answer : uint8_t { No = 0, Yes = 1, None = 2 };

// The menu items in display order; each name ends its language id "meta menu <name>".
inline constexpr std::array<std::string_view, 8> kMenuItems = {
    "resume", "restart", "mazes", "help", "credits", "about", "settings", "quit"};

inline constexpr std::string_view kProductTitle = "vElThOrN";
inline constexpr std::string_view kVersion = VELTHORN_VERSION; // the project's, from the build
// The highest maze number the chooser offers.
inline constexpr int32_t kMazeMax = 9999;

struct MetaRecord {
    Screen screen = Screen::Menu;
    Screen return_screen = Screen::Restart; // where the dialog goes back to
    Answer answer = Answer::None;
    int32_t menu_width = 0; // characters of the longest menu label
    int32_t maze_cursor = 0;
    int32_t maze_max = kMazeMax;
    std::string menu_item{kMenuItems[0]};
    Terminal terminal;
    MazeTitles maze_titles;
    // Why the maze `fault_maze` cannot load, told on the chooser while its
    // cursor rests on that maze.
    std::string maze_fault;
    int32_t fault_maze = -1;

    // The settings page: the item under the cursor, what its lists offer
    // (found when the page opens) and a line about a change that failed.
    struct Settings {
        int32_t item = 0;
        std::vector<std::pair<int32_t, int32_t>> sizes;    // windows that fit on the screen
        std::vector<std::string> languages;                // the folders under "_/lingua/"
        std::map<std::string, std::string> language_names; // each by its own name
        std::string note;
    };
    Settings settings;

    // The ending page: when it opened (the mazes roll in from then) and how
    // far the player scrolled its list back.
    struct Ending {
        bool open = false;
        i128 since = 0;
        int32_t back = 0;
        std::vector<int32_t> numbers; // the campaign's mazes in number order
    };
    Ending ending;
};

// What a screen reads and changes outside its record: the texts, the
// persisted state, the world's flags and the keys pressed this frame (each
// test takes the keys it names), and the session around play.
struct ScreenIo {
    const Lingua& lingua;
    State& state;
    Ether& ether;
    sys::input::System& keys;
    // The session around play: the best per maze the chooser shows, the
    // pars, the next maze, demonstrations (bare for a screen shown alone).
    Session& session;
    // The facade, whose settings the settings page changes, and how many
    // player figures there are to choose from; none in screens without it.
    sys::System* system = nullptr;
    size_t figures = 0;
};

} // namespace meta
