/*
 * Draws integers from a generator kept separately for each thread.
 */
#include "sys/random.h"

#include <cassert>
#include <random>

namespace sys::random {

pcg32& thread_rng() {
    thread_local pcg32 rng = [] {
        pcg_extras::seed_seq_from<std::random_device> seed;
        return pcg32(seed);
    }();
    return rng;
}

int32_t uniform(int32_t lo, int32_t hi) {
    assert(lo <= hi && "uniform needs a non-empty range");
    // Subtracted in 64 bits, since hi - lo can overflow 32: -1 to 1 gives 3, the full range wraps
    // to 0.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo) + 1u;
    if (span == 0) // the full 32-bit range
        return static_cast<int32_t>(thread_rng()());
    return static_cast<int32_t>(lo + static_cast<int64_t>(thread_rng()(span)));
}

} // namespace sys::random
