/*
 * Joins a name to a folder: "maps" and "maps/" both give "maps/a", "." just "a".
 */
#include "base/folders.h"

std::string in_folder(std::string_view folder, std::string_view name) {
    if (folder == "." || folder.empty())
        return std::string(name);
    std::string path(folder);
    if (path.back() != '/')
        path += '/';
    return path.append(name);
}
