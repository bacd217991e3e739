// A maze folder for the tests, made from its objects map alone: both sprite
// maps name picture 0 in every cell, and the title and sound names are
// plain words (no sound file needs to exist for the game to play it).
#pragma once

#include <filesystem>
#include <string>

#include "tool_run.h"

inline void write_maze_folder(const std::filesystem::path& dir, const std::string& objects) {
    std::filesystem::create_directories(dir);
    for (const char* text : {"title", "music", "ambient"})
        spit(dir / text, text);
    std::string zeros = objects;
    for (char& c : zeros)
        c = c == '\n' ? c : '0';
    spit(dir / "objects.map", objects);
    spit(dir / "sprites_floors.map", zeros);
    spit(dir / "sprites_objects.map", zeros);
}
