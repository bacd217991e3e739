// The one reading of a maze folder that the designers' checker and the game's
// play-test mode share: everything about a maze that a player would run into,
// or that is probably not what its designer meant, found with the game's own
// loader and dynamics and placed the way compilers place their findings.
//
// Which is which: an error is a maze the game refuses or plays wrongly (it
// cannot load it, a picture or sound it names is missing, a title that draws
// a box, more or fewer than one start, a start whose mass is trapped for
// ever, never reaching an exit); where the game plays it anyway the finding
// says what the player will see. A warning is a maze that plays as the rules
// say but probably not as meant (a sprite character the game reads as
// picture 0, an exit no mass reaches, cells or a title too large to read).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// How many pictures each sprite set holds, as the game loads them.
struct SpriteCounts {
    size_t floors = 0;
    size_t walls = 0;
    size_t chasms = 0;
    size_t exits = 0;
    size_t splitters = 0;

    // The counts of loaded sprite sets (the game's `Cosmos`).
    template <class Sets> static SpriteCounts of(const Sets& sets) {
        return {sets.floors.size(), sets.walls.size(), sets.chasms.size(), sets.exits.size(),
                sets.splitters.size()};
    }
};

enum class Severity { Warning, Error };

// One finding: a file, and in it a line and a column counted from 1 (0 when
// it is about the whole file or line), columns in characters.
struct Finding {
    std::string file; // "mazes/0003/objects.map", or the maze folder itself
    size_t line = 0;
    size_t column = 0;
    Severity severity = Severity::Error;
    std::string message;
    bool operator==(const Finding&) const = default;
};

// "file:line:column: error|warning: message", as compilers write it.
std::string finding_line(const Finding& finding);

// The frame the shipped settings open, on which cells and titles must stay
// readable, and the smallest cell that reads well on it: the pictures' own
// size, so none is drawn shrunk and a cell has room for the four numbers of
// the distribution view (up to 10 rows and 20 columns).
inline constexpr int32_t kShippedFrameWidth = 1280;
inline constexpr int32_t kShippedFrameHeight = 720;
inline constexpr int32_t kReadableCell = 64;

// What a check reads.
struct MazeCheckInput {
    std::string dir;   // the maze folder, as it is opened
    std::string shown; // the maze folder as the findings name it
    std::string data;  // the content folder whose "_/audio" holds the sounds
    // The context the game puts before a load error ("cannot load maze 3").
    std::string load_context;
    SpriteCounts sprites;
    // The width in pixels of a title drawn in the title font on the shipped
    // frame; without it titles are not measured.
    std::function<int32_t(const std::string&)> title_width;
};

// The findings of one maze folder, file by file and then in reading order,
// each fault once.
std::vector<Finding> check_maze_folder(const MazeCheckInput& input);
