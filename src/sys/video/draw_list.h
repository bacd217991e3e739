// Many small pictures drawn as one. Each item is a picture, where its
// top-left lands and how its colour is adjusted; `draw_items` blends them in
// the order they were added, to the very bytes one `draw_image_adjusted`
// call each gives, but clips each item once and hands its rows straight to
// the blend kernels: a maze of a million cells of two pixels costs what its
// pixels cost, not what a million calls cost. On a parallel framebuffer the
// frame's rows are cut into bands that run on the work pool; every pixel is
// still written by one thread, by the items in their order.
#pragma once

#include <cstdint>
#include <vector>

#include "sys/video/framebuffer.h"
#include "sys/video/image.h"

namespace sys::video {

struct DrawItem {
    const Image* image;
    int64_t x; // top-left, in the coordinates of the view that draws the list
    int64_t y;
    Adjustment adjustment;
};

// Kept by its owner from frame to frame: `clear` keeps the memory, so a
// frame that adds as many items as the last allocates nothing.
class DrawList {
  public:
    void clear() {
        m_items.clear();
        m_banded = false;
    }
    void add(const Image& image, int64_t x, int64_t y, Adjustment adjustment = Adjustment::None()) {
        m_items.push_back({&image, x, y, adjustment});
        m_banded = false;
    }
    // A new adjustment for item `index`, which stays where it is: a list
    // drawn frame after frame keeps its bands.
    void set_adjustment(size_t index, Adjustment adjustment) {
        m_items[index].adjustment = adjustment;
    }
    const std::vector<DrawItem>& items() const { return m_items; }

    // Draws the items with each position moved by (origin_x, origin_y) into
    // the framebuffer (saturated to 32 bits, as a view does).
    void draw(Framebuffer& fb, int32_t origin_x, int32_t origin_y) const;

  private:
    // Lists each item, in order, in every band of rows it reaches.
    void sort_into_bands(int32_t height, int32_t origin_y, size_t bands) const;

    std::vector<DrawItem> m_items;
    // Which items reach each band of rows, in their order; kept, like the
    // items, from frame to frame, and sorted again only when the items or
    // the frame change.
    mutable std::vector<std::vector<uint32_t>> m_bands;
    mutable bool m_banded = false;
    mutable int32_t m_banded_height = 0;
    mutable int32_t m_banded_y = 0;
};

} // namespace sys::video
