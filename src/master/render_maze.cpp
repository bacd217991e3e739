#include "master/render_maze.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "base/saturate.h"
#include "content/cosmos.h"
#include "sys/system.h"
#include "world/ether.h"

using sys::video::Adjustment;
using sys::video::FrameView;
using sys::video::Image;

namespace {

// Splitters flicker: every colour byte of every pixel gets a fresh offset in
// -32..32 each frame.
constexpr uint8_t kSplitterNoise = 32;

std::vector<Image> at_cell_size(const std::vector<Image>& set, int32_t cell_size) {
    std::vector<Image> scaled;
    scaled.reserve(set.size());
    for (const Image& image : set)
        scaled.push_back(image.scaled_to_dims(cell_size, cell_size));
    return scaled;
}

// The picture `index` of a set, or none when the maze names a sprite the set
// does not have (a short or missing sprite directory): that picture is left
// out rather than read from beyond the list.
const Image* sprite(const std::vector<Image>& set, size_t index) {
    return index < set.size() ? &set[index] : nullptr;
}

// Exit brightness in 8.8 fixed point at `now` microseconds: a sine of period
// 4 s between 0.75 and 1.25, the same for every exit.
int32_t exit_luminance(i128 now) {
    constexpr double kPi = 3.141592653589793;
    const double t = static_cast<double>(now);
    return trunc_sat_i32(((std::sin((t + t) * kPi / 4000000.0) * 0.25) + 1.0) * 256.0);
}

// The object standing on a cell and how it is drawn; no image for plain
// floors and start cells.
struct Object {
    const Image* image = nullptr;
    Adjustment adjustment;
};

Object object_of(const Cell& cell, const MazeSprites& sprites, const sys::System& system) {
    switch (cell.kind) {
    case CellKind::Floor:
    case CellKind::Start:
        return {};
    case CellKind::Wall:
        return {sprite(sprites.walls, cell.object_sprite), Adjustment::None()};
    case CellKind::Chasm:
        return {sprite(sprites.chasms, cell.object_sprite), Adjustment::None()};
    case CellKind::Exit:
        // The clock is read for each exit, at the moment it is drawn.
        return {sprite(sprites.exits, cell.object_sprite),
                Adjustment::Luminance(exit_luminance(system.now()))};
    case CellKind::Splitter:
        return {sprite(sprites.splitters, cell.object_sprite), Adjustment::Noise(kSplitterNoise)};
    }
    return {};
}

// Exits and splitters change every frame; the rest of the maze stands still.
bool live(CellKind kind) {
    return kind == CellKind::Exit || kind == CellKind::Splitter;
}

// The still part of every cell in reading order, over black: its floor and,
// for a wall or a chasm, the object blended over it. Cells beyond the
// frame's edges are clipped by the drawing.
void compose_layer(const FrameView& layer, const Ether& ether, const MazeSprites& sprites,
                   const sys::System& system, sys::video::DrawList& list) {
    assert(ether.cells.size() == ether.rows * ether.cols &&
           "the maze grid holds rows x cols cells");
    list.clear();
    for (size_t r = 0; r < ether.rows; ++r) {
        const int32_t y = ether.layout.cell_top(layer.height(), r);
        for (size_t c = 0; c < ether.cols; ++c) {
            const int32_t x = ether.layout.cell_left(layer.width(), c);
            const Cell& cell = ether.cell(r, c);
            if (const Image* floor = sprite(sprites.floors, cell.floor_sprite))
                list.add(*floor, x, y);
            if (live(cell.kind))
                continue;
            if (const Object object = object_of(cell, sprites, system); object.image)
                list.add(*object.image, x, y, object.adjustment);
        }
    }
    layer.clear();
    layer.images(list);
}

// An item costs about what blending this many pixels costs: where the
// splitters' pictures cover more than this share of the box around them,
// one picture of the box draws faster than an item each.
constexpr int64_t kItemCostInPixels = 32;

// The part of the frame the splitters' pictures cover, clipped to it (or an
// empty box), and how many splitters there are.
struct Box {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    int64_t splitters = 0;
    int64_t area() const {
        return std::max<int64_t>(right - left, 0) * std::max<int64_t>(bottom - top, 0);
    }
};

Box splitters_box(const FrameView& frame, const Ether& ether, const std::vector<size_t>& cells) {
    Box box{frame.width(), frame.height(), 0, 0, 0};
    const int64_t side = ether.layout.cell_size;
    for (const size_t at : cells) {
        if (ether.cells[at].kind != CellKind::Splitter)
            continue;
        ++box.splitters;
        const int64_t x = ether.layout.cell_left(frame.width(), at % ether.cols);
        const int64_t y = ether.layout.cell_top(frame.height(), at / ether.cols);
        box.left = std::min(box.left, std::max<int64_t>(x, 0));
        box.top = std::min(box.top, std::max<int64_t>(y, 0));
        box.right = std::max(box.right, std::min<int64_t>(x + side, frame.width()));
        box.bottom = std::max(box.bottom, std::min<int64_t>(y + side, frame.height()));
    }
    return box;
}

// One picture of `box` holding every splitter's picture at its place and
// nothing (opacity 0) between them. Cells never overlap, and the shimmer
// leaves transparent pixels alone and gives every other byte its own
// offset, so drawing it is drawing each splitter, at the cost of the box's
// pixels instead of one item per cell.
Image splitter_sheet(const FrameView& frame, const Ether& ether, const MazeSprites& sprites,
                     const std::vector<size_t>& cells, const Box& box) {
    const auto width = static_cast<int32_t>(box.right - box.left);
    const auto height = static_cast<int32_t>(box.bottom - box.top);
    Image sheet =
        Image::make(std::vector<uint8_t>(static_cast<size_t>(box.area()) * 4), width, height);
    for (const size_t at : cells) {
        const Image* picture = ether.cells[at].kind == CellKind::Splitter
                                   ? sprite(sprites.splitters, ether.cells[at].object_sprite)
                                   : nullptr;
        if (!picture)
            continue;
        const int64_t x = ether.layout.cell_left(frame.width(), at % ether.cols) - box.left;
        const int64_t y = ether.layout.cell_top(frame.height(), at / ether.cols) - box.top;
        // Clipped to the sheet: picture columns [i0, i1), rows [j0, j1).
        const int64_t i0 = std::max<int64_t>(-x, 0),
                      i1 = std::min<int64_t>(picture->width(), width - x);
        const int64_t j0 = std::max<int64_t>(-y, 0),
                      j1 = std::min<int64_t>(picture->height(), height - y);
        for (int64_t j = j0; j < j1 && i0 < i1; ++j)
            std::memcpy(sheet.pixels().data() + ((y + j) * width + x + i0) * 4,
                        picture->row(static_cast<int32_t>(j)) + i0 * 4,
                        static_cast<size_t>(i1 - i0) * 4);
    }
    return sheet;
}

// The exits and splitters over the floors the layer holds, listed once for
// the frame's size; `exits` are their items whose brightness follows the
// clock. Many small splitters become one sheet (`sheet`) drawn as one item.
void list_live(const FrameView& frame, const Ether& ether, const MazeSprites& sprites,
               const sys::System& system, const std::vector<size_t>& cells,
               sys::video::DrawList& list, std::vector<size_t>& exits, Image& sheet) {
    list.clear();
    exits.clear();
    const Box box = splitters_box(frame, ether, cells);
    const bool one_sheet = box.area() > 0 && box.splitters * kItemCostInPixels >= box.area();
    sheet = one_sheet ? splitter_sheet(frame, ether, sprites, cells, box) : Image();
    if (one_sheet)
        list.add(sheet, box.left, box.top, Adjustment::Noise(kSplitterNoise));
    for (const size_t at : cells) {
        if (one_sheet && ether.cells[at].kind == CellKind::Splitter)
            continue;
        const size_t r = at / ether.cols, c = at % ether.cols;
        const Object object = object_of(ether.cells[at], sprites, system);
        if (!object.image)
            continue;
        if (ether.cells[at].kind == CellKind::Exit)
            exits.push_back(list.items().size());
        list.add(*object.image, ether.layout.cell_left(frame.width(), c),
                 ether.layout.cell_top(frame.height(), r), object.adjustment);
    }
}

} // namespace

