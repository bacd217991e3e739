// The heads-up display: where the player's probability mass has gone. A thin
// bar across the top of the frame splits the whole into dead (red, left), still
// in the maze (green) and free (blue, right); under it the three shares stand
// as percentages with their names, and the maze title stands at the bottom.
// Key `N` adds, in every cell, the probability of the player facing each way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "master/master.h"
#include "sys/video/image.h"
#include "sys/video/text_cache.h"

// A cell number on its black box, ready to be written into the frame. The box
// is opaque black, so whatever lay under it the result is the text image
// blended over black: each colour byte (s x a) >> 8. That is worked out once
// per text instead of blending box and text again in every frame.
struct NumberTile {
    int32_t width = 0;
    int32_t height = 0;
    // width x height pixels of 4 bytes; the fourth byte is 0 and not written.
    std::vector<uint8_t> pixels;

    static NumberTile compose(const sys::video::Image& text);
};

// What the display keeps for its episode: the bar height, the title rendered
// once, and the texts it drew in earlier frames, which it draws again as long
// as they read the same.
struct HudRecord {
    HudRecord(int32_t bar_height, sys::video::Image title, size_t max_tiles)
        : bar_height(bar_height), title(std::move(title)), max_tiles(max_tiles) {}

    int32_t bar_height;
    // Empty when the maze has no title.
    sys::video::Image title;
    // The three shares, which change only when mass is lost or set free.
    sys::video::TextCache shares{3};
    // The cell numbers by text; emptied when it would grow beyond `max_tiles`.
    std::unordered_map<std::string, NumberTile> tiles;
    size_t max_tiles;
};

class MHUD final : public Master {
  public:
    std::string id() const override { return "HUD"; }
    // Loads the "states" texts and renders the maze title.
    [[nodiscard]] Res<void> start(Context& ctx) override;
    // Draws the display (unless the frame waits for its present) and takes `N`.
    [[nodiscard]] Res<void> run(Context& ctx) override;

  private:
    std::optional<HudRecord> m_record;
};
