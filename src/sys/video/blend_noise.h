// The noise kernels' random numbers: each thread owns eight lanes of
// xoshiro128** (seeded from its own pcg32, itself seeded from the operating
// system) that SSE2 and AVX2 step side by side. Every 32-bit output gives two
// 16-bit draws, each mapped onto 0 .. span - 1 by Lemire's multiply-shift
// with rejection, so every value is exactly equally likely.
#pragma once

#include <cstdint>

namespace sys::video {

struct NoiseLanes {
    // s[word][lane]: the four state words of each of the eight generators.
    alignas(32) uint32_t s[4][8];
};

// The calling thread's lanes, seeded on first use.
NoiseLanes& noise_lanes();

// Draws below this value are rejected: 65536 mod span. With it the accepted
// draws x give (x x span) >> 16 uniformly over 0 .. span - 1.
inline uint32_t noise_threshold(uint32_t span) {
    return 65536u % span;
}

// The value of one 16-bit draw, redrawn from the thread's pcg32 while it
// falls in the rejected part. Taken for lanes the SIMD code rejected, which
// is at most span / 65536 of the draws.
uint16_t noise_accept(uint32_t raw, uint32_t span, uint32_t threshold);

} // namespace sys::video
