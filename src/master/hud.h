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

#include "master/hud_session.h"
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

// The cell number tiles by text, in two generations: a text drawn again is
// moved into the recent one, and when that is full it becomes the older one
// and the older one is dropped. Memory stays within two generations, and a
// text drawn within the last generation is not rendered again.
struct NumberTiles {
    explicit NumberTiles(size_t generation) : generation(generation) {}

    // The tile of `text`, or none when it has not been made yet. A tile
    // handed out stays valid until the next `find` or `add`, either of which
    // may retire the generation it lives in.
    const NumberTile* find(const std::string& text);
    const NumberTile* add(const std::string& text, NumberTile tile);
    // Makes room in the recent generation by retiring it, when it is full.
    void roll_if_full();

    size_t generation;
    std::unordered_map<std::string, NumberTile> recent;
    std::unordered_map<std::string, NumberTile> older;
};

// What the display keeps for its episode: the bar height, the title rendered
// once, and the texts it drew in earlier frames, which it draws again as long
// as they read the same.
struct HudRecord {
    HudRecord(int32_t bar_height, sys::video::CentredLine title, size_t tile_generation)
        : bar_height(bar_height), title(std::move(title)), tiles(tile_generation) {}

    int32_t bar_height;
    // The part of the title the frame shows; an empty image when the maze
    // has no title or one that renders to nothing.
    sys::video::CentredLine title;
    // The three shares, which change only when mass is lost or set free.
    sys::video::TextCache shares{3};
    NumberTiles tiles;
    // The title's box as last drawn (not shown while a note takes its place).
    TextBox title_box;
    // The move counter and the offer of the next maze.
    HudSessionTexts session;
    // Where each frame composes its share and cell number texts; its memory
    // is kept from frame to frame, so composing them allocates nothing.
    std::string scratch;
};

class MHUD final : public Master {
  public:
    std::string_view id() const override { return "HUD"; }
    // Loads the "states" texts and renders the maze title.
    [[nodiscard]] Res<void> start(Context& ctx) override;
    // Draws the display (unless the frame waits for its present) and takes `N`.
    [[nodiscard]] Res<void> run(Context& ctx) override;

    // The working record, present once started (for tests).
    const std::optional<HudRecord>& record() const { return m_record; }

  private:
    std::optional<HudRecord> m_record;
};
