#include "app/launch.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "base/digest.h"
#include "base/file_bounds.h"
#include "base/files.h"
#include "base/replace_file.h"
#include "content/lingua.h"
#include "master/key_table.h"
#include "sys/settings_table.h"
#include "world/catalogue.h"
#include "world/maze_file.h"
#include "world/play_test.h"
#include "json/splice.h"

namespace fs = std::filesystem;

namespace launch {

namespace {

std::optional<int32_t> maze_number(std::string_view number) {
    int32_t maze = 0;
    const char* end = number.data() + number.size();
    const auto [stop, fault] = std::from_chars(number.data(), end, maze);
    if (number.empty() || fault != std::errc() || stop != end)
        return std::nullopt;
    return maze;
}

} // namespace

Res<Options> parse(const std::vector<std::string_view>& args) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h")
            options.action = Action::Help;
        else if (arg == "--version")
            options.action = Action::Version;
        else if (arg == "--maze" && (options.maze || options.maze_path))
            return err("--maze is given twice: start on one maze");
        else if (arg == "--maze" && (i + 1 == args.size() || args[i + 1].empty()))
            return err("--maze needs a maze number or the path of a maze folder");
        else if (arg == "--maze" && maze_number(args[i + 1]))
            options.maze = *maze_number(args[++i]);
        else if (arg == "--maze")
            options.maze_path = std::string(args[++i]);
        else if (arg == "--edit" && options.edit_path)
            return err("--edit is given twice: edit one maze");
        else if (arg == "--edit" && (i + 1 == args.size() || args[i + 1].empty()))
            return err("--edit needs the path of a maze folder");
        else if (arg == "--edit")
            options.edit_path = std::string(args[++i]);
        else
            return err("unknown argument \"" + std::string(arg) + "\"");
    }
    if (options.edit_path && (options.maze || options.maze_path))
        return err("--edit and --maze do not go together: the editor's F5 plays its maze");
    return options;
}

Res<void> check_maze(std::string_view data, int32_t maze) {
    std::error_code ec;
    const std::string dir = in_folder(data, maze_dir(maze));
    if (fs::is_directory(dir, ec))
        return {};
    std::string why = "--maze " + std::to_string(maze) + ": there is no maze folder '" + dir + "'";
    // A folder of that name here is a maze to play-test, written as a path.
    for (const std::string& name : {fs::path(dir).filename().string(), std::to_string(maze)})
        if (fs::is_directory(name, ec))
            return err(why.append(" (to play-test the folder '")
                           .append(name)
                           .append("' here, write --maze ./")
                           .append(name)
                           .append(")"));
    return err(why);
}

