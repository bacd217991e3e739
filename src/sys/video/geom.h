// Filled, blended rectangles in framebuffer coordinates.
#pragma once

#include <cstdint>

#include "sys/video/framebuffer.h"

namespace sys::video {

// Blends a rectangle with inclusive corners given in any order. The colour is
// blue in bits 24-31, green 16-23, red 8-15 and opacity 0-7; each of the first
// three bytes becomes (old x (256 - a) + value x a) >> 8. The fourth byte is
// left alone. Clipped to the framebuffer.
void draw_rect(Framebuffer& fb, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);

// The plain scalar form of the blend over one row span; the reference the
// fast path is checked against. Callers clip.
void blend_span_scalar(uint8_t* dst, int32_t count, uint8_t b, uint8_t g, uint8_t r, uint8_t a);

} // namespace sys::video
