/*
 * Turns a maze path from the command line into the game folder, directory name and slot needed to
 * load it. locate_maze does this and takes the slot from slot_of; all_maze_dirs supplies paths for
 * it, and enter_game moves into a game folder. Relative paths count from the working directory, so
 * they must be located before enter_game changes it.
 */
#include "maze_ref.h"

#include <algorithm>
#include <charconv>

#include "world/maze_file.h"

namespace fs = std::filesystem;

std::optional<int32_t> slot_of(std::string_view name) {
    int32_t slot = 0;
    const char* end = name.data() + name.size();
    const auto [stop, fault] = std::from_chars(name.data(), end, slot);
    // The whole name must be a number: "12a" parses as 12 but stops before the end.
    if (fault != std::errc() || stop != end)
        return std::nullopt;
    // Only the game's own spelling of the slot names this directory.
    if (maze_dir(slot) != "mazes/" + std::string(name))
        return std::nullopt;
    return slot;
}

Res<MazeRef> locate_maze(std::string_view arg) {
    MazeRef ref;
    ref.shown = std::string(arg);
    while (ref.shown.size() > 1 && ref.shown.back() == '/')
        ref.shown.pop_back();
    if (ref.shown.empty())
        return err("an empty path names no maze directory");
    std::error_code ec;
    fs::path path = fs::absolute(fs::path(ref.shown), ec);
    if (ec)
        return err(ec.message());
    path = path.lexically_normal();
    // "mazes/0007/." normalises to "mazes/0007/", whose last part is empty; its parent is the
    // directory meant.
    if (path.filename().empty())
        path = path.parent_path();
    // Looks at the link itself, so that ref.symlink can be set; the fs::status call below follows
    // it.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status))
        return err("no such directory");
    ref.symlink = fs::is_symlink(status);
    if (!fs::is_directory(fs::status(path, ec)))
        return err("not a directory");
    if (path.parent_path().filename() != "mazes")
        return err("not a directory inside a folder named 'mazes'");
    ref.game = path.parent_path().parent_path();
    ref.name = path.filename().native();
    // A name that is no slot is not an error here; the slot just stays empty.
    ref.slot = slot_of(ref.name);
    return ref;
}

Res<std::vector<std::string>> all_maze_dirs() {
    std::error_code ec;
    fs::directory_iterator it(fs::path("mazes"), ec);
    if (ec)
        return pre_err(err(ec.message()), "cannot read 'mazes'");
    std::vector<std::string> dirs;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec))
            dirs.push_back("mazes/" + it->path().filename().native());
    }
    if (ec)
        return pre_err(err(ec.message()), "cannot read 'mazes'");
    // Directory iteration promises no order.
    std::sort(dirs.begin(), dirs.end());
    return dirs;
}

Res<void> enter_game(const fs::path& game) {
    std::error_code ec;
    fs::current_path(game, ec);
    if (ec)
        return pre_err(err(ec.message()), "cannot enter the game folder '" + game.string() + "'");
    return {};
}
