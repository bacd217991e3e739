// Where the game reads its shipped content and where it keeps the player's
// files. Both are "." when the game runs inside its own folder, and then every
// path is the bare relative name ("_/fonts/fonts.json", "mazes/0007",
// "autosave.jzn"), as are the error texts that name one.
#pragma once

#include <string>
#include <string_view>

struct Folders {
    // The shipped content: the data folder "_" and the mazes tree "mazes".
    std::string data = ".";
    // The player's own files: "config.json" and "autosave.jzn".
    std::string player = ".";
};

// `name` inside `folder`; the name itself when the folder is ".".
std::string in_folder(std::string_view folder, std::string_view name);