Res<void> MRenderMaze::start(Context& ctx) {
    if (m_sprites)
        return err(already_set());
    const int32_t side = ctx.ether.layout.cell_size;
    m_live_cells.clear();
    for (size_t at = 0; at < ctx.ether.cells.size(); ++at)
        if (live(ctx.ether.cells[at].kind))
            m_live_cells.push_back(at);
    m_layer_built = false;
    m_sprites = MazeSprites{
        .floors = at_cell_size(ctx.cosmos.floors, side),
        .walls = at_cell_size(ctx.cosmos.walls, side),
        .chasms = at_cell_size(ctx.cosmos.chasms, side),
        .exits = at_cell_size(ctx.cosmos.exits, side),
        .splitters = at_cell_size(ctx.cosmos.splitters, side),
    };
    return {};
}

// Reads the maze's cells and layout and the clock; writes the frame.
Res<void> MRenderMaze::run(Context& ctx) {
    if (!m_sprites)
        return err(not_set_run());
    // A composed frame waits for its present: leave it as it is.
    const std::optional<FrameView> frame = ctx.system.frame();
    if (!frame)
        return {};
    // The still maze over black, composed on the first frame of its size.
    if (!m_layer_built || m_layer.width != frame->width() || m_layer.height != frame->height()) {
        m_layer = sys::video::Framebuffer::make(frame->width(), frame->height(),
                                                ctx.system.video().framebuffer().parallel);
        sys::video::DrawList still;
        compose_layer(FrameView(m_layer), ctx.ether, *m_sprites, ctx.system, still);
        list_live(*frame, ctx.ether, *m_sprites, ctx.system, m_live_cells, m_live, m_exits,
                  m_splitter_sheet);
        m_layer_built = true;
    }
    frame->assign(m_layer);
    // The exits and splitters, which change every frame: the exits' brightness
    // read from the clock for each, the splitters' shimmer drawn anew.
    for (const size_t item : m_exits)
        m_live.set_adjustment(item,
                              sys::video::Adjustment::Luminance(exit_luminance(ctx.system.now())));
    frame->images(m_live);
    return {};
}
