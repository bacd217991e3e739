// The maze renderer: the first drawing stage of a play frame. It blanks the
// framebuffer and draws every cell, its floor and over it the wall, chasm,
// exit or splitter standing there. Exits pulse in brightness and splitters
// shimmer, so the maze is alive even while the player stands still.
//
// What does not change from frame to frame (the black, the floors, walls
// and chasms) is composed once into a layer of the frame's size and copied
// into each frame; only exits and splitters are drawn per frame, over their
// own floors (many small splitters as one picture). Cells never overlap, so
// the bytes are those of drawing every cell in reading order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "master/master.h"
#include "sys/video/draw_list.h"
#include "sys/video/framebuffer.h"
#include "sys/video/image.h"

// The sprite sets at cell size: element k is sprite k of the set, so the
// cells' sprite indices address these lists directly.
struct MazeSprites {
    std::vector<sys::video::Image> floors;
    std::vector<sys::video::Image> walls;
    std::vector<sys::video::Image> chasms;
    std::vector<sys::video::Image> exits;
    std::vector<sys::video::Image> splitters;
};

class MRenderMaze final : public Master {
  public:
    std::string_view id() const override { return "Render-Maze"; }
    // Resamples every sprite set to the episode's cell size, once.
    [[nodiscard]] Res<void> start(Context& ctx) override;
    // Draws one frame of the maze, unless the frame is waiting for its present.
    [[nodiscard]] Res<void> run(Context& ctx) override;

  private:
    std::optional<MazeSprites> m_sprites;
    // The still part of the maze, composed for a frame of its size.
    sys::video::Framebuffer m_layer;
    bool m_layer_built = false;
    // The cells whose objects change every frame, in reading order, their
    // pictures listed for the layer's frame size, and which of those are exits.
    std::vector<size_t> m_live_cells;
    sys::video::DrawList m_live;
    std::vector<size_t> m_exits;
    // Where splitters are many and small, all of them as one picture of the
    // part of the frame they cover (`m_live` draws it as one item).
    sys::video::Image m_splitter_sheet;
};
