// Every picture the maze is drawn with, as numbered sets of square images.
// Loading never fails: a set ends at its first missing, unreadable or
// non-square picture.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "sys/video/image.h"

using sys::video::Image;

class Cosmos {
  public:
    std::vector<Image> floors;
    std::vector<Image> walls;
    std::vector<Image> chasms;
    std::vector<Image> exits;
    std::vector<Image> splitters;
    // Each set in facing order: east, north, west, south.
    std::vector<std::array<Image, 4>> players;

    static Cosmos new_load();
    static std::vector<Image> load_sprites(const std::string& directory);
    static std::vector<std::array<Image, 4>> load_directed_sprites(const std::string& directory);
};