Res<std::string> test_maze_dir(std::string_view path) {
    std::error_code ec;
    const fs::path dir = fs::absolute(fs::path(path), ec).lexically_normal();
    if (ec || !fs::is_directory(dir, ec))
        return err("--maze " + std::string(path) + ": there is no maze folder '" +
                   std::string(path) + "'");
    std::string text = dir.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

Res<std::string> edit_maze_dir(std::string_view path) {
    std::error_code ec;
    fs::path dir = fs::absolute(fs::path(path), ec).lexically_normal();
    std::string text = dir.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    dir = fs::path(text);
    const std::string shown = "--edit " + std::string(path) + ": ";
    if (ec || dir.filename().empty() || dir.filename() == "." || dir.filename() == "..")
        return err(shown + "not the path of a maze folder");
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
        return err(shown + "'" + std::string(path) + "' is not a folder");
    if (!fs::is_directory(dir.parent_path(), ec))
        return err(shown + "there is no folder '" + dir.parent_path().string() + "' to make it in");
    // In a game's maze folder a name the chooser cannot read would end the
    // game when the chooser opens: the editor never makes one.
    const fs::path parent = dir.parent_path();
    if (parent.filename() == "mazes" && fs::exists(parent.parent_path() / "config.json", ec))
        if (Res<int32_t> number = ::maze_number(dir.filename().string()); !number)
            return err(shown + number.error() + ": the maze chooser would fail on it");
    return text;
}

std::string version() {
    return "velthorn " VELTHORN_VERSION "\n";
}

std::string usage_hint() {
    return "try 'velthorn --help'\n";
}

std::string usage() {
    return R"(usage: velthorn [--help | --version | --maze N | --maze PATH | --edit PATH]

velthorn is a puzzle game: you are not a token on one cell but a probability
mass spread over a maze, split by the way you face. Turning rotates all of
it, a step moves every part at once, splitters share it, chasms swallow it
and exits set it free. Get as much of yourself out as you can.

--maze N starts on maze N (the folder mazes/NNNN) with the player on its
start, as if it had been chosen in the menu's maze chooser.

--maze PATH play-tests the maze folder PATH, wherever it lies, with the
game's content for everything else. The test keeps its settings, autosave
and progress in the folder play-test inside the player's folder (below),
never touching the player's own game. F5 reads the maze again from disk,
keeping the position where the new shape allows. A maze that cannot load
does not end the game: its faults are shown, file:line:column, until the
files are fixed, and it loads by itself once they are.

--edit PATH opens the maze editor on the maze folder PATH (a new small
maze when PATH does not exist yet): paint cells, choose their pictures,
change the grid's size and the title, with undo and redo; Ctrl+S writes
the folder, F5 play-tests it and F5 again comes back, P writes the par the
search beside the grid found, F1 lists every key.

Where it reads and writes:
  Started in a game folder (one holding config.json, _ and mazes), the game
  plays that folder: the settings config.json, the content in _ and mazes,
  the saved game in autosave.jzn, the best per maze in progress.json, the
  options the settings page adds in options.json. An
  installed game started anywhere else reads its content from where it was
  installed beside its bin folder and keeps those files in
  $XDG_DATA_HOME/velthorn (~/.local/share/velthorn), where the first start
  copies the shipped settings. One copy plays in a folder at a time.

Keys (W A S D go by their place on the keyboard, so they are Z Q S D on a
French one; U, Z and Y go by the letter on the key, except where that key
is one of the four):
)" + key_table::help_block() +
           R"(
A game controller plays too, plugged in at any time: the d-pad or the left
stick turn and step, A confirms, B goes back, X undoes, Y redoes, Start
opens the menu.

Exit codes: 0 when the game ends normally; 1 on any failure, told by one
"Error: " line on standard error; 2 on a bad command line, told by one line
and a pointer to --help.
)";
}

std::string_view data_from_bin() {
    return VELTHORN_DATA_FROM_BIN;
}

std::optional<std::string> installed_data(const std::string& exe) {
    std::error_code ec;
    const fs::path bin = fs::path(exe).parent_path();
    const fs::path data = bin / data_from_bin();
    if (bin.empty() || !fs::is_regular_file(data / "config.json", ec))
        return std::nullopt;
    return data.lexically_normal().string();
}

std::optional<std::string> player_folder(const char* xdg_data_home, const char* home) {
    // Relative values are invalid by the base-directory rules and ignored.
    if (xdg_data_home != nullptr && xdg_data_home[0] == '/')
        return (fs::path(xdg_data_home) / "velthorn").string();
    if (home != nullptr && home[0] == '/')
        return (fs::path(home) / ".local" / "share" / "velthorn").string();
    return std::nullopt;
}

std::string language_for(const Locale& locale, const std::vector<std::string>& shipped) {
    const auto set = [](const char* value) { return value != nullptr && value[0] != '\0'; };
    const char* chosen = set(locale.lc_all)        ? locale.lc_all
                         : set(locale.lc_messages) ? locale.lc_messages
                         : set(locale.lang)        ? locale.lang
                                                   : "C";
    // "ll_CC.encoding@modifier": the language and the country.
    std::string_view name = chosen;
    name = name.substr(0, name.find_first_of(".@"));
    const std::string_view language = name.substr(0, name.find('_'));
    const auto has = [&](std::string_view lang) {
        return std::find(shipped.begin(), shipped.end(), lang) != shipped.end();
    };
    if (!name.empty() && has(name))
        return std::string(name);
    if (!language.empty() && has(language))
        return std::string(language);
    // Another country's form of the language reads better than English.
    for (const std::string& lang : shipped)
        if (!language.empty() && lang.starts_with(language) && lang.size() > language.size() &&
            lang[language.size()] == '_')
            return lang;
    return "en";
}

