// Randomness subsystem: each thread has its own pseudo-random generator,
// seeded from the operating system's entropy source on first use, so drawing
// rows on pool threads never shares a generator.
#pragma once

#include <cstdint>

#include <pcg_random.hpp>

namespace sys::random {

// The calling thread's generator.
pcg32& thread_rng();

// A uniform integer in [lo, hi], both ends included; lo <= hi.
int32_t uniform(int32_t lo, int32_t hi);

// The facade's handle; it carries no data because the generators are per thread.
struct System {
    static System init() {
        thread_rng();
        return {};
    }
};

} // namespace sys::random
