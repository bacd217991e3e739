/*
 * Turns a folder of numbered mazes into a map from number to title, and answers questions about
 * that map. A build goes through the directory entry by entry: the subdirectory's name becomes the
 * key, and the text of its title file the value. The first error ends the build, so a caller gets
 * a complete map or an error. The later look-ups take the finished map and rely on no order in it.
 */
#include "world/catalogue.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "base/file_bounds.h"
#include "base/files.h"
#include "base/utf8.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kNameChars = 4;

} // namespace

Res<int32_t> maze_number(const std::string& name) {
    // Counts characters, not bytes: four accented letters pass here and are refused by the digit
    // test below.
    if (utf8::count(name) != kNameChars)
        return err("'" + name + "' does not consist of " + std::to_string(kNameChars) + " chars");
    int32_t number = 0;
    size_t position = 0;
    for (size_t pos = 0; pos < name.size();) {
        // Moves `pos` on by the bytes of one character, while `position` counts characters from 1
        // for the message: "12a4" fails at char 3.
        const char32_t c = utf8::next(name, pos);
        ++position;
        if (c < U'0' || c > U'9')
            return err("char " + std::to_string(position) + " of '" + name + "' is not a digit");
        // "0042" gives 0, 0, 4, 42; four digits end at 9999 at most, so the sum cannot overflow.
        number = number * 10 + static_cast<int32_t>(c - U'0');
    }
    return number;
}

namespace {

Res<std::string> read_title(const std::string& path) {
    const std::string bytes =
        TRY_CTX(read_file(path, file_bounds::kMazeName), "cannot read '" + path + "'");
    if (std::optional<std::string> fault = utf8::check(bytes))
        return pre_err(err(*fault), "cannot stringify '" + path + "' content");
    return std::string(utf8::head(bytes, kTitleChars));
}

Res<MazeTitles> scan(std::string_view dir) {
    std::error_code ec;
    fs::directory_iterator it(fs::path(dir), ec);
    if (ec)
        return pre_err(err(ec.message()), "cannot read mazes dir");
    MazeTitles titles;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // The entry itself, not what a link points to.
        const fs::file_status status = it->symlink_status(ec);
        if (ec)
            return pre_err(err(ec.message()), "cannot get file type of mazes dir entry");
        // A link to a directory is skipped too, since its own type is a link.
        if (!fs::is_directory(status))
            continue;
        // The name's bytes as the system keeps them (on Windows, its UTF-16
        // in UTF-8), so a name that is no UTF-8 is found below.
        const std::u8string bytes = it->path().filename().u8string();
        const std::string name(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (utf8::check(name))
            return err("cannot stringify name of mazes dir subdir");
        const int32_t number = TRY(maze_number(name));
        const std::string path = std::string(dir) + "/" + name + "/title";
        titles.insert_or_assign(number, TRY(read_title(path)));
    }
    // A failed step to the next entry ends the loop as the last entry would.
    if (ec)
        return pre_err(err(ec.message()), "cannot read mazes dir entry");
    return titles;
}

} // namespace

Res<MazeTitles> build_catalogue(std::string_view dir) {
    return pre_err(scan(dir), "cannot hashmap maze titles from '" + std::string(dir) + "'");
}

std::vector<int32_t> maze_numbers(const MazeTitles& titles) {
    std::vector<int32_t> numbers;
    numbers.reserve(titles.size());
    for (const auto& [maze, title] : titles)
        numbers.push_back(maze);
    std::ranges::sort(numbers);
    return numbers;
}

std::optional<int32_t> next_maze(const MazeTitles& titles, int32_t current) {
    // One pass finds both the smallest number above `current` and the smallest of all. With mazes
    // 3, 10 and 25, 10 leads to 25, and 25 wraps to 3; `current` itself need not be in the map.
    std::optional<int32_t> after, first;
    for (const auto& entry : titles) {
        const int32_t maze = entry.first;
        if (maze > current && (!after || maze < *after))
            after = maze;
        if (!first || maze < *first)
            first = maze;
    }
    return after ? after : first;
}