namespace {

// Makes `folder` and gives it a copy of the settings in `data` if it has
// none, so the player can change them where the game reads them, in the
// language `locale` names when there is one. The copy is written as every save is (a
// temporary file renamed into place): a full disk leaves no settings file
// rather than an empty one that every later start refuses.
Res<void> prepare_player_folder(const std::string& folder, const std::string& data,
                                const std::optional<Locale>& locale) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return err("cannot create \"" + folder + "\": " + ec.message());
    const fs::path settings = fs::path(folder) / "config.json";
    if (fs::exists(fs::symlink_status(settings, ec)))
        return {};
    const std::string shipped = (fs::path(data) / "config.json").string();
    std::string bytes = TRY_CTX(read_file(shipped, file_bounds::kSettings),
                                "cannot read the settings to copy \"" + shipped + "\"");
    // Every other byte of the shipped settings stays; shipped settings that
    // do not take the change (a hand-made file without "lang") go as they are.
    if (locale) {
        const json::Edit lang{"lang", json::quoted(language_for(*locale, Lingua::languages(data)))};
        if (Res<std::string> spoken =
                json::splice(bytes, {&lang, 1}, settings::keys(settings::Store::Config)))
            bytes = std::move(*spoken);
    }
    TRY_VOID_CTX(replace_file(settings.string(), bytes),
                 "cannot copy the settings to \"" + settings.string() + "\"");
    return {};
}

// A game folder holds the settings, the data folder and the mazes; a folder
// with only a `config.json` (another program's project) is not one.
bool is_game_folder(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "config.json", ec) && fs::is_directory(folder / "_", ec) &&
           fs::is_directory(folder / "mazes", ec);
}

} // namespace

Res<Folders> resolve(const std::string& exe, const char* xdg_data_home, const char* home,
                     const Locale& locale) {
    // A build tree's game plays the folder it starts in, with the errors of
    // whatever is missing there; an installed game plays a game folder it is
    // started in, and its own content with the player's folder anywhere else.
    const std::optional<std::string> data = installed_data(exe);
    if (!data || is_game_folder("."))
        return Folders{};
    const std::optional<std::string> player = player_folder(xdg_data_home, home);
    if (!player)
        return err("cannot find the player's folder: neither XDG_DATA_HOME nor HOME is an "
                   "absolute path");
    TRY_VOID_CTX(prepare_player_folder(*player, *data, locale),
                 "cannot prepare the player's folder");
    return Folders{*data, *player};
}

Res<std::string> play_test_folder(const std::string& player) {
    const std::string folder = in_folder(player, kPlayTestFolder);
    // The player's own settings, as they are.
    TRY_VOID_CTX(prepare_player_folder(folder, player, std::nullopt),
                 "cannot prepare the play test's folder");
    // The player's settings and options (the text size, the effects'
    // volume) again whenever the player's changed since the test's copy was
    // taken, so a language chosen in the game reaches the test and the
    // editor; until then the test's own changes stand. What was copied is
    // named by its digest in a file beside the copy (its times say nothing
    // of its content: a checkout or another copy of the game touches them).
    // A comfort: a file that cannot be read or copied leaves the test's.
    for (const char* name : {"config.json", "options.json"}) {
        const Res<std::string> theirs = read_file(in_folder(player, name), file_bounds::kSettings);
        if (!theirs)
            continue;
        const std::string ours = in_folder(folder, name);
        const std::string taken = ours + ".taken";
        const std::string now = digest(*theirs);
        if (read_file(taken, file_bounds::kSettings).value_or("") == now &&
            fs::exists(fs::path(ours)))
            continue;
        if (replace_file(ours, *theirs))
            static_cast<void>(replace_file(taken, now));
    }
    return folder;
}

Res<void> check_writable(const std::string& folder) {
    // The probe's name is longer than any file the game keeps there, so a
    // path too long for a save's temporary file fails here as well. Only
    // its temporary file is made (and one a killed start left is removed
    // first): a file or folder of the player's by the probe's own name is
    // never touched.
    const std::string probe = in_folder(folder, ".velthorn-write-test");
    remove_stale_temporaries(probe);
    return pre_err(probe_write(probe), "cannot write in the player's folder \"" + folder + "\"");
}

} // namespace launch
