// Row-parallel execution for drawing: the rows of an affected area are
// independent slices of the framebuffer, so they may run on the work pool,
// each row written by exactly one thread. Small areas stay on the calling
// thread: on a two-core machine handing a sprite to the pool costs more than
// drawing it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

namespace sys::video {

// Below this many pixels per task the pool's dispatch costs more than it saves.
inline constexpr int64_t kPixelsPerTask = 64 * 1024;

// Runs per_row(y) for every y in [y0, y1): in order on the calling thread
// when `parallel` is false or the area is small, else split over the pool.
// Returns when every row is done.
template <class PerRow>
void for_rows(bool parallel, int32_t y0, int32_t y1, int32_t row_pixels, PerRow&& per_row) {
    if (y1 <= y0)
        return;
    const int64_t area = static_cast<int64_t>(y1 - y0) * row_pixels;
    if (!parallel || area < 2 * kPixelsPerTask) {
        for (int32_t y = y0; y < y1; ++y)
            per_row(y);
        return;
    }
    const int64_t grain = kPixelsPerTask / (row_pixels > 0 ? row_pixels : 1);
    tbb::parallel_for(tbb::blocked_range<int32_t>(y0, y1, grain > 0 ? grain : 1),
                      [&](const tbb::blocked_range<int32_t>& range) {
                          for (int32_t y = range.begin(); y < range.end(); ++y)
                              per_row(y);
                      });
}

// How many bands of rows a frame `height` rows high is cut into when many
// pictures are drawn band by band: two for each thread of the pool.
inline size_t band_count(int32_t height) {
    return static_cast<size_t>(std::clamp(2 * tbb::this_task_arena::max_concurrency(), 1, height));
}

// The first row of band `b` of `bands` over a frame `height` rows high.
inline int32_t band_edge(int32_t height, size_t bands, size_t b) {
    return static_cast<int32_t>(int64_t{height} * static_cast<int64_t>(b) /
                                static_cast<int64_t>(bands));
}

} // namespace sys::video
