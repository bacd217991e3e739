/*
 * Seeds each thread's generator lanes from that thread's pcg32, which later also replaces rejected
 * draws, so neither path shares state between threads.
 */
#include "sys/video/blend_noise.h"

#include "sys/random.h"

namespace sys::video {

NoiseLanes& noise_lanes() {
    thread_local NoiseLanes lanes = [] {
        NoiseLanes seeded;
        pcg32& rng = random::thread_rng();
        for (int lane = 0; lane < 8; ++lane) {
            uint32_t any = 0;
            for (auto& word : seeded.s) {
                word[lane] = rng();
                any |= word[lane];
            }
            // The all-zero state is xoshiro's one fixed point.
            if (any == 0)
                seeded.s[0][lane] = 1;
        }
        return seeded;
    }();
    return lanes;
}

uint16_t noise_accept(uint32_t raw, uint32_t span, uint32_t threshold) {
    // Expects raw below 65536, like the redraws; with span 3 and threshold 1, raw 0 is redrawn,
    // while 65535 gives 196605 >> 16 = 2.
    uint32_t product = raw * span;
    while ((product & 0xFFFFu) < threshold)
        product = (random::thread_rng()() >> 16) * span;
    return static_cast<uint16_t>(product >> 16);
}

} // namespace sys::video
