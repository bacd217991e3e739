#include "sys/time.h"

namespace sys::time {

namespace {

i128 micros_of(const timespec& t) {
    return static_cast<i128>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

} // namespace

System System::init() {
    System system;
    clock_gettime(CLOCK_MONOTONIC, &system.m_origin);
    return system;
}

i128 System::now() const {
    if (m_pinned)
        return *m_pinned;
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Subtract whole instants first so the sub-second part is never negative.
    timespec d{t.tv_sec - m_origin.tv_sec, t.tv_nsec - m_origin.tv_nsec};
    if (d.tv_nsec < 0) {
        d.tv_sec -= 1;
        d.tv_nsec += 1000000000;
    }
    return micros_of(d);
}

void System::sleep(i128 micros) const {
    timespec wait{static_cast<time_t>(micros / 1000000),
                  static_cast<long>((micros % 1000000) * 1000)};
    // A signal cuts the sleep short; that only ends a wait early.
    clock_nanosleep(CLOCK_MONOTONIC, 0, &wait, nullptr);
}

} // namespace sys::time
