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
#include <utility>

#include "master/master.h"
#include "sys/video/image.h"
#include "sys/video/text_cache.h"

// What the display keeps for its episode: the bar height, the title rendered
// once, and the texts it drew in earlier frames, which it draws again from
// the cache as long as they read the same.
struct HudRecord {
    HudRecord(int32_t bar_height, sys::video::Image title, size_t cached_texts)
        : bar_height(bar_height), title(std::move(title)), texts(cached_texts) {}

    int32_t bar_height;
    // Empty when the maze has no title.
    sys::video::Image title;
    sys::video::TextCache texts;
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
