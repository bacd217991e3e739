// The command line and the folders a run uses. Without arguments the game
// plays; `--maze N` plays maze N first; `--help` and `--version` print and
// end. Started in a folder that
// holds "config.json" (as the game folder of a build tree does), the game
// plays that folder. An installed game started anywhere else reads its
// shipped content beside its executable and keeps the player's files in the
// per-user data folder, made on the first start with the shipped settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/folders.h"

namespace launch {

enum class Action { Play, Help, Version };

struct Options {
    Action action = Action::Play;
    // "--maze N": the first episode plays maze N from its start, as if chosen
    // in the maze chooser.
    std::optional<int32_t> maze;
    // "--maze PATH" (anything that is not a number): a play test of the maze
    // folder at PATH.
    std::optional<std::string> maze_path;
    // "--edit PATH": the maze editor on the maze folder at PATH (a new maze
    // there when it does not exist).
    std::optional<std::string> edit_path;
};

// The options, or the first argument that is not one.
[[nodiscard]] Res<Options> parse(const std::vector<std::string_view>& args);

// Nothing when the maze that "--maze" names has a folder in the data folder
// `data`; otherwise what is wrong, for a usage message.
[[nodiscard]] Res<void> check_maze(std::string_view data, int32_t maze);

// The absolute path of the maze folder that "--maze PATH" names; otherwise
// what is wrong, for a usage message.
[[nodiscard]] Res<std::string> test_maze_dir(std::string_view path);
// The absolute path of the maze folder that "--edit PATH" names, which
// need not exist yet (its parent must); otherwise what is wrong, for a usage
// message. A folder inside a game's "mazes" folder must be named as the
// maze chooser reads it: four digits.
[[nodiscard]] Res<std::string> edit_maze_dir(std::string_view path);
// The play test's own folder inside the player's folder `player`
// ("play-test"), made when missing and given a copy of the player's
// settings and options when it has none or the player's changed since the
// copy was taken, so the test never touches the player's saves.
[[nodiscard]] Res<std::string> play_test_folder(const std::string& player);

// What `--help` prints.
std::string usage();
// The line after a usage error's own: where the whole usage is.
std::string usage_hint();
// What `--version` prints.
std::string version();

// Where the shipped content lies when the game is installed: the install's
// data folder seen from the folder of the executable `exe` (with the usual
// layout "../share/velthorn"), if it holds the shipped "config.json"; nothing
// for a game that is not installed (a build tree).
std::optional<std::string> installed_data(const std::string& exe);
// Where the install puts the content, seen from the executable's folder
// ("../share/velthorn", or "../share/games/velthorn" in a games layout).
std::string_view data_from_bin();

// The per-user folder: "$XDG_DATA_HOME/velthorn", or
// "$HOME/.local/share/velthorn" when XDG_DATA_HOME is unset, empty or not an
// absolute path; nothing when neither variable helps.
std::optional<std::string> player_folder(const char* xdg_data_home, const char* home);

// The folders of this run: "." for both when the game is not installed (so
// a build tree keeps its errors about a missing "config.json") or when the
// working directory is a game folder ("config.json", "_" and "mazes");
// otherwise the installed content
// and the per-user folder, which is made (with its parents) and given a copy
// of the shipped settings when it has none.
// Whether files can be created and replaced in `folder` (permissions, a
// read-only mount, a name too long), found before play rather than at the
// first save. A full disk passes: creating an empty file needs no room.
[[nodiscard]] Res<void> check_writable(const std::string& folder);

// What the environment says of the player's language, in the order that
// decides: `LC_ALL`, `LC_MESSAGES`, `LANG` (each may be unset).
struct Locale {
    const char* lc_all = nullptr;
    const char* lc_messages = nullptr;
    const char* lang = nullptr;
};

// The shipped language the first of `locale`'s values that is set names:
// "de_DE.UTF-8" gives "de", "pt_BR" gives "pt_BR" (or "pt" where only that
// is shipped; "pt_PT" gives "pt_BR" where only that is); "C", "POSIX", none
// or a language not among `shipped` give "en".
std::string language_for(const Locale& locale, const std::vector<std::string>& shipped);

// The copy of the shipped settings a new player's folder is given speaks
// the language `locale` names.
[[nodiscard]] Res<Folders> resolve(const std::string& exe, const char* xdg_data_home,
                                   const char* home, const Locale& locale = {});

} // namespace launch
