// Every picture the maze is drawn with, as numbered sets of square images.
// Loading never fails: a set ends at its first missing, unreadable or
// non-square picture.
#pragma once

#include <array>
#include <string>
#include <string_view>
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

    // The sets under "_/sprites" of the data folder `data`.
    static Cosmos new_load(std::string_view data);
    static std::vector<Image> load_sprites(std::string_view data, const std::string& directory);
    static std::vector<std::array<Image, 4>> load_directed_sprites(std::string_view data,
                                                                   const std::string& directory);
};
