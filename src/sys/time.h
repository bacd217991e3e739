// Time subsystem: microseconds since the moment the subsystem was created,
// from the monotonic clock, as signed 128-bit integers. Tests may pin the
// clock to drive pacing and movement phases deterministically.
#pragma once

#include <ctime>
#include <optional>

#include "base/int128.h"

namespace sys::time {

class System {
  public:
    // Takes the current monotonic instant as the time origin.
    static System init();

    // Microseconds since the origin: whole seconds x 1000000 plus the
    // sub-second nanoseconds / 1000, truncated. A pinned clock returns the
    // pinned value instead.
    i128 now() const;

    // Test seam: from now on `now` returns `micros` until changed or released.
    void pin(i128 micros) { m_pinned = micros; }
    void advance(i128 micros) { m_pinned = m_pinned.value_or(now()) + micros; }
    void release() { m_pinned.reset(); }
    bool pinned() const { return m_pinned.has_value(); }

    // Sleeps for `micros` microseconds of the monotonic clock.
    void sleep(i128 micros) const;

  private:
    timespec m_origin{};
    std::optional<i128> m_pinned;
};

} // namespace sys::time
